#include "NameDecoder.h"

#include "engine/AsciiText.h"
#include "engine/TableReader.h"

#include <QStringDecoder>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace format {
namespace {

struct DriverCodePage {
    const char* driver;
    std::uint16_t codePage;
};

// The language drivers' short names. Those of the form "dbNNNxx0" and
// "dbwin…" are read from their names (codePageOfDriver).
constexpr DriverCodePage kDriverCodePages[] = {
    {"ascii", 437},     {"intl", 437},      {"intl850", 850},   {"nordan", 865},    {"nordan40", 865},
    {"swedfin", 437},   {"slovene", 852},   {"czech", 852},     {"polish", 852},    {"hun", 852},
    {"turk", 857},      {"iceland", 861},   {"hebrew", 862},    {"greek", 737},     {"cyrr", 866},
    {"japan", 932},     {"china", 936},     {"korea", 949},     {"taiwan", 950},    {"thai", 874},
    {"ancyrr", 1251},   {"anczech", 1250},  {"angreek1", 1253}, {"anturk", 1254},   {"anhebrew", 1255},
    {"anarabic", 1256}, {"anbaltic", 1257}, {"ansiintl", 1252}, {"ansii850", 1252},
};

constexpr std::uint16_t kDosDefault = 437;

// Names under which ICU knows a code page, most specific first.
std::vector<std::string> codecCandidates(std::uint16_t codePage)
{
    const std::string number = std::to_string(codePage);
    return {"windows-" + number, "cp" + number, "IBM" + number, "ibm-" + number};
}

// The converter's name for each code page, looked up once per run; each
// thread that reads tables keeps what it asked for, so that the lock is
// taken once per code page, not once per table.
const char* sharedCodecNameFor(std::uint16_t codePage)
{
    static std::mutex mutex;
    static std::map<std::uint16_t, std::string> names; // empty: none decodes it
    const std::lock_guard lock(mutex);
    const auto found = names.find(codePage);
    if (found != names.end())
        return found->second.empty() ? nullptr : found->second.c_str();
    std::string& name = names[codePage];
    if (codePage != 0) {
        for (const std::string& candidate : codecCandidates(codePage)) {
            if (QStringDecoder(candidate.c_str()).isValid()) {
                name = candidate;
                break;
            }
        }
    }
    return name.empty() ? nullptr : name.c_str();
}

const char* codecNameFor(std::uint16_t codePage)
{
    thread_local std::map<std::uint16_t, const char*> known;
    const auto found = known.find(codePage);
    if (found != known.end())
        return found->second;
    return known[codePage] = sharedCodecNameFor(codePage);
}

// Building a converter is costly; keep one per code page for the whole run,
// on each thread that reads tables.
QStringDecoder& decoderFor(const char* codecName)
{
    thread_local std::map<const char*, std::unique_ptr<QStringDecoder>> decoders;
    auto& slot = decoders[codecName];
    if (!slot)
        slot = std::make_unique<QStringDecoder>(codecName, QStringConverter::Flag::Stateless);
    return *slot;
}

// Without a converter, ASCII stays and every other byte is shown as unknown.
QString asciiOnly(QByteArrayView bytes)
{
    QString text(bytes.size(), QChar::ReplacementCharacter);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (quint8(bytes[i]) < 0x80)
            text[i] = QLatin1Char(bytes[i]);
    }
    return text;
}

} // namespace

std::uint16_t codePageOfDriver(QByteArrayView driverName)
{
    const QByteArray lower = driverName.toByteArray().toLower();
    for (const DriverCodePage& entry : kDriverCodePages) {
        if (lower == entry.driver)
            return entry.codePage;
    }
    // "db437us0", "db866ru0", "db852cz0": the code page is in the name;
    // "dbwinus0", "dbwinwe0": Windows' Latin 1.
    if (lower.size() == 8 && lower.startsWith("db")) {
        if (lower.mid(2, 3) == "win")
            return 1252;
        bool number = false;
        const int codePage = lower.mid(2, 3).toInt(&number);
        if (number && codePage > 0)
            return std::uint16_t(codePage);
    }
    return 0;
}

NameDecoder::NameDecoder(const TableHeader& header, std::uint16_t overrideCodePage)
{
    if (overrideCodePage != 0) {
        codePage_ = overrideCodePage;
        source_ = CodePageSource::Override;
    } else if (header.codePage != 0) {
        codePage_ = header.codePage;
        source_ = CodePageSource::Header;
    } else if (const std::uint16_t driverCodePage = codePageOfDriver(QByteArrayView(header.driverName))) {
        codePage_ = driverCodePage;
        source_ = CodePageSource::LanguageDriver;
    } else {
        codePage_ = kDosDefault;
        source_ = CodePageSource::Default;
    }
    codecName_ = codecNameFor(codePage_);
}

QString NameDecoder::decode(QByteArrayView bytes) const
{
    // Most names are plain ASCII, the same in every code page the tables use.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!codecName_)
        return asciiOnly(bytes);
    QStringDecoder& decoder = decoderFor(codecName_);
    decoder.resetState();
    return decoder.decode(bytes);
}

} // namespace format

bool isDecodableCodePage(std::uint16_t codePage)
{
    return format::codecNameFor(codePage) != nullptr;
}
