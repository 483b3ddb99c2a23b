#include "EngineError.h"

PasswordRequired::PasswordRequired(const QString& tableName)
    : EngineError(QStringLiteral("%1: the table is password protected and none of the passwords held "
                                 "fits it. Add its password to TablePasswords in the settings file.")
                      .arg(tableName),
                  {tableName})
{
}
