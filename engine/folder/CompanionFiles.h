#pragma once

#include <QString>

namespace paradox {

enum class CompanionKind { None, PrimaryIndex, SingleFieldIndex, NamedIndex, ValidityChecks, Blobs };

// What a file beside a table is, from the extension that follows the table's
// base name (compared without regard to case).
CompanionKind companionKind(QStringView extension);

} // namespace paradox
