/*
 * Turns passwords into checksums and, while none of those held equals a table's key, keeps asking
 * the prompt for another.
 */
#include "PasswordKeyring.h"

#include "EngineError.h"

#include "engine/format/PasswordChecksum.h"

void PasswordKeyring::add(const QString& password)
{
    if (!password.isEmpty())
        keys_.insert(format::passwordChecksum(password.toLatin1()));
}

void PasswordKeyring::unlock(const QString& tableName, std::uint32_t key)
{
    // The key is looked up before anyone is asked, so a password held already raises no prompt.
    // The first question goes out with retry false.
    for (bool retry = false; !keys_.contains(key);) {
        if (!prompt_)
            throw PasswordRequired(tableName);
        const std::optional<QString> password = prompt_(tableName, retry);
        if (!password)
            throw EngineError(EngineError::Kind::Other, tableName,
                              QStringLiteral("the password prompt was cancelled, so the table cannot be read."),
                              {tableName});
        add(*password);
        // An empty answer gave no password that could be wrong.
        retry = !password->isEmpty();
    }
}
