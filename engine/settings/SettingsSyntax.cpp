/*
 * Reads settings text in two steps. settingsEntries cuts the text into lines and returns the
 * KEY=VALUE ones with the section they stand under; forEachListItem then splits the value of one
 * such entry into items. Entries are views into the caller's text, so that text must outlive them.
 * Either step throws SettingsSyntaxError with the line's number at the first error it meets, so
 * visit may already have been given the items before a faulty one.
 */
#include "SettingsSyntax.h"

#include "SecretBuffer.h"

namespace settings {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Bytes outside A to Z come back unchanged, so letters beyond ASCII match only when their bytes
// are equal.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool sameSettingsName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

std::vector<SettingsEntry> settingsEntries(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    std::vector<SettingsEntry> entries;
    QByteArrayView section;
    int lineNumber = 0;
    while (!text.isEmpty()) {
        ++lineNumber;
        const qsizetype end = text.indexOf('\n');
        QByteArrayView line = end < 0 ? text : text.first(end);
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArrayView content = trimBlanks(line);
        if (content.isEmpty() || content.front() == ';' || content.front() == '#')
            continue;
        if (content.front() == '[') {
            if (content.back() != ']')
                throw SettingsSyntaxError(lineNumber, "a section name must end with \"]\"");
            // A lone "[" fails the check above, so content has at least two characters here and
            // the length cannot be negative. "[ Paths ]" gives "Paths".
            section = trimBlanks(content.sliced(1, content.size() - 2));
            if (section.isEmpty())
                throw SettingsSyntaxError(lineNumber, "the section has no name");
            continue;
        }
        // The search runs on line, not content, so that blanks at the end of the value stay in it,
        // as SettingsEntry promises.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            throw SettingsSyntaxError(lineNumber, "expected a [Section], a KEY=VALUE line or a comment");
        const QByteArrayView key = trimBlanks(line.first(equals));
        if (key.isEmpty())
            throw SettingsSyntaxError(lineNumber, "a key name is missing before \"=\"");
        entries.push_back({section, key, line.sliced(equals + 1), lineNumber});
    }
    return entries;
}

void forEachListItem(const SettingsEntry& entry, const std::function<void(QByteArrayView item)>& visit)
{
    const QByteArrayView value = entry.value;
    // No item is longer than the value: the buffer never has to grow.
    SecretBuffer unquoted(std::size_t(value.size()));
    qsizetype at = 0;
    for (;;) {
        while (at < value.size() && isBlank(value[at]))
            ++at;
        if (at < value.size() && value[at] == '"') {
            // The buffer is used again for the next quoted item, so a view given to visit must not
            // be kept.
            unquoted.resize(0);
            for (++at;; ++at) {
                if (at == value.size())
                    throw SettingsSyntaxError(entry.line, "a quoted item has no closing quote");
                if (value[at] == '"') {
                    if (at + 1 < value.size() && value[at + 1] == '"')
                        ++at; // a doubled quote stands for one
                    else
                        break;
                }
                unquoted.resize(unquoted.size() + 1);
                unquoted.data()[unquoted.size() - 1] = value[at];
            }
            ++at;
            while (at < value.size() && isBlank(value[at]))
                ++at;
            if (at < value.size() && value[at] != ',')
                throw SettingsSyntaxError(entry.line, "only a comma may follow a closing quote");
            visit(unquoted.view());
        } else {
            const qsizetype start = at;
            while (at < value.size() && value[at] != ',')
                ++at;
            // A quote that is not the first character of an item has no special meaning here: a"b
            // is passed on as it stands.
            visit(trimBlanks(value.sliced(start, at - start)));
        }
        // The end is tested before the comma is skipped, so the value "a," runs the loop once more
        // and gives "a" and an empty item.
        if (at >= value.size())
            return;
        ++at; // the comma
    }
}

} // namespace settings
