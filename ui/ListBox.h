#pragma once

#include <QListWidget>
#include <optional>

// A single-selection list of one-line entries. It signals userSelected when
// the user selects an entry with the mouse or the keyboard, never when code
// fills, empties or selects. In sorted mode every entry is placed in name
// order as it is added.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void addEntry(const QString& text);
    void addEntries(const QStringList& texts);
    void setEntries(const QStringList& texts);
    QStringList entries() const;

    // The selected entry's text, or nothing when no entry is selected.
    std::optional<QString> selectedText() const;

    bool isSorted() const { return sorted_; }
    void setSorted(bool sorted);

signals:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool sorted_ = false;
};
