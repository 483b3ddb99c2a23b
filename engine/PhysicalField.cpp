/*
 * Maps the type code a table header stores to Paradox's letter for it, with no state and no
 * failure.
 */
#include "PhysicalField.h"

QString paradoxTypeLetter(std::uint8_t type)
{
    switch (type) {
    case FieldCode::Alpha: return QStringLiteral("A");
    case FieldCode::Date: return QStringLiteral("D");
    case FieldCode::Short: return QStringLiteral("S");
    // Long integers show as "I", because "L" stands for logical fields further down.
    case FieldCode::Long: return QStringLiteral("I");
    case FieldCode::Money: return QStringLiteral("$");
    case FieldCode::Number: return QStringLiteral("N");
    case FieldCode::Logical: return QStringLiteral("L");
    case FieldCode::Memo: return QStringLiteral("M");
    case FieldCode::Blob: return QStringLiteral("B");
    case FieldCode::FmtMemo: return QStringLiteral("F");
    case FieldCode::Ole: return QStringLiteral("O");
    case FieldCode::Graphic: return QStringLiteral("G");
    case FieldCode::Time: return QStringLiteral("T");
    case FieldCode::Timestamp: return QStringLiteral("@");
    case FieldCode::AutoInc: return QStringLiteral("+");
    case FieldCode::Bcd: return QStringLiteral("#");
    case FieldCode::Bytes: return QStringLiteral("Y");
    // A code from a damaged header still gets a printable text, so a message about the field can
    // be built.
    default: return QStringLiteral("?");
    }
}
