/*
 * Reads aliases and table passwords from the settings files and merges them into one Settings.
 * loadSettings() lists the candidate files, readFileSettings() parses each and decides whether its
 * passwords may be used, and loadSettingsFrom() merges the results in order. Earlier files win
 * over later ones, alias by alias but with the passwords taken as one list. Within a single file
 * it is the other way round: a later entry replaces an earlier one.
 */
#include "Settings.h"

#include "EngineError.h"
#include "NameCollation.h"
#include "NativePath.h"

#include "engine/format/PasswordChecksum.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsSyntax.h"

#include <QStandardPaths>
#include <QStringDecoder>

using namespace settings;

namespace {

const QString kRelativePath = QStringLiteral("Tessarune/Tessarune.conf");

// What one file says; the first file that says something wins.
struct FileSettings {
    QMap<QString, QString> aliases;
    // Unset means the file says nothing of passwords; a set but empty list is a statement too, and
    // ends the search in later files.
    std::optional<std::vector<std::uint32_t>> passwordKeys;
};

// The folder a relative alias directory is taken from, as bytes.
QByteArray nativeFolderOf(const QString& file)
{
    const QByteArray native = nativePathOf(file);
    const qsizetype slash = native.lastIndexOf('/');
    // "/etc/app/x.conf" gives "/etc/app". A file directly under the root gives an empty folder,
    // which still works because the caller adds the slash.
    return slash < 0 ? QByteArray(".") : native.left(slash);
}

QString aliasDirectory(const SettingsEntry& entry, const QByteArray& settingsFolder)
{
    // Optional so that a second item is noticed even when the first was an empty text.
    std::optional<QByteArray> directory;
    forEachListItem(entry, [&](QByteArrayView item) {
        if (directory)
            throw SettingsSyntaxError(entry.line, "an alias names one directory (quote a path that holds a comma)");
        directory = item.toByteArray();
    });
    // An empty value is passed on as it is, so that using the alias can report it; joined to the
    // folder it would quietly mean the settings folder itself. Otherwise "data" in a file under
    // "/etc/app" becomes "/etc/app/data".
    if (directory->isEmpty() || directory->startsWith('/'))
        return pathFromNative(*directory);
    return pathFromNative(settingsFolder + '/' + *directory);
}

// The checksum of each item's Latin-1 bytes, as QString::toLatin1 gives them
// from the UTF-8 text ("?" for a character beyond Latin-1). Both steps work
// in buffers that are wiped afterwards. Empty items name no password.
std::vector<std::uint32_t> passwordKeysOf(const SettingsEntry& entry)
{
    std::vector<std::uint32_t> keys;
    forEachListItem(entry, [&](QByteArrayView item) {
        if (item.isEmpty())
            return;
        QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        // requiredSpace() counts UTF-16 units, not bytes, and gives an upper limit, which
        // appendToBuffer() relies on since it checks no bounds. The real length is known only from
        // the end it returns.
        SecretBuffer utf16(std::size_t(fromUtf8.requiredSpace(item.size())) * sizeof(QChar));
        auto* const begin = reinterpret_cast<QChar*>(utf16.data());
        const QChar* const end = fromUtf8.appendToBuffer(begin, item);
        SecretBuffer latin1(std::size_t(end - begin));
        latin1.resize(latin1.capacity());
        // One byte comes out for each UTF-16 unit, so a character stored as a surrogate pair gives
        // two question marks.
        for (qsizetype i = 0; i < end - begin; ++i)
            latin1.data()[i] = begin[i].unicode() <= 0xFF ? char(begin[i].unicode()) : '?';
        // fromRawData() makes no copy of the password; the array is a view that must not outlive
        // latin1.
        keys.push_back(format::passwordChecksum(QByteArray::fromRawData(latin1.data(), qsizetype(latin1.size()))));
    });
    return keys;
}

FileSettings parseSettings(QByteArrayView text, const QByteArray& settingsFolder)
{
    FileSettings settings;
    for (const SettingsEntry& entry : settingsEntries(text)) {
        if (sameSettingsName(entry.section, "Aliases")) {
            const QString alias = QString::fromUtf8(entry.key);
            // The map tells keys apart by exact spelling, so an earlier alias that sameName()
            // treats as equal has to be removed, or both would stay.
            settings.aliases.removeIf([&](auto defined) { return sameName(defined.key(), alias); });
            settings.aliases.insert(alias, aliasDirectory(entry, settingsFolder));
        } else if (sameSettingsName(entry.section, "Passwords") && sameSettingsName(entry.key, "TablePasswords")) {
            settings.passwordKeys = passwordKeysOf(entry);
        }
    }
    return settings;
}

// Whose settings a file holds: the user's own, or the system's, which serve
// every user and so can hold nothing secret.
enum class SettingsScope { User, System };

FileSettings readFileSettings(const QString& file, SettingsScope scope, QStringList& notes)
{
    const std::optional<SettingsFileText> text = readSettingsFile(file);
    if (!text)
        return {};
    try {
        FileSettings settings = parseSettings(text->bytes.view(), nativeFolderOf(file));
        // The rules below concern passwords alone: a file with nothing but aliases may be readable
        // by everyone.
        if (!settings.passwordKeys || settings.passwordKeys->empty())
            return settings;
        if (scope == SettingsScope::System) {
            // Resetting makes the file count as silent about passwords, while its aliases stay in
            // use. A shared file earns a note, whereas the user's own file stops the loading.
            settings.passwordKeys.reset();
            notes << QStringLiteral("The settings file %1 serves every user, so the passwords in it are not used: "
                                    "give them in your own settings file, readable by you alone.")
                         .arg(file);
        } else if (text->readableByOthers) {
            throw EngineError(QStringLiteral("The settings file %1 holds passwords and can be read by other users. "
                                             "Make it readable by its owner alone (chmod 600 %1).")
                                  .arg(file),
                              {file});
        }
        return settings;
    } catch (const SettingsSyntaxError& error) {
        throw EngineError(QStringLiteral("The settings file %1, line %2: %3.")
                              .arg(file)
                              .arg(error.line())
                              .arg(QString::fromUtf8(error.what())),
                          {file});
    }
}

} // namespace

std::optional<QString> Settings::directoryOfAlias(const QString& alias) const
{
    // A plain lookup would compare exact spelling, so the keys are gone through with sameName()
    // instead.
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        if (sameName(it.key(), alias))
            return it.value();
    }
    return std::nullopt;
}

Settings loadSettingsFrom(const QStringList& files)
{
    Settings settings;
    // Messages about aliases point to the first file, whether or not it exists; an empty list
    // gives an empty name.
    settings.sourceFile = files.value(0);
    bool passwordsFound = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        FileSettings fileSettings = readFileSettings(file, i == 0 ? SettingsScope::User : SettingsScope::System,
                                                     settings.notes);
        for (auto it = fileSettings.aliases.cbegin(); it != fileSettings.aliases.cend(); ++it) {
            // The test uses the same name matching as later lookups, so a system alias that
            // differs only in spelling cannot stand beside the user's.
            if (!settings.directoryOfAlias(it.key()))
                settings.aliases.insert(it.key(), it.value());
        }
        if (!passwordsFound && fileSettings.passwordKeys) {
            settings.passwordKeys = std::move(*fileSettings.passwordKeys);
            passwordsFound = true;
        }
    }
    return settings;
}

Settings loadSettings()
{
    QStringList files;
    // Qt lists the user's own writable location first, and loadSettingsFrom() depends on that: it
    // treats the file at index 0 as the user's and the rest as the system's.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QLatin1Char('/') + kRelativePath;
    return loadSettingsFrom(files);
}
