#pragma once

#include <QListWidget>
#include <optional>

// A single-selection list of one-line entries, each shown whole (the list
// scrolls sideways where an entry does not fit). It signals userSelected
// once whenever the user has selected an entry, with the mouse or the
// keyboard, when that selection ends: a press, a drag and a release make
// one selection, announced on the release. Code that fills, empties or
// selects signals nothing. The user cannot clear the selection: what
// depends on the selected entry stays true to it. In sorted mode every
// entry is placed in name order as it is added.
//
// An entry is a name (or a line of a definition box) and the form it is
// shown in: its invisible characters spelled out (VisibleText.h) and the
// whole isolated from the text direction around it, so that a name can
// neither pass for another nor reorder its neighbours. The entry's text,
// which the handlers look up, is the name itself.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void addEntry(const QString& text);
    void addEntries(const QStringList& texts);
    void setEntries(const QStringList& texts);
    // Lines whose names the caller has already put in their shown form
    // (ShownNames.h): shown[i] is how texts[i] is shown.
    void addEntries(const QStringList& texts, const QStringList& shown);
    QStringList entries() const;
    // The entries as they are shown.
    QStringList shownEntries() const;

    // The selected entry's text, or nothing when no entry is selected.
    std::optional<QString> selectedText() const;

    bool isSorted() const { return sorted_; }
    void setSorted(bool sorted);

    // Whether the context menu asked for last was asked for from the
    // keyboard (the Menu key, or Shift+F10 as everywhere else), not with
    // the mouse; and where in the viewport such a menu belongs: at the
    // current entry.
    bool contextMenuFromKeyboard() const { return menuFromKeyboard_; }
    QPoint keyboardMenuPoint() const;

signals:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    void insertEntry(int row, const QString& text, const QString& shown);
    QString textAt(int row) const;
    int selectedRow() const;
    void selectRow(int row);
    // Runs one input event through the list as Qt handles it, then puts
    // back a selection that the event cleared.
    template <typename Handle>
    void keepingSelection(Handle handle);

    // A mouse selection runs from the left button's press to its release;
    // it is announced at its end, when the user clicked an entry or the
    // selection moved meanwhile.
    void beginGesture(int rowBefore, bool clickOnEntry);
    void endGesture();
    // After one event outside a gesture: announces a selection that moved.
    void announceIfMoved(int rowBefore);

    void measureWidest(int start, int end);

    void noteMenuRequest(const QEvent* event);

    bool sorted_ = false;
    bool menuFromKeyboard_ = false;
    bool gesture_ = false;
    bool gestureClickedEntry_ = false;
    int gestureStartRow_ = -1;
    QString widestEntry_;
    int widestWidth_ = 0;
};
