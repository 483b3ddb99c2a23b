#pragma once

#include <QString>

// The one comparison of names used everywhere: locale-aware, letter case
// ignored, under the user's locale.
int compareNames(const QString& a, const QString& b);
bool sameName(const QString& a, const QString& b);
