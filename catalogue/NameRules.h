#pragma once

#include <QString>

// Lower-cases the ASCII letters A to Z only; every other character stays.
QString lowerAscii(const QString& text);

// A key-like field name ends in "key", "id" or "index" (tested on the
// lower-cased name).
bool isKeyLikeName(const QString& lowerCasedName);
