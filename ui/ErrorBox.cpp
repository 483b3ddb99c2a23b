#include "ErrorBox.h"

#include <QLabel>
#include <QLayout>

namespace {

// About sixty characters a line, in the label's font.
constexpr int kLineLengthInCharacters = 60;

const QChar kIsolateStart(0x2068), kIsolateEnd(0x2069);
const QChar kLeftToRightMark(0x200E);

// Whether the first letter with a direction of its own, inside isolates or
// not, is written right to left. Qt's text layout takes each line's
// direction so, skipping no isolate.
bool firstLetterIsRightToLeft(QStringView line)
{
    for (const QChar c : line) {
        switch (c.direction()) {
        case QChar::DirL: return false;
        case QChar::DirR:
        case QChar::DirAL: return true;
        default: break;
        }
    }
    return false;
}

// The paragraph's words: split at spaces, except inside a name set apart
// by isolates, which stays whole.
QStringList wordsOf(const QString& paragraph)
{
    QStringList words(QString{});
    int isolates = 0;
    for (const QChar c : paragraph) {
        if (c == kIsolateStart)
            ++isolates;
        else if (c == kIsolateEnd && isolates > 0)
            --isolates;
        if (c == QLatin1Char(' ') && isolates == 0)
            words << QString();
        else
            words.last() += c;
    }
    return words;
}

QLabel* messageLabel(const QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

} // namespace

ErrorBox::ErrorBox(const QString& message, QWidget* parent)
    : QMessageBox(QMessageBox::Critical, QStringLiteral("Tessarune"), QString(), QMessageBox::Ok, parent)
{
    setTextFormat(Qt::PlainText);
    const QFontMetrics metrics(messageLabel(*this)->font());
    // The message is an English sentence: a line that begins with a
    // right-to-left name would otherwise be laid out right to left as a
    // whole, its words in reverse order.
    QStringList lines = breakAtSpaces(message, metrics, kLineLengthInCharacters * metrics.averageCharWidth())
                            .split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (firstLetterIsRightToLeft(line))
            line.prepend(kLeftToRightMark);
    }
    setText(lines.join(QLatin1Char('\n')));
}

void ErrorBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    // Qt turns word wrapping on for a long text, and it would break a path
    // after any "/"; the text is broken at spaces already.
    QLabel* label = messageLabel(*this);
    if (label->wordWrap()) {
        label->setWordWrap(false);
        layout()->activate();
        setFixedSize(sizeHint());
    }
}

void showErrorBox(const QString& message, QWidget* parent)
{
    ErrorBox box(message, parent);
    box.exec();
}

QString breakAtSpaces(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const QStringList words = wordsOf(paragraph);
        QString line = words.first();
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString longer = line + QLatin1Char(' ') + words[i];
            if (metrics.horizontalAdvance(longer) <= width) {
                line = longer;
            } else {
                lines << line;
                line = words[i];
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
