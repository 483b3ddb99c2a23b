/*
 * Chooses the code page of a table's names from its header and turns their bytes into Unicode. The
 * constructor settles the code page and codec name once; decode then passes ASCII straight through
 * and sends other bytes to a converter shared by the NameDecoders of the same thread.
 */
#include "NameDecoder.h"

#include "AsciiText.h"

#include <QStringDecoder>
#include <map>
#include <memory>

namespace paradox {
namespace {

struct DriverCodePage {
    const char* driver;
    std::uint16_t codePage;
};

// Language drivers whose tables may store no code page of their own.
constexpr DriverCodePage kDriverCodePages[] = {
    {"ascii", 437}, {"intl", 437}, {"intl850", 850}, {"nordan", 865}, {"swedfin", 437},
    {"slovene", 852}, {"turk", 857}, {"cyrr", 866}, {"ancyrr", 1251}, {"db866ru0", 866},
    {"db852cz0", 852}, {"anczech", 1250}, {"angreek1", 1253}, {"anturk", 1254}, {"anhebrew", 1255},
    {"dbwinus0", 1252}, {"dbwinwe0", 1252}, {"ansiintl", 1252}, {"ansii850", 1252}, {"china", 936},
};

constexpr std::uint16_t kDosDefault = 437;

std::uint16_t codePageFromDriver(const QByteArray& driverName)
{
    // The table's driver names are in lower case, so the comparison ignores the case of the
    // header's.
    const QByteArray lower = driverName.toLower();
    for (const DriverCodePage& entry : kDriverCodePages) {
        if (lower == entry.driver)
            return entry.codePage;
    }
    return kDosDefault;
}

const char* codecNameFor(std::uint16_t codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 737: return "IBM737";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 857: return "IBM857";
    case 860: return "IBM860";
    case 861: return "IBM861";
    case 863: return "IBM863";
    case 865: return "IBM865";
    case 866: return "IBM866";
    case 869: return "IBM869";
    case 936: return "GBK";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    default: return nullptr;
    }
}

// Building a converter is costly; keep one per code page for the whole run,
// on each thread that reads tables.
QStringDecoder& decoderFor(const char* codecName)
{
    // Keyed by the pointer, not the text: this works because codecNameFor returns the same literal
    // each time for a code page.
    thread_local std::map<const char*, std::unique_ptr<QStringDecoder>> decoders;
    auto& slot = decoders[codecName];
    if (!slot) {
        slot = std::make_unique<QStringDecoder>(codecName, QStringConverter::Flag::Stateless);
        // Qt may have no converter under this name; Latin-1 is built in, so the caller gets a
        // usable decoder either way.
        if (!slot->isValid())
            slot = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
    }
    return *slot;
}

} // namespace

NameDecoder::NameDecoder(const TableHeader& header)
{
    codePage_ = header.codePage != 0 ? header.codePage : codePageFromDriver(header.driverName);
    codecName_ = codecNameFor(codePage_);
    // A stored code page without a codec gives way to the driver's: 1258 with driver "cyrr"
    // becomes 866. Each page in the driver table, and the default, has a case in codecNameFor, so
    // codecName_ is not null from here on.
    if (!codecName_) {
        codePage_ = codePageFromDriver(header.driverName);
        codecName_ = codecNameFor(codePage_);
    }
}

QString NameDecoder::decode(QByteArrayView bytes) const
{
    // Most names are plain ASCII, the same in every code page the tables use.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder& decoder = decoderFor(codecName_);
    // The converter has served other names before, and nothing left from them may carry into this
    // one.
    decoder.resetState();
    return decoder.decode(bytes);
}

} // namespace paradox
