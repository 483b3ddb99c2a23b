/*
 * Builds the engine's errors from their facts, with the sentence shown put together once, at
 * construction. Every constructor ends in the protected one, which stores the facts and hands
 * std::runtime_error a UTF-8 copy of the message for what().
 */
#include "EngineError.h"

#include <utility>

namespace {

// Subject "A.db" and detail "too short" give "A.db: too short"; without a subject the detail
// stands alone, with no leading colon.
QString sentence(const QString& subject, const QString& detail)
{
    return subject.isEmpty() ? detail : subject + QStringLiteral(": ") + detail;
}

} // namespace

EngineError::EngineError(const QString& message, QStringList names)
    : EngineError(Kind::Other, QString(), message, message, std::move(names))
{
}

EngineError::EngineError(Kind kind, const QString& subject, const QString& detail, QStringList names)
    : EngineError(kind, subject, detail, sentence(subject, detail), std::move(names))
{
}

EngineError::EngineError(Kind kind, const QString& subject, const QString& detail, const QString& message,
                         QStringList names)
    : std::runtime_error(message.toStdString()),
      kind_(kind),
      subject_(subject),
      detail_(detail),
      message_(message),
      names_(std::move(names))
{
}

PasswordRequired::PasswordRequired(const QString& tableName)
    : EngineError(Kind::PasswordRequired, tableName,
                  QStringLiteral("the table is password protected and none of the passwords held fits it. Add its "
                                 "password to TablePasswords in the settings file."),
                  {tableName})
{
}

NotATable::NotATable(const QString& tableName, const QString& detail)
    : NotATable(LeftOutFile{tableName, tableName, LeftOutFile::Kind::NotATable, detail})
{
}

// The base class is initialised before file_, so the name, detail and note are read before the
// move empties file.
NotATable::NotATable(LeftOutFile file)
    : EngineError(Kind::NotATable, file.fileName, file.detail, file.note(), {file.fileName}), file_(std::move(file))
{
}
