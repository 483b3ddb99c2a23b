#pragma once

#include "engine/FieldValue.h"
#include "engine/ValidityChecks.h"

#include <optional>

// Whether a validity check's minimum lies above its maximum, so that no
// value satisfies both. Numbers, dates, times and timestamps only: text
// compares in a sort order the file does not say.
bool boundsReversed(const FieldChecks& checks);
