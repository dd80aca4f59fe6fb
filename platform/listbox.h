#pragma once
// The list box of the windows: single selection, rows kept in the order added.
// OnClick follows a selection made by the user with the mouse or the keyboard; a click
// on the empty part of the list changes nothing; OnDblClick comes also from the empty
// part; OnExit comes only when the keyboard focus moves to another control of the same
// window, not when a modal box opens or the window is deactivated. Only the left button
// selects, and a selected row cannot be unselected by the user (Ctrl+click, Ctrl+Space).
// Getting the focus with no row selected marks no row, so that Down then selects the
// first one; a row whose name is cut to fit shows the whole name as its tooltip.
// OnContextPopup asks for the list's popup menu where it is to stand: a right click
// gives the mouse's place, the menu key and Shift+F10 the selected row's (or the list's
// corner); a list that nobody asks it of handles neither.
// The rows' model is made when the first row is added, so that a list that starts empty
// costs no more than its view.

#include <QListView>

namespace platform {

class TRows;

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    void Add(const QString& text);
    // What the window that fills the list keeps with a row besides its text.
    void SetRowData(int row, int role, const QVariant& value);
    QVariant RowData(int row, int role) const;
    // Where the row stands in the list's viewport.
    QRect RowRect(int row) const;
    // Removes one row; afterwards no row is selected, as after the list is filled anew.
    void Delete(int row);
    void Clear();
    int Count() const;
    // The selected row counted from 0, or -1 when no row is selected.
    int ItemIndex() const;
    void SetItemIndex(int row);
    QString Item(int row) const;
    QStringList Items() const;
    // Rows of a fixed height in pixels.
    void SetRowHeight(int pixels);
    // The width in pixels that the row's text is drawn in; a wider text is cut with "…"
    // (Qt::ElideRight) to fit it.
    int TextRoom(int row) const;
    // Whether the row's text is too wide for the row and is shown cut with "…".
    bool RowElided(int row) const;

signals:
    void OnClick();
    void OnDblClick();
    void OnExit();
    void OnContextPopup(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    QModelIndex RowIndex(int row) const;
    bool HasPopup() const;

    TRows* Rows = nullptr;
};

} // namespace platform
