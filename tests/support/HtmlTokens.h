#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <vector>

// A serialised HTML document (as a browser's --dump-dom writes it) as its
// tags and texts, to compare structures and read texts back. Script and
// style contents are one text each; character references of the serialiser
// (&amp; &lt; &gt; &quot; &nbsp;) are resolved.
struct HtmlToken {
    enum class Kind { Start, End, Text };
    Kind kind = Kind::Text;
    QString name; // the tag's name, lower case
    QMap<QString, QString> attributes;
    QString text;
};

std::vector<HtmlToken> htmlTokens(const QByteArray& document);

// The start and end tags alone, as "<name" and "</name": the structure.
QStringList tagSequence(const std::vector<HtmlToken>& tokens);

// The text inside each element with that tag name and attribute value
// (attribute empty: every such element), its inner texts joined.
QStringList textsOf(const std::vector<HtmlToken>& tokens, const QString& tag, const QString& attribute = {},
                    const QString& value = {});
