/*
 * Shows a single-selection list of texts addressed by row number and reports clicks, selection by
 * key and popup requests as signals. TListBox passes its texts to TRows, the Qt model made by the
 * first Add; until then there is no selection model either, so methods test Rows first. The chosen
 * row is read from the selection, not from Qt's current index. Mouse and key handlers let Qt
 * update the selection before they emit, so a listener reads the new row.
 */
#include "listbox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>
#include <vector>

namespace platform {

// The rows of a list: their texts, and what the window keeps with each.
class TRows final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(Texts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(Texts.size()))
            return {};
        if (role == Qt::DisplayRole)
            return Texts[std::size_t(index.row())];
        for (const auto& [key, value] : Extra[std::size_t(index.row())])
            if (key == role)
                return value;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void Append(const QString& text)
    {
        const int row = int(Texts.size());
        beginInsertRows(QModelIndex(), row, row);
        Texts.push_back(text);
        Extra.emplace_back();
        endInsertRows();
    }
    // The row must exist, as nothing is checked here; TListBox::Delete tests it first.
    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        Texts.erase(Texts.begin() + row);
        Extra.erase(Extra.begin() + row);
        endRemoveRows();
    }
    void Clear()
    {
        if (Texts.empty())
            return;
        beginResetModel();
        Texts.clear();
        Extra.clear();
        endResetModel();
    }
    // A role occurs at most once in a row's values, so data may return the first match. It answers
    // DisplayRole from Texts before looking here.
    void SetExtra(int row, int role, const QVariant& value)
    {
        auto& extra = Extra[std::size_t(row)];
        for (auto& [key, old] : extra)
            if (key == role) {
                old = value;
                return;
            }
        extra.emplace_back(role, value);
    }

    // Texts and Extra run in parallel: row n has its text in Texts[n] and its values in Extra[n].
    // Whatever adds or removes a row must change both between the begin and end calls that tell
    // the view.
    std::vector<QString> Texts;
    std::vector<std::vector<std::pair<int, QVariant>>> Extra;
};

namespace {

class TRowDelegate final : public QStyledItemDelegate {
public:
    TRowDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , Height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(Height);
        return size;
    }

private:
    int Height;
};

} // namespace

TListBox::TListBox(QWidget* parent)
    : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only focus moving to another widget of the same window counts as leaving. When the
        // program loses the focus altogether, now is null, and a widget in another window fails
        // the window test.
        if (old == this && now && now->window() == window())
            emit OnExit();
    });
}

void TListBox::Add(const QString& text)
{
    if (!Rows) {
        Rows = new TRows(this);
        setModel(Rows);
    }
    Rows->Append(text);
}

void TListBox::SetRowData(int row, int role, const QVariant& value)
{
    if (row >= 0 && row < Count())
        Rows->SetExtra(row, role, value);
}

QVariant TListBox::RowData(int row, int role) const
{
    return RowIndex(row).data(role);
}

QRect TListBox::RowRect(int row) const
{
    return visualRect(RowIndex(row));
}

// Turns a row out of range, or any row before the first Add, into an invalid index, for which
// RowData gives an empty variant and TextRoom gives 0.
QModelIndex TListBox::RowIndex(int row) const
{
    return Rows && row >= 0 && row < Count() ? Rows->index(row) : QModelIndex();
}

void TListBox::Delete(int row)
{
    if (row < 0 || row >= Count())
        return;
    // Qt selects the next row when the selected one goes.
    Rows->Remove(row);
    // This applies whichever row was removed: with row 3 selected, deleting row 0 also leaves
    // nothing selected.
    SetItemIndex(-1);
}

void TListBox::Clear()
{
    if (Rows)
        Rows->Clear();
}

int TListBox::Count() const
{
    return Rows ? int(Rows->Texts.size()) : 0;
}

int TListBox::ItemIndex() const
{
    if (!Rows)
        return -1;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int row)
{
    if (!Rows)
        return;
    if (row < 0 || row >= Count()) {
        clearSelection();
        // Clearing the selection leaves Qt's current index on its row, and the arrow keys would go
        // on from there, so it is dropped as well.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(Rows->index(row), QItemSelectionModel::ClearAndSelect);
}

QString TListBox::Item(int row) const
{
    return row >= 0 && row < Count() ? Rows->Texts[std::size_t(row)] : QString();
}

QStringList TListBox::Items() const
{
    QStringList rows;
    if (Rows)
        for (const QString& text : Rows->Texts)
            rows << text;
    return rows;
}

void TListBox::SetRowHeight(int pixels)
{
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    setItemDelegate(new TRowDelegate(pixels, this));
}

int TListBox::TextRoom(int row) const
{
    const QModelIndex it = RowIndex(row);
    if (!it.isValid())
        return 0;
    // The text's room as the style lays out a row, less the margin it keeps each side,
    // and no wider than the list shows: a row can be laid out wider than the list, and
    // its text is then cut at the list's edge instead.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(it);
    option.text = Item(row);
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).adjusted(margin, 0, -margin, 0);
    // For example, with a margin of 3, a text rectangle 300 wide starting at 0 shrinks to pixels 3
    // to 296; a viewport 200 wide allows 0 to 196, so the room is 194. A row scrolled out of sight
    // shares nothing with the viewport and has room 0.
    return text.intersected(viewport()->rect().adjusted(0, 0, -margin, 0)).width();
}

bool TListBox::RowElided(int row) const
{
    return row >= 0 && row < Count() && fontMetrics().horizontalAdvance(Item(row)) > TextRoom(row);
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    // Must be read before the base call, which may itself make a row current. A row that was
    // current before the focus came is left alone.
    const bool marked = currentIndex().isValid();
    QListView::focusInEvent(event);
    // Qt makes the first row current when the focus comes by the keyboard; a row that
    // is current but not selected would be framed and skipped by Down.
    if (Rows && !marked && ItemIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool TListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex it = indexAt(help->pos());
        if (it.isValid() && RowElided(it.row()))
            QToolTip::showText(help->globalPos(), Item(it.row()), viewport(), visualRect(it));
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // The right and middle buttons neither select nor click.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // A press on the empty part bypasses Qt's handler, so the selection stays and no OnClick
    // follows; the focus is still taken.
    if (!indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
    // Emitted even when the pressed row was already selected, unlike a key press, which must
    // change the row.
    emit OnClick();
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    // The selection follows presses and keys only, not a drag.
    event->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    if (indexAt(event->position().toPoint()).isValid())
        QListView::mouseDoubleClickEvent(event);
    else
        event->accept();
    // Comes for the empty part of the list too, so a listener cannot assume that a row was hit. On
    // a row, the first press has already emitted OnClick; the second emits only this.
    emit OnDblClick();
}

bool TListBox::HasPopup() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TListBox::OnContextPopup));
}

void TListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key is met in keyPressEvent, where every platform delivers it; the event
    // that some platforms make of it as well is left alone, so the menu opens once.
    if (!HasPopup() || event->reason() == QContextMenuEvent::Keyboard) {
        QListView::contextMenuEvent(event);
        return;
    }
    event->accept();
    // The right press selected nothing, so ItemIndex still gives the row chosen earlier, not the
    // one under the pointer.
    emit OnContextPopup(event->globalPos());
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (HasPopup() && (menuKey || shiftF10)) {
        event->accept();
        const int row = ItemIndex();
        const QPoint at = row >= 0 ? RowRect(row).bottomLeft() : QPoint(0, 0);
        emit OnContextPopup(viewport()->mapToGlobal(at));
        return;
    }
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    const int after = ItemIndex();
    // Only a move to another row counts: Up on row 0 leaves before and after both 0 and emits
    // nothing.
    if (after >= 0 && after != before)
        emit OnClick();
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    // Qt lets Ctrl unselect the selected row; a row once chosen stays chosen until
    // another row is.
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::ClearAndSelect
            | (flags & (QItemSelectionModel::Rows | QItemSelectionModel::Columns));
    return flags;
}

} // namespace platform
