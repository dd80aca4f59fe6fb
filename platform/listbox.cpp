#include "listbox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace platform {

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
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == this && now && now->window() == window())
            emit OnExit();
    });
}

void TListBox::Add(const QString& text)
{
    addItem(text);
}

void TListBox::Delete(int row)
{
    if (row < 0 || row >= count())
        return;
    // Qt selects the next row when the selected one goes.
    delete takeItem(row);
    SetItemIndex(-1);
}

void TListBox::Clear()
{
    clear();
}

int TListBox::Count() const
{
    return count();
}

int TListBox::ItemIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int row)
{
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(row);
}

QString TListBox::Item(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

QStringList TListBox::Items() const
{
    QStringList rows;
    for (int i = 0; i < count(); ++i)
        rows << item(i)->text();
    return rows;
}

void TListBox::SetRowHeight(int pixels)
{
    setItemDelegate(new TRowDelegate(pixels, this));
}

int TListBox::TextRoom(int row) const
{
    const QListWidgetItem* it = item(row);
    if (!it)
        return 0;
    // The text's room as the style lays out a row, less the margin it keeps each side,
    // and no wider than the list shows: a row can be laid out wider than the list, and
    // its text is then cut at the list's edge instead.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(it);
    option.text = it->text();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).adjusted(margin, 0, -margin, 0);
    return text.intersected(viewport()->rect().adjusted(0, 0, -margin, 0)).width();
}

bool TListBox::RowElided(int row) const
{
    const QListWidgetItem* it = item(row);
    return it && fontMetrics().horizontalAdvance(it->text()) > TextRoom(row);
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    const bool marked = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // Qt makes the first row current when the focus comes by the keyboard; a row that
    // is current but not selected would be framed and skipped by Down.
    if (!marked && ItemIndex() < 0)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool TListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QListWidgetItem* it = itemAt(help->pos());
        if (it && RowElided(row(it)))
            QToolTip::showText(help->globalPos(), it->text(), viewport(), visualItemRect(it));
        else
            QToolTip::hideText();
        return true;
    }
    return QListWidget::viewportEvent(event);
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // The right and middle buttons neither select nor click.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    if (!itemAt(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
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
    if (itemAt(event->position().toPoint()))
        QListWidget::mouseDoubleClickEvent(event);
    else
        event->accept();
    emit OnDblClick();
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    QListWidget::keyPressEvent(event);
    const int after = ItemIndex();
    if (after >= 0 && after != before)
        emit OnClick();
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Qt lets Ctrl unselect the selected row; a row once chosen stays chosen until
    // another row is.
    if (index.isValid() && (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::ClearAndSelect
            | (flags & (QItemSelectionModel::Rows | QItemSelectionModel::Columns));
    return flags;
}

} // namespace platform
