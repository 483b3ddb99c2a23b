#pragma once

#include <QString>
#include <vector>

// The one comparison of names used everywhere: locale-aware, letter case
// ignored, under the user's locale.
int compareNames(const QString& a, const QString& b);
bool sameName(const QString& a, const QString& b);

// Whether any two of the names are the same name; faster than comparing every
// pair when there are many.
bool hasSameNames(const std::vector<QString>& names);
