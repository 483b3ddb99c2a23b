/*
 * Splits serialised HTML into a flat list of start tags, end tags and texts, and answers questions
 * about that list. The tokenizer moves one position through the text, and each of its steps leaves
 * that position behind what it has read. No tree is built: nesting is worked out by counting tags
 * when an element's text is collected. The input has to be well formed, as a serialiser writes it.
 */
#include "HtmlTokens.h"

#include <QStringList>

namespace {

QString resolved(QString text)
{
    // The ampersand comes last: "&amp;lt;" has to end as the text "&lt;", and resolving "&amp;"
    // first would turn it into "<".
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : s_(text) { }

    std::vector<HtmlToken> tokens()
    {
        // A "<" opens a tag only before a letter or a slash, so the one in "a < b" stays text.
        // Whatever starts with "<!" is dropped up to the next ">".
        while (i_ < s_.size()) {
            if (s_[i_] == QLatin1Char('<') && i_ + 1 < s_.size()
                && (s_[i_ + 1].isLetter() || s_[i_ + 1] == QLatin1Char('/')))
                tag();
            else if (s_.mid(i_, 2) == QLatin1String("<!"))
                i_ = s_.indexOf(QLatin1Char('>'), i_) + 1;
            else
                text();
        }
        // The list is moved out, so a tokenizer gives its tokens once.
        return std::move(tokens_);
    }

private:
    void text()
    {
        // The search starts one character on, so a "<" that is itself text is consumed and the
        // loop advances.
        qsizetype end = s_.indexOf(QLatin1Char('<'), i_ + 1);
        if (end < 0)
            end = s_.size();
        tokens_.push_back({HtmlToken::Kind::Text, {}, {}, resolved(s_.mid(i_, end - i_))});
        i_ = end;
    }

    QString name()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != QLatin1Char('>') && s_[i_] != QLatin1Char('/')
               && s_[i_] != QLatin1Char('='))
            ++i_;
        return s_.mid(start, i_ - start).toLower();
    }

    void tag()
    {
        ++i_;
        HtmlToken token;
        token.kind = s_[i_] == QLatin1Char('/') ? HtmlToken::Kind::End : HtmlToken::Kind::Start;
        if (token.kind == HtmlToken::Kind::End)
            ++i_;
        token.name = name();
        while (i_ < s_.size() && s_[i_] != QLatin1Char('>')) {
            // A slash is passed over like a space, so "<br/>" gives a start token and no end
            // token.
            if (isSpace(s_[i_]) || s_[i_] == QLatin1Char('/')) {
                ++i_;
                continue;
            }
            const QString attribute = name();
            QString value;
            if (i_ < s_.size() && s_[i_] == QLatin1Char('=')) {
                ++i_;
                // The character after "=" is taken as the quote and ends the value at its next
                // occurrence, so a ">" inside a value does not end the tag. Values must be quoted.
                const QChar quote = s_[i_];
                const qsizetype end = s_.indexOf(quote, i_ + 1);
                value = resolved(s_.mid(i_ + 1, end - i_ - 1));
                i_ = end + 1;
            }
            token.attributes.insert(attribute, value);
        }
        ++i_;
        // A script or style may contain "<" as plain code, so its content is taken whole, with no
        // references resolved. The closing tag is left for the next round of tokens().
        const bool rawText = token.kind == HtmlToken::Kind::Start
            && (token.name == QLatin1String("script") || token.name == QLatin1String("style"));
        const QString closing = QLatin1String("</") + token.name;
        tokens_.push_back(std::move(token));
        if (rawText) {
            const qsizetype end = s_.indexOf(closing, i_, Qt::CaseInsensitive);
            tokens_.push_back({HtmlToken::Kind::Text, {}, {}, s_.mid(i_, end - i_)});
            i_ = end;
        }
    }

    QString s_;
    qsizetype i_ = 0;
    std::vector<HtmlToken> tokens_;
};

} // namespace

std::vector<HtmlToken> htmlTokens(const QByteArray& document)
{
    return Tokenizer(QString::fromUtf8(document)).tokens();
}

QStringList tagSequence(const std::vector<HtmlToken>& tokens)
{
    QStringList tags;
    for (const HtmlToken& token : tokens) {
        if (token.kind != HtmlToken::Kind::Text)
            tags << (token.kind == HtmlToken::Kind::Start ? QLatin1String("<") : QLatin1String("</")) + token.name;
    }
    return tags;
}

QStringList textsOf(const std::vector<HtmlToken>& tokens, const QString& tag, const QString& attribute,
                    const QString& value)
{
    QStringList texts;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const HtmlToken& start = tokens[i];
        // An absent attribute reads as an empty string, so asking for an attribute with an empty
        // value also matches elements that lack it.
        if (start.kind != HtmlToken::Kind::Start || start.name != tag
            || (!attribute.isEmpty() && start.attributes.value(attribute) != value))
            continue;
        QString text;
        // Counts open inner elements of the same name. In "<div>a<div>b</div>c</div>" the inner
        // start raises it to 1, the first end lowers it to 0 and the second end stops the loop:
        // the texts are "abc" and "b".
        int depth = 0;
        for (std::size_t j = i + 1; j < tokens.size(); ++j) {
            const HtmlToken& token = tokens[j];
            if (token.kind == HtmlToken::Kind::Text)
                text += token.text;
            else if (token.name == tag && token.kind == HtmlToken::Kind::Start)
                ++depth;
            else if (token.name == tag && depth-- == 0)
                break;
        }
        texts << text;
    }
    return texts;
}
