#include "speedbutton.h"

#include <QIcon>

namespace platform {

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption, const QString& glyph)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setText(caption);
    if (!glyph.isEmpty()) {
        QIcon icon;
        icon.addFile(QStringLiteral(":/glyphs/%1.png").arg(glyph), QSize(16, 16), QIcon::Normal);
        icon.addFile(QStringLiteral(":/glyphs/%1_disabled.png").arg(glyph), QSize(16, 16), QIcon::Disabled);
        setIcon(icon);
    }
    setIconSize(QSize(16, 16));
    setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &TSpeedButton::OnClick);
}

void TSpeedButton::SetGlyphRight()
{
    setLayoutDirection(Qt::RightToLeft);
}

} // namespace platform
