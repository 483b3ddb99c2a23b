/*
 * Judges a table name by its first character; an empty name is not hidden.
 */
#include "TableFilter.h"

bool isHiddenTableName(const QString& tableName)
{
    return tableName.startsWith(QLatin1Char('`')) || tableName.startsWith(QLatin1Char('~'));
}
