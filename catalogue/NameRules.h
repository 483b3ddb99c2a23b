#pragma once

#include <QString>

// Lower-cases the ASCII letters A to Z only; every other character stays.
QString lowerAscii(const QString& text);
