#include "pictures.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <vector>

namespace pictures {

namespace {

const QColor Navy(28, 58, 120);
const QColor Ink(0, 0, 0);

// A transparent image of a logical size at a device pixel ratio.
QImage Canvas(QSize logical, qreal ratio)
{
    QImage image(QSize(std::lround(logical.width() * ratio), std::lround(logical.height() * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    return image;
}

// The largest device pixel ratio of the screens, at which the pictures are drawn.
qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The picture: a bus network with its stations, the name, the subtitle and the version.

void DrawStation(QPainter& p, int x, int y)
{
    // The monitor with a few lines of text on its screen.
    p.setPen(QPen(QColor(60, 64, 72), 1));
    p.setBrush(QColor(214, 218, 224));
    p.drawRoundedRect(QRectF(x + 4.5, y + 0.5, 22, 17), 2, 2);
    QLinearGradient screen(x, y + 3, x, y + 15);
    screen.setColorAt(0, QColor(120, 180, 235));
    screen.setColorAt(1, QColor(40, 90, 170));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.setBrush(screen);
    p.drawRect(QRectF(x + 7.5, y + 3.5, 16, 11));
    p.setPen(QPen(QColor(220, 236, 250), 1));
    p.drawLine(QPointF(x + 9.5, y + 6.5), QPointF(x + 18.5, y + 6.5));
    p.drawLine(QPointF(x + 9.5, y + 9.5), QPointF(x + 21.5, y + 9.5));
    p.drawLine(QPointF(x + 9.5, y + 12.5), QPointF(x + 15.5, y + 12.5));
    // Its stand, and the desktop case under it with a floppy slot and a power lamp.
    p.setPen(QPen(QColor(60, 64, 72), 1));
    p.setBrush(QColor(170, 174, 182));
    p.drawRect(QRectF(x + 12.5, y + 17.5, 6, 2));
    p.setBrush(QColor(226, 228, 232));
    p.drawRoundedRect(QRectF(x + 0.5, y + 19.5, 30, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(120, 124, 132), 1));
    p.drawLine(QPointF(x + 3.5, y + 22.5), QPointF(x + 13.5, y + 22.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 190, 70));
    p.drawEllipse(QPointF(x + 25.5, y + 24.5), 1.3, 1.3);
}

void DrawTerminator(QPainter& p, qreal x, qreal y, bool left)
{
    QLinearGradient metal(0, y - 4, 0, y + 4);
    metal.setColorAt(0, QColor(140, 146, 156));
    metal.setColorAt(0.5, QColor(220, 224, 230));
    metal.setColorAt(1, QColor(90, 96, 106));
    p.setPen(QPen(QColor(50, 54, 62), 1));
    p.setBrush(metal);
    // The barrel, then a narrower cap.
    p.drawRect(QRectF(left ? x - 7 : x, y - 4, 7, 8));
    p.drawRect(QRectF(left ? x - 10 : x + 7, y - 2.5, 3, 5));
}

void PaintPicture(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect all(QPoint(0, 0), PictureSize);

    QLinearGradient background(0, 0, 0, all.height());
    background.setColorAt(0, QColor(255, 255, 255));
    background.setColorAt(1, QColor(222, 230, 243));
    p.fillRect(all, background);

    // The coax bus with its terminators, and the stations on their drop lines.
    const qreal busY = 58.5;
    const qreal busLeft = 18;
    const qreal busRight = 212;
    const int stations[] = {23, 74, 125, 176};
    p.setPen(QPen(QColor(70, 74, 82), 1.5));
    for (const int x : stations)
        p.drawLine(QPointF(x + 15.5, 37), QPointF(x + 15.5, busY));
    p.setPen(QPen(QColor(30, 34, 40), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(busLeft, busY), QPointF(busRight, busY));
    p.setPen(QPen(QColor(120, 126, 136), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(busLeft, busY - 1), QPointF(busRight, busY - 1));
    DrawTerminator(p, busLeft, busY, true);
    DrawTerminator(p, busRight, busY, false);
    for (const int x : stations) {
        // The T-connector on the bus.
        p.setPen(QPen(QColor(50, 54, 62), 1));
        p.setBrush(QColor(200, 204, 210));
        p.drawRect(QRectF(x + 15.5 - 3, busY - 4.5, 6, 9));
        DrawStation(p, x, 8);
    }

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    const QRect titleBox(0, 68, all.width(), 40);
    p.setPen(QColor(255, 255, 255));
    p.drawText(titleBox.translated(1, 1), Qt::AlignCenter, QStringLiteral("Quorvel"));
    p.setPen(Navy);
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Quorvel"));
    p.fillRect(QRect(40, 110, 150, 2), Navy);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(40, 44, 56));
    p.drawText(QRect(8, 116, 214, 40), Qt::AlignHCenter | Qt::AlignTop,
        QStringLiteral("Экспертная система проектирования\nлокальной вычислительной сети"));

    // The version on a navy strip along the bottom, and a navy border.
    p.fillRect(QRect(0, 163, all.width(), 22), Navy);
    QFont version(QStringLiteral("DejaVu Sans"));
    version.setPixelSize(11);
    version.setBold(true);
    p.setFont(version);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 163, all.width(), 22), Qt::AlignCenter, QStringLiteral("Версия 1.0"));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Navy, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, all.width() - 1, all.height() - 1));
}

// The icon: a microchip of rectangles on whole pixels, without antialiasing, so that it
// keeps to 16 colours and its edges stay sharp at every whole ratio.
void PaintIcon(QPainter& p)
{
    const QColor body(44, 46, 54), bodyLight(86, 90, 102), bodyDark(20, 21, 26);
    const QColor pin(196, 200, 208), pinLight(240, 242, 246), pinDark(120, 124, 134);
    const QColor dot(150, 154, 166), mark(218, 170, 60);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Four pins on each side, 2 pixels wide and 4 long.
    for (int i = 0; i < 4; ++i) {
        const int o = 9 + i * 4;
        p.fillRect(o, 3, 2, 4, pin);
        p.fillRect(o, 3, 1, 4, pinLight);
        p.fillRect(o, 25, 2, 4, pin);
        p.fillRect(o, 25, 1, 4, pinLight);
        p.fillRect(o + 1, 28, 1, 1, pinDark);
        p.fillRect(o + 1, 3, 1, 1, pinDark);
        p.fillRect(3, o, 4, 2, pin);
        p.fillRect(3, o, 4, 1, pinLight);
        p.fillRect(25, o, 4, 2, pin);
        p.fillRect(25, o, 4, 1, pinLight);
        p.fillRect(3, o + 1, 1, 1, pinDark);
        p.fillRect(28, o + 1, 1, 1, pinDark);
    }
    // The body with a bevel, the orientation dot and the gold die marking.
    p.fillRect(7, 7, 18, 18, body);
    p.fillRect(7, 7, 18, 1, bodyLight);
    p.fillRect(7, 7, 1, 18, bodyLight);
    p.fillRect(7, 24, 18, 1, bodyDark);
    p.fillRect(24, 7, 1, 18, bodyDark);
    p.fillRect(10, 9, 2, 4, dot);
    p.fillRect(9, 10, 4, 2, dot);
    p.fillRect(13, 13, 6, 6, mark);
    p.fillRect(14, 14, 4, 4, body);
    p.fillRect(15, 15, 2, 2, mark);
}

// The glyphs, in a 16 x 16 box; outlines lie on half pixels so that a 1-pixel line
// covers whole pixels at every whole ratio.

QPen Outline()
{
    return QPen(Ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

QLinearGradient Shade(qreal top, qreal bottom, const QColor& light, const QColor& middle, const QColor& dark)
{
    QLinearGradient shade(0, top, 0, bottom);
    shade.setColorAt(0, light);
    shade.setColorAt(0.45, middle);
    shade.setColorAt(1, dark);
    return shade;
}

// An arrow pointing right: a shaft and a head; the caller mirrors it for left.
void PaintArrow(QPainter& p, const QPolygonF& shape, const QLinearGradient& fill)
{
    p.setPen(Outline());
    p.setBrush(fill);
    p.drawPolygon(shape);
}

void PaintGreenArrow(QPainter& p)
{
    const QPolygonF shape{{1.5, 6.5}, {8.5, 6.5}, {8.5, 2.5}, {14.5, 8.5}, {8.5, 14.5}, {8.5, 10.5}, {1.5, 10.5}};
    PaintArrow(p, shape, Shade(3, 14, QColor(96, 220, 96), QColor(0, 160, 0), QColor(0, 100, 0)));
}

void PaintRedArrow(QPainter& p)
{
    const QPolygonF shape{{2.5, 7.5}, {10.5, 7.5}, {10.5, 3.5}, {15, 9}, {10.5, 14.5}, {10.5, 10.5}, {2.5, 10.5}};
    PaintArrow(p, shape, Shade(4, 14, QColor(255, 110, 90), QColor(224, 0, 0), QColor(128, 0, 0)));
}

void PaintBulb(QPainter& p)
{
    // The glass: most of a circle, narrowing to the base.
    const QRectF circle(2.5, 0.5, 11, 10);
    QPainterPath glass;
    glass.moveTo(5.5, 10.5);
    glass.arcTo(circle, 240, -300);
    glass.lineTo(10.5, 10.5);
    glass.closeSubpath();
    QLinearGradient light(4, 1, 11, 10);
    light.setColorAt(0, QColor(255, 255, 255));
    light.setColorAt(0.2, QColor(255, 255, 176));
    light.setColorAt(0.6, QColor(255, 255, 0));
    light.setColorAt(1, QColor(216, 150, 0));
    p.setPen(Outline());
    p.setBrush(light);
    p.drawPath(glass);
    // The screw base in alternating light and dark threads, and its tip.
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(6, 11 + i, 4, 1), i % 2 ? QColor(128, 128, 128) : QColor(192, 192, 192));
    p.drawLine(QPointF(5.5, 10.5), QPointF(5.5, 14.5));
    p.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 14.5));
    p.drawLine(QPointF(6.5, 15), QPointF(9.5, 15));
}

void PaintBin(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(Qt::NoBrush);
    // The handle, the lid and the ribbed body.
    p.drawRect(QRectF(6.5, 1.5, 3, 2));
    p.setBrush(Shade(3, 6, QColor(255, 255, 255), QColor(192, 192, 192), QColor(150, 150, 150)));
    p.drawRect(QRectF(1.5, 3.5, 13, 2));
    p.fillRect(QRectF(3, 6, 10, 8), QColor(192, 192, 192));
    for (const qreal x : {3.0, 6.0, 9.0})
        p.fillRect(QRectF(x, 6, 1, 8), QColor(255, 255, 255));
    for (const qreal x : {5.0, 8.0, 11.0})
        p.fillRect(QRectF(x, 6, 1, 8), QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 5.5, 11, 9));
}

void PaintBook(QPainter& p)
{
    p.setPen(Outline());
    // The blue cover under the pages.
    p.setBrush(QColor(40, 90, 200));
    p.drawRoundedRect(QRectF(0.5, 11.5, 14, 3), 1, 1);
    // Two pages curving up from the spine, with lines of text.
    QPainterPath left;
    left.moveTo(7.5, 5.5);
    left.cubicTo(6, 3.8, 2.5, 3.2, 0.5, 4.5);
    left.lineTo(0.5, 12.5);
    left.cubicTo(2.5, 11.5, 6, 12, 7.5, 13.5);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(7.5, 5.5);
    right.cubicTo(9, 3.8, 12.5, 3.2, 14.5, 4.5);
    right.lineTo(14.5, 12.5);
    right.cubicTo(12.5, 11.5, 9, 12, 7.5, 13.5);
    right.closeSubpath();
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::SolidLine, Qt::FlatCap));
    for (const qreal y : {7.0, 9.0, 11.0}) {
        p.drawLine(QPointF(2, y), QPointF(6, y));
        p.drawLine(QPointF(9, y), QPointF(13, y));
    }
}

void PaintDoor(QPainter& p)
{
    // The open door on its frame, and the lit doorway.
    p.setPen(QPen(QColor(128, 72, 24), 1));
    p.setBrush(QColor(184, 120, 60));
    p.drawRect(QRectF(0.5, 1.5, 3, 14));
    p.setPen(Outline());
    p.setBrush(QColor(255, 255, 176));
    p.drawRect(QRectF(3.5, 1.5, 7, 14));
    // A green figure stepping out of it to the right.
    const QColor green(0, 160, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawEllipse(QPointF(12.5, 3), 1.6, 1.6);
    p.setPen(QPen(green, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(11.8, 5.5), QPointF(10, 9.5));
    p.drawPolyline(QPolygonF{{8, 8}, {11, 6.2}, {14.5, 8.5}});
    p.drawPolyline(QPolygonF{{10, 9.5}, {7.5, 12}, {6.5, 14.5}});
    p.drawPolyline(QPolygonF{{10, 9.5}, {12.5, 11.5}, {14.5, 14.5}});
}

void PaintGlyph(QPainter& p, TGlyph glyph)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case TGlyph::ArrowRight:
        PaintGreenArrow(p);
        break;
    case TGlyph::ArrowLeft:
        p.translate(GlyphSize.width(), 0);
        p.scale(-1, 1);
        PaintGreenArrow(p);
        break;
    case TGlyph::Bulb:
        PaintBulb(p);
        break;
    case TGlyph::Bin:
        PaintBin(p);
        break;
    case TGlyph::RedArrow:
        PaintRedArrow(p);
        break;
    case TGlyph::Book:
        PaintBook(p);
        break;
    case TGlyph::Door:
        PaintDoor(p);
        break;
    }
}

// The disabled look of a glyph: its dark parts in grey, over a white copy of them one
// logical pixel down and to the right.
QImage Disabled(const QImage& normal)
{
    const int shift = std::max(1, int(std::lround(normal.devicePixelRatio())));
    auto inkAlpha = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= normal.width() || y >= normal.height())
            return 0;
        const QRgb c = normal.pixel(x, y);
        return qGray(c) < 160 ? qAlpha(c) : 0;
    };
    QImage out(normal.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(normal.devicePixelRatio());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (const int a = inkAlpha(x, y))
                out.setPixel(x, y, qPremultiply(qRgba(128, 128, 128, a)));
            else if (const int b = inkAlpha(x - shift, y - shift))
                out.setPixel(x, y, qPremultiply(qRgba(255, 255, 255, b)));
        }
    return out;
}

} // namespace

QImage DrawPicture(qreal ratio)
{
    QImage image = Canvas(PictureSize, ratio);
    QPainter painter(&image);
    PaintPicture(painter);
    return image;
}

QImage DrawIcon(qreal ratio)
{
    QImage image = Canvas(IconSize, ratio);
    QPainter painter(&image);
    PaintIcon(painter);
    return image;
}

QImage DrawGlyph(TGlyph glyph, bool disabled, qreal ratio)
{
    QImage image = Canvas(GlyphSize, ratio);
    {
        QPainter painter(&image);
        PaintGlyph(painter, glyph);
    }
    return disabled ? Disabled(image) : image;
}

// The picture at a ratio of 1, drawn by tools/draw_assets.cpp and put into the program
// by the build (cmake/embed_picture.cmake), one 0xffRRGGBB word a pixel.
extern const std::uint32_t PicturePixels[];

QPixmap Picture()
{
    // At the natural size the pixels that the build put into the program are shown as
    // they lie, with no decoding and no drawing (which would need two more faces of the
    // font system); at any other ratio the picture is drawn.
    static const QPixmap picture = ScreenRatio() == 1
        ? QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(PicturePixels), PictureSize.width(),
              PictureSize.height(), PictureSize.width() * 4, QImage::Format_RGB32))
        : QPixmap::fromImage(DrawPicture(ScreenRatio()));
    return picture;
}

// The glyphs at a ratio of 1, drawn by tools/draw_assets.cpp and put into the program by
// the build (cmake/embed_picture.cmake), 16 x 16 premultiplied 0xAARRGGBB words each,
// normal then disabled, in the order of TGlyph.
extern const std::uint32_t GlyphPixels[];

QImage HeldGlyph(TGlyph glyph, bool disabled)
{
    const int pixels = GlyphSize.width() * GlyphSize.height();
    const std::uint32_t* first = GlyphPixels + (int(glyph) * 2 + (disabled ? 1 : 0)) * pixels;
    return QImage(reinterpret_cast<const uchar*>(first), GlyphSize.width(), GlyphSize.height(),
        GlyphSize.width() * 4, QImage::Format_ARGB32_Premultiplied);
}

QIcon ApplicationIcon()
{
    static const QIcon icon = [] {
        QIcon drawn;
        drawn.addPixmap(QPixmap::fromImage(DrawIcon(1)));
        if (const qreal ratio = ScreenRatio(); ratio != 1)
            drawn.addPixmap(QPixmap::fromImage(DrawIcon(ratio)));
        return drawn;
    }();
    return icon;
}

namespace {

// Makes a glyph when it is first shown, at the ratio of the screen it is shown on, and
// keeps each: a window that is created but not yet shown costs nothing.
class TGlyphEngine final : public QIconEngine {
public:
    explicit TGlyphEngine(TGlyph glyph)
        : Which(glyph)
    {
    }
    QIconEngine* clone() const override { return new TGlyphEngine(Which); }
    QSize actualSize(const QSize& /*size*/, QIcon::Mode /*mode*/, QIcon::State /*state*/) override { return GlyphSize; }
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override { return {GlyphSize}; }
    // Asked for device pixels: a size of 32 is the glyph at a ratio of 2.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, std::max(1.0, qreal(size.width()) / GlyphSize.width()));
    }
    QPixmap scaledPixmap(const QSize& /*size*/, QIcon::Mode mode, QIcon::State /*state*/, qreal scale) override
    {
        const bool disabled = mode == QIcon::Disabled;
        for (const TDrawn& d : Drawn)
            if (d.Disabled == disabled && d.Ratio == scale)
                return d.Pixmap;
        Drawn.push_back({disabled, scale,
            QPixmap::fromImage(scale == 1 ? HeldGlyph(Which, disabled) : DrawGlyph(Which, disabled, scale))});
        return Drawn.back().Pixmap;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
        painter->drawPixmap(rect.topLeft(), scaledPixmap(rect.size(), mode, state, ratio));
    }

private:
    struct TDrawn {
        bool Disabled;
        qreal Ratio;
        QPixmap Pixmap;
    };
    TGlyph Which;
    std::vector<TDrawn> Drawn;
};

} // namespace

QIcon Glyph(TGlyph glyph)
{
    static QHash<int, QIcon> made;
    QIcon& icon = made[int(glyph)];
    if (icon.isNull())
        icon = QIcon(new TGlyphEngine(glyph));
    return icon;
}

} // namespace pictures
