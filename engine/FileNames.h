#pragma once

#include <QString>
#include <QStringView>

// The part of a file name after its last dot; empty when it has none.
inline QStringView extensionView(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : fileName.mid(dot + 1);
}

// The part before the last dot.
inline QStringView baseNameView(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

inline QString extensionOf(const QString& fileName)
{
    return extensionView(fileName).toString();
}

inline QString baseNameOf(const QString& fileName)
{
    return baseNameView(fileName).toString();
}

// The part before the last dot, lower-cased: what a table and its companion
// files share whatever their letter case.
inline QString lowerBaseNameOf(const QString& fileName)
{
    return baseNameView(fileName).toString().toLower();
}

// What a file beside a table is, from the extension that follows the table's
// base name.
enum class CompanionKind { None, PrimaryIndex, SingleFieldIndex, NamedIndex, ValidityChecks, Blobs };

// The kind of companion an extension names, compared without regard to case.
CompanionKind companionKind(QStringView extension);
