#pragma once
// The speed button: a push button that never takes the keyboard focus, showing a
// 16 x 16 picture (with its own image for the disabled state) beside its caption.

#include <QToolButton>

namespace platform {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    // glyph names a resource; its disabled image is the same name with "_disabled".
    TSpeedButton(QWidget* parent, const QString& caption, const QString& glyph);

    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Enabled() const { return isEnabled(); }
    // The picture to the right of the caption instead of the left.
    void SetGlyphRight();

signals:
    void OnClick();
};

} // namespace platform
