/*
 * Holds the settings file checks that do not depend on how the file is read: callers pass in what
 * they found, and a failed check throws an EngineError carrying the path.
 */
#include "SettingsFileChecks.h"

#include "engine/EngineError.h"

namespace settings {

// The reason lands mid-sentence before a full stop, so pass it uncapitalized and unpunctuated.
void cannotReadSettings(const QString& path, const QString& reason)
{
    throw EngineError(QStringLiteral("Cannot read the settings file %1: %2.").arg(path, reason), {path});
}

void requireWritableByOwnerOnly(const QString& path, bool writableByOthers)
{
    if (writableByOthers) {
        throw EngineError(QStringLiteral("The settings file %1 can be changed by other users, who could make an "
                                         "alias open another folder. Make it writable by its owner alone "
                                         "(chmod go-w %1).")
                              .arg(path),
                          {path});
    }
}

// The limit itself passes: 1048576 bytes are accepted, 1048577 are not.
void requireSettingsSize(const QString& path, qint64 size)
{
    if (size > kMaxSettingsSize)
        cannotReadSettings(
            path, QStringLiteral("it is more than %1 bytes long, too long for a settings file").arg(kMaxSettingsSize));
}

} // namespace settings
