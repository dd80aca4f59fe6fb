// Draws Quorvel's bitmaps (splash, window icon, button glyphs) into the given directory.
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/draw_assets.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_assets && /tmp/draw_assets assets

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QString>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

using Grid = std::array<const char *, 16>;

const QColor kNavy(28, 58, 120);

bool save(const QImage &img, const QString &path, int quality = -1)
{
    if (img.save(path, nullptr, quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// ---------------------------------------------------------------- splash

void drawStation(QPainter &p, int x, int y)
{
    // monitor
    p.setPen(QPen(QColor(60, 64, 72), 1));
    p.setBrush(QColor(214, 218, 224));
    p.drawRoundedRect(QRectF(x + 4.5, y + 0.5, 22, 17), 2, 2);
    QLinearGradient screen(x, y + 3, x, y + 15);
    screen.setColorAt(0, QColor(120, 180, 235));
    screen.setColorAt(1, QColor(40, 90, 170));
    p.setPen(QPen(QColor(40, 44, 52), 1));
    p.setBrush(screen);
    p.drawRect(QRectF(x + 7.5, y + 3.5, 16, 11));
    // a few lines of "text" on the screen
    p.setPen(QPen(QColor(220, 236, 250), 1));
    p.drawLine(QPointF(x + 9.5, y + 6.5), QPointF(x + 18.5, y + 6.5));
    p.drawLine(QPointF(x + 9.5, y + 9.5), QPointF(x + 21.5, y + 9.5));
    p.drawLine(QPointF(x + 9.5, y + 12.5), QPointF(x + 15.5, y + 12.5));
    // stand
    p.setPen(QPen(QColor(60, 64, 72), 1));
    p.setBrush(QColor(170, 174, 182));
    p.drawRect(QRectF(x + 12.5, y + 17.5, 6, 2));
    // desktop case under the monitor
    p.setBrush(QColor(226, 228, 232));
    p.drawRoundedRect(QRectF(x + 0.5, y + 19.5, 30, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(120, 124, 132), 1));
    p.drawLine(QPointF(x + 3.5, y + 22.5), QPointF(x + 13.5, y + 22.5)); // floppy slot
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 190, 70));
    p.drawEllipse(QPointF(x + 25.5, y + 24.5), 1.3, 1.3); // power lamp
}

void drawTerminator(QPainter &p, qreal x, qreal y, bool left)
{
    QLinearGradient g(0, y - 4, 0, y + 4);
    g.setColorAt(0, QColor(140, 146, 156));
    g.setColorAt(0.5, QColor(220, 224, 230));
    g.setColorAt(1, QColor(90, 96, 106));
    p.setPen(QPen(QColor(50, 54, 62), 1));
    p.setBrush(g);
    // barrel, then a narrower cap
    p.drawRect(QRectF(left ? x - 7 : x, y - 4, 7, 8));
    p.drawRect(QRectF(left ? x - 10 : x + 7, y - 2.5, 3, 5));
}

QImage drawSplash()
{
    QImage img(230, 185, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, 0, 185);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(222, 230, 243));
    p.fillRect(img.rect(), bg);

    // the network: coax bus with terminators, stations on drop lines
    const qreal busY = 58.5;
    const qreal busL = 18, busR = 212;
    const int stations[] = {23, 74, 125, 176};
    p.setPen(QPen(QColor(70, 74, 82), 1.5));
    for (int sx : stations) {
        const qreal cx = sx + 15.5;
        p.drawLine(QPointF(cx, 37), QPointF(cx, busY));
    }
    p.setPen(QPen(QColor(30, 34, 40), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(busL, busY), QPointF(busR, busY));
    p.setPen(QPen(QColor(120, 126, 136), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(busL, busY - 1), QPointF(busR, busY - 1));
    drawTerminator(p, busL, busY, true);
    drawTerminator(p, busR, busY, false);
    for (int sx : stations) {
        const qreal cx = sx + 15.5;
        // T-connector on the bus
        p.setPen(QPen(QColor(50, 54, 62), 1));
        p.setBrush(QColor(200, 204, 210));
        p.drawRect(QRectF(cx - 3, busY - 4.5, 6, 9));
        drawStation(p, sx, 8);
    }

    // title
    QFont title("DejaVu Sans");
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    const QRect titleBox(0, 68, 230, 40);
    p.setPen(QColor(255, 255, 255));
    p.drawText(titleBox.translated(1, 1), Qt::AlignCenter, QStringLiteral("Quorvel"));
    p.setPen(kNavy);
    p.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Quorvel"));

    // accent rule under the title
    p.fillRect(QRect(40, 110, 150, 2), kNavy);

    QFont small("DejaVu Sans");
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(40, 44, 56));
    p.drawText(QRect(8, 116, 214, 40), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Экспертная система проектирования\n"
                              "локальной вычислительной сети"));

    // version on a navy strip along the bottom
    p.fillRect(QRect(0, 163, 230, 22), kNavy);
    QFont ver("DejaVu Sans");
    ver.setPixelSize(11);
    ver.setBold(true);
    p.setFont(ver);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 163, 230, 22), Qt::AlignCenter, QStringLiteral("Версия 1.0"));

    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

// ---------------------------------------------------------------- window icon

// Drawn without antialiasing from a fixed palette, so the result stays within 16 colours.
QImage drawIcon()
{
    const QRgb clear = qRgba(0, 0, 0, 0);
    const QColor body(44, 46, 54), bodyLight(86, 90, 102), bodyDark(20, 21, 26);
    const QColor pin(196, 200, 208), pinLight(240, 242, 246), pinDark(120, 124, 134);
    const QColor dot(150, 154, 166), mark(218, 170, 60);

    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(clear);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // pins: 4 per side, 2 px wide, 4 px long
    for (int i = 0; i < 4; ++i) {
        const int o = 9 + i * 4;
        // top and bottom
        p.fillRect(o, 3, 2, 4, pin);
        p.fillRect(o, 3, 1, 4, pinLight);
        p.fillRect(o, 25, 2, 4, pin);
        p.fillRect(o, 25, 1, 4, pinLight);
        p.fillRect(o + 1, 28, 1, 1, pinDark);
        p.fillRect(o + 1, 3, 1, 1, pinDark);
        // left and right
        p.fillRect(3, o, 4, 2, pin);
        p.fillRect(3, o, 4, 1, pinLight);
        p.fillRect(25, o, 4, 2, pin);
        p.fillRect(25, o, 4, 1, pinLight);
        p.fillRect(3, o + 1, 1, 1, pinDark);
        p.fillRect(28, o + 1, 1, 1, pinDark);
    }

    // body with a bevel
    p.fillRect(7, 7, 18, 18, body);
    p.fillRect(7, 7, 18, 1, bodyLight);
    p.fillRect(7, 7, 1, 18, bodyLight);
    p.fillRect(7, 24, 18, 1, bodyDark);
    p.fillRect(24, 7, 1, 18, bodyDark);

    // orientation dot in the corner
    p.fillRect(10, 9, 2, 4, dot);
    p.fillRect(9, 10, 4, 2, dot);

    // gold die marking
    p.fillRect(13, 13, 6, 6, mark);
    p.fillRect(14, 14, 4, 4, body);
    p.fillRect(15, 15, 2, 2, mark);
    p.end();

    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    QList<QRgb> table(colours.begin(), colours.end());
    if (table.size() > 16)
        std::fprintf(stderr, "icon: %d colours, more than 16\n", int(table.size()));
    return img.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// ---------------------------------------------------------------- glyphs

QRgb paletteColour(char c)
{
    switch (c) {
    case 'k': return qRgb(0, 0, 0);
    case 'd': return qRgb(128, 128, 128);
    case 's': return qRgb(192, 192, 192);
    case 'w': return qRgb(255, 255, 255);
    case 'g': return qRgb(0, 100, 0);
    case 'G': return qRgb(0, 160, 0);
    case 'l': return qRgb(96, 220, 96);
    case 'r': return qRgb(128, 0, 0);
    case 'R': return qRgb(224, 0, 0);
    case 'p': return qRgb(255, 110, 90);
    case 'y': return qRgb(255, 255, 0);
    case 'Y': return qRgb(255, 255, 176);
    case 'o': return qRgb(216, 150, 0);
    case 'B': return qRgb(0, 0, 128);
    case 'b': return qRgb(40, 90, 200);
    case 'n': return qRgb(128, 72, 24);
    case 'N': return qRgb(184, 120, 60);
    case 'f': return qRgb(250, 210, 160);
    default: return qRgba(0, 0, 0, 0);
    }
}

QImage fromGrid(const Grid &g)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        if (std::strlen(g[y]) != 16)
            std::fprintf(stderr, "glyph row %d is %zu wide\n", y, std::strlen(g[y]));
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, paletteColour(g[y][x]));
    }
    return img;
}

// Classic disabled look: dark parts of the glyph become grey, with a white copy
// shifted one pixel down-right peeking out from under them.
QImage disabledOf(const QImage &src)
{
    auto ink = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height())
            return false;
        const QRgb c = src.pixel(x, y);
        return qAlpha(c) > 0 && qGray(c) < 160;
    };
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            if (ink(x, y))
                out.setPixel(x, y, qRgb(128, 128, 128));
            else if (ink(x - 1, y - 1))
                out.setPixel(x, y, qRgb(255, 255, 255));
        }
    return out;
}

const Grid kArrowRight = {
    "................",
    "................",
    "........k.......",
    "........kk......",
    "........klk.....",
    "........kGlk....",
    ".kkkkkkkkGGlk...",
    ".kllllllllGGlk..",
    ".kGGGGGGGGGGGgk.",
    ".kgggggggGGGgk..",
    ".kkkkkkkkGGgk...",
    "........kGgk....",
    "........kgk.....",
    "........kk......",
    "........k.......",
    "................",
};

const Grid kRedArrow = {
    "................",
    "................",
    "................",
    "..........k.....",
    "..........kk....",
    "..........kpk...",
    "..........kRpk..",
    "..kkkkkkkkkRRpk.",
    "..kppppppppRRRRk",
    "..kRRRRRRRRRRrk.",
    "..kkkkkkkkkRrk..",
    "..........krk...",
    "..........kk....",
    "..........k.....",
    "................",
    "................",
};

const Grid kBulb = {
    "......kkkk......",
    "....kkYYYYkk....",
    "...kYYwwYYyyk...",
    "..kYYwYYYYyyyk..",
    "..kYwYYYYyyyyk..",
    "..kYYYYYyyyyok..",
    "..kYYYYyyyyyok..",
    "...kYYyyyyyok...",
    "....kyyyyyok....",
    ".....kyyyok.....",
    ".....kssssk.....",
    ".....kddddk.....",
    ".....kssssk.....",
    ".....kddddk.....",
    "......kkkk......",
    "................",
};

const Grid kBin = {
    "................",
    "......kkkk......",
    "......k..k......",
    ".kkkkkkkkkkkkkk.",
    ".kwsssssssssssk.",
    ".kkkkkkkkkkkkkk.",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kwsdwsdwsdsk..",
    "..kkkkkkkkkkkk..",
    "................",
};

const Grid kBook = {
    "................",
    "................",
    "................",
    ".kkk.......kkk..",
    "kwwwkk...kkwwwk.",
    "kwwwwwkkkwwwwwk.",
    "kwdddwskswdddwk.",
    "kwwwwwskswwwwwk.",
    "kwddwwskswwddwk.",
    "kwwwwwskswwwwwk.",
    "kwdddwskswdddwk.",
    "kwwwwwskswwwwwk.",
    "kkkkwwskswwkkkk.",
    "kbbbkkkkkkkbbbk.",
    ".kkkkkkkkkkkkk..",
    "................",
};

const Grid kDoor = {
    "................",
    ".nnkkkkkkkk.GG..",
    "nNNkYYYYYYkGGGG.",
    "nNNkYYYYYYk.GG..",
    "nNNkYYYYYYk.....",
    "nNNkYYYYYYGGGG..",
    "nNNkYYYYYGGGGGG.",
    "nNNkYYYYGGkGG.GG",
    "nkNkYYYYYYkGG...",
    "nNNkYYYYYYGGGG..",
    "nNNkYYYYYGG.GG..",
    "nNNkYYYYGGk..GG.",
    "nNNkYYYGGYk...GG",
    "nNNkYYGGYYk....G",
    "nNNkYGGYYYk.....",
    ".nnkYYYYYYk.....",
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("glyphs"))) {
        std::fprintf(stderr, "cannot create %s/glyphs\n", argv[1]);
        return 1;
    }

    bool ok = save(drawSplash(), out.filePath(QStringLiteral("quorvel.jpg")), 95);
    ok = save(drawIcon(), out.filePath(QStringLiteral("icon.png"))) && ok;

    const QImage arrowRight = fromGrid(kArrowRight);
    const struct {
        const char *name;
        QImage image;
    } glyphs[] = {
        {"arrow_right", arrowRight},
        {"arrow_left", arrowRight.mirrored(true, false)},
        {"bulb", fromGrid(kBulb)},
        {"bin", fromGrid(kBin)},
        {"red_arrow", fromGrid(kRedArrow)},
        {"book", fromGrid(kBook)},
        {"door", fromGrid(kDoor)},
    };
    for (const auto &g : glyphs) {
        const QString base = QStringLiteral("glyphs/") + QLatin1String(g.name);
        ok = save(g.image, out.filePath(base + QStringLiteral(".png"))) && ok;
        ok = save(disabledOf(g.image), out.filePath(base + QStringLiteral("_disabled.png"))) && ok;
    }
    return ok ? 0 : 1;
}
