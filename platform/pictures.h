#pragma once
// The program's pictures, drawn by code at start-up rather than decoded from files: the
// picture of the splash window and the About box, the application icon and the
// two-state button glyphs. Each is drawn in its own logical size at the screen's device
// pixel ratio, so it stays sharp at any scale. tools/draw_assets.cpp writes, from the
// same drawings, the icon file installed for the desktop's menu and the picture's pixels
// that the program holds for a ratio of 1.

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace pictures {

constexpr QSize PictureSize(230, 185);
constexpr QSize IconSize(32, 32);
constexpr QSize GlyphSize(16, 16);

enum class TGlyph { ArrowRight, ArrowLeft, Bulb, Bin, RedArrow, Book, Door };
constexpr int GlyphCount = 7;
static_assert(int(TGlyph::Door) + 1 == GlyphCount, "GlyphCount counts every glyph");

// The picture shown by the splash window and the About box, made once: the pixels held
// in the program at a ratio of 1, drawn at any other.
QPixmap Picture();
// The application icon: a microchip in 16 colours.
QIcon ApplicationIcon();
// A button's glyph with its own image for the disabled state, each made when first
// shown, at the ratio it is shown at, and kept: at a ratio of 1 from the pixels held in
// the program, at any other drawn.
QIcon Glyph(TGlyph glyph);
// The glyph as the program holds it for a ratio of 1.
QImage HeldGlyph(TGlyph glyph, bool disabled);

// Single drawings in device pixels at a device pixel ratio (the ratio is set on the
// image, so its logical size is the picture's).
QImage DrawPicture(qreal ratio);
QImage DrawIcon(qreal ratio);
QImage DrawGlyph(TGlyph glyph, bool disabled, qreal ratio);

} // namespace pictures
