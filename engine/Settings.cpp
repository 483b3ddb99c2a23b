#include "Settings.h"

#include "EngineError.h"
#include "NameCollation.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kRelativePath = QStringLiteral("Tessarune/Tessarune.conf");
const QString kPasswordsKey = QStringLiteral("Passwords/TablePasswords");

void requirePrivate(const QString& file)
{
    const auto permissions = QFileInfo(file).permissions();
    if (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        throw EngineError(QStringLiteral("The settings file %1 holds TablePasswords but other users can "
                                         "read it. Make it readable by its owner alone (chmod 600 %1).")
                              .arg(file));
    }
}

QStringList passwordList(const QVariant& value)
{
    QStringList passwords = value.toStringList();
    for (QString& password : passwords)
        password = password.trimmed();
    return passwords;
}

} // namespace

std::optional<QString> Settings::directoryOfAlias(const QString& alias) const
{
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        if (sameName(it.key(), alias))
            return it.value();
    }
    return std::nullopt;
}

Settings loadSettingsFrom(const QStringList& files)
{
    Settings settings;
    settings.sourceFile = files.value(0);
    bool passwordsFound = false;
    for (const QString& file : files) {
        if (!QFileInfo::exists(file))
            continue;
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Aliases"));
        for (const QString& alias : ini.childKeys()) {
            if (!settings.aliases.contains(alias))
                settings.aliases.insert(alias, ini.value(alias).toString());
        }
        ini.endGroup();
        if (!passwordsFound && ini.contains(kPasswordsKey)) {
            requirePrivate(file);
            settings.TablePasswords = passwordList(ini.value(kPasswordsKey));
            passwordsFound = true;
        }
    }
    return settings;
}

Settings loadSettings()
{
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << folder + QLatin1Char('/') + kRelativePath;
    return loadSettingsFrom(files);
}
