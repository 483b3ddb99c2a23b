#pragma once

#include <QString>

// The part of a file name after its last dot; empty when it has none.
inline QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// The part before the last dot.
inline QString baseNameOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

// The part before the last dot, lower-cased: what a table and its companion
// files share whatever their letter case.
inline QString lowerBaseNameOf(const QString& fileName)
{
    return baseNameOf(fileName).toLower();
}
