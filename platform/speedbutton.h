#pragma once
// The speed button: a push button that never takes the keyboard focus, showing a
// 16 x 16 picture (with its own image for the disabled state) beside its caption. The
// picture and the caption stand together in the middle of the button, 4 pixels apart,
// the picture on the left unless the layout direction is right to left.

#include <QToolButton>

namespace platform {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    // glyph holds the normal and the disabled picture.
    TSpeedButton(QWidget* parent, const QString& caption, const QIcon& glyph);

    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Enabled() const { return isEnabled(); }
    // The picture to the right of the caption instead of the left.
    void SetGlyphRight();

    // Where the picture and the caption are drawn while the button is up.
    QRect GlyphRect() const;
    QRect CaptionRect() const;

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
