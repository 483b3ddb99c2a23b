#pragma once

#include <QMessageBox>

class QFontMetrics;

// The box that shows a failure: titled "Tessarune", with the error icon.
// Its message quotes names taken from files, so it is shown as plain text,
// never as markup; and its lines break at spaces only, so that a path or a
// file name is never split across lines.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    explicit ErrorBox(const QString& message, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the box and waits until the user closes it.
void showErrorBox(const QString& message, QWidget* parent = nullptr);

// The text with its lines broken at spaces so that each line is at most
// width wide where its words allow; a word wider than that stands alone on
// its line, whole, and so does a name set apart by isolates (ShownNames.h)
// with spaces in it. Line breaks already in the text stay.
QString breakAtSpaces(const QString& text, const QFontMetrics& metrics, int width);
