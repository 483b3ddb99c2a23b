/*
 * Turns names, definitions and whole messages into their display form. The functions work on
 * copies, so the originals stay usable for lookups.
 */
#include "ShownNames.h"

#include "catalogue/DefinitionTexts.h"
#include "catalogue/VisibleText.h"

#include <algorithm>

QString isolated(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

QString shownName(const QString& name)
{
    return isolated(visibleText(name));
}

TFieldDef shownFieldDef(const TFieldDef& field)
{
    TFieldDef shown = field;
    shown.Name = shownName(field.Name);
    return shown;
}

TIndexDef shownIndexDef(const TIndexDef& index)
{
    TIndexDef shown = index;
    // An empty index name stays empty instead of becoming a bare pair of isolates.
    if (!index.Name.isEmpty())
        shown.Name = shownName(index.Name);
    // Each field name is isolated separately, which keeps the joining semicolons outside the
    // isolates.
    QStringList fields;
    for (const QString& field : SplitIndexFields(index.Fields))
        fields << shownName(field);
    shown.Fields = fields.join(QLatin1Char(';'));
    return shown;
}

QString shownMessage(const QString& message, QStringList names)
{
    // An empty name would match at every position and advance by nothing, so the loop would never
    // end.
    names.removeAll(QString());
    // With "Ord" and "Orders" both given, the longer one must be tried first, or "Orders" would be
    // split after "Ord".
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString shown;
    qsizetype plainFrom = 0;
    qsizetype at = 0;
    while (at < message.size()) {
        const auto name = std::find_if(names.cbegin(), names.cend(), [&](const QString& candidate) {
            return QStringView(message).sliced(at).startsWith(candidate);
        });
        if (name == names.cend()) {
            ++at;
            continue;
        }
        shown += visibleText(message.sliced(plainFrom, at - plainFrom)) + shownName(*name);
        at += name->size();
        plainFrom = at;
    }
    return shown + visibleText(message.sliced(plainFrom));
}
