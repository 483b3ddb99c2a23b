#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>

// Lower-cases the ASCII letters A to Z only; every other character stays.
QString lowerAscii(const QString& text);

// Names compared and hashed as lowerAscii would make them, without making a
// lower-case copy of each.
bool equalIgnoringAsciiCase(QStringView a, QStringView b);
std::size_t hashIgnoringAsciiCase(QStringView text, std::size_t seed);
