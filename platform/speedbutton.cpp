/*
 * Lets the style paint an empty tool button, then lays the glyph and the caption over it as one
 * centred group. GlyphRect and CaptionRect each work out the whole group from the same widths, so
 * a change of spacing or order in one must be matched in the other.
 */
#include "speedbutton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

namespace {

constexpr int Spacing = 4;

} // namespace

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption, const QIcon& glyph)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setText(caption);
    setIcon(glyph);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &TSpeedButton::OnClick);
}

void TSpeedButton::SetGlyphRight()
{
    // Both rects read the layout direction, so setting it is enough to swap them.
    setLayoutDirection(Qt::RightToLeft);
}

QRect TSpeedButton::GlyphRect() const
{
    if (icon().isNull())
        return {};
    const int glyph = iconSize().width();
    const int caption = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    const int gap = caption ? Spacing : 0;
    // A width of 100 with a 40-pixel caption gives left = (100 - 60) / 2 = 20: the glyph stands at
    // 20, or at 64 when right to left.
    const int left = (width() - (glyph + gap + caption)) / 2;
    const int x = layoutDirection() == Qt::RightToLeft ? left + caption + gap : left;
    return QRect(x, (height() - iconSize().height()) / 2, glyph, iconSize().height());
}

QRect TSpeedButton::CaptionRect() const
{
    if (text().isEmpty())
        return {};
    const int glyph = icon().isNull() ? 0 : iconSize().width();
    const int caption = fontMetrics().horizontalAdvance(text());
    const int gap = glyph ? Spacing : 0;
    const int left = (width() - (glyph + gap + caption)) / 2;
    const int x = layoutDirection() == Qt::RightToLeft ? left : left + glyph + gap;
    return QRect(x, 0, caption, height());
}

void TSpeedButton::paintEvent(QPaintEvent* /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the frame and the face; the picture and the caption are placed
    // here, together in the middle, and move one pixel down and right while pressed.
    option.text.clear();
    // Emptied only in the option, so that the style does not draw them too; the button keeps its
    // own for the rects.
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QPoint shift = (option.state & QStyle::State_Sunken) ? QPoint(1, 1) : QPoint();
    if (!icon().isNull())
        icon().paint(&painter, GlyphRect().translated(shift), Qt::AlignCenter,
            isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!text().isEmpty())
        style()->drawItemText(&painter, CaptionRect().translated(shift), Qt::AlignCenter, palette(), isEnabled(),
            text(), QPalette::ButtonText);
}

} // namespace platform
