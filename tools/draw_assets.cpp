// Writes, from the drawings that the program uses at start-up (platform/pictures.cpp), the
// icon file that is installed for the desktop's menu and the picture's raw pixels
// (quorvel.rgb: 230 x 185 pixels, rows from the top, 3 bytes a pixel in the order red,
// green, blue) and the glyphs' pixels (glyphs.argb), which the build puts into the
// program for a device pixel ratio of 1;
// with --preview it also writes the picture, the icon and every glyph at the ratios
// given, to look at them.
// Built only on request, and run from the repository root:
//   cmake --build build --target draw_assets
//   build/tools/draw_assets assets [--preview DIR 1 2 ...]

#include "platform/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The icon in its 16 colours, as an indexed image.
QImage IndexedIcon()
{
    const QImage drawn = pictures::DrawIcon(1).convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            colours.insert(drawn.pixel(x, y));
    if (colours.size() > 16)
        std::fprintf(stderr, "icon: %d colours, more than 16\n", int(colours.size()));
    // In a fixed order, so that the same drawing gives the same file.
    QList<QRgb> table(colours.begin(), colours.end());
    std::sort(table.begin(), table.end());
    return drawn.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// The picture's pixels with nothing around them, as the build embeds them.
bool SaveRaw(const QImage& picture, const QString& path)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const qsizetype row = qsizetype(rgb.width()) * 3;
    for (int y = 0; ok && y < rgb.height(); ++y)
        ok = file.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), row) == row;
    if (ok && file.flush())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Every glyph at a ratio of 1, normal then disabled, in the order of pictures::TGlyph:
// 16 x 16 premultiplied pixels, rows from the top, 4 bytes a pixel in the order alpha,
// red, green, blue, as the build embeds them.
bool SaveGlyphs(const QString& path)
{
    QByteArray bytes;
    for (int g = 0; g < pictures::GlyphCount; ++g)
        for (const bool disabled : {false, true}) {
            const QImage glyph = pictures::DrawGlyph(pictures::TGlyph(g), disabled, 1);
            for (int y = 0; y < glyph.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
                for (int x = 0; x < glyph.width(); ++x)
                    for (const int shift : {24, 16, 8, 0})
                        bytes.append(char((row[x] >> shift) & 0xff));
            }
        }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool Preview(const QDir& dir, qreal ratio)
{
    const char* names[] = {"arrow_right", "arrow_left", "bulb", "bin", "red_arrow", "book", "door"};
    const QString suffix = QStringLiteral("@%1x.png").arg(ratio);
    bool ok = Save(pictures::DrawPicture(ratio), dir.filePath(QStringLiteral("picture") + suffix));
    ok = Save(pictures::DrawIcon(ratio), dir.filePath(QStringLiteral("icon") + suffix)) && ok;
    for (int g = 0; g < int(std::size(names)); ++g)
        for (const bool disabled : {false, true}) {
            const QString name = QLatin1String(names[g]) + (disabled ? QStringLiteral("_disabled") : QString());
            ok = Save(pictures::DrawGlyph(pictures::TGlyph(g), disabled, ratio), dir.filePath(name + suffix)) && ok;
        }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--preview DIR RATIO...]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = Save(IndexedIcon(), out.filePath(QStringLiteral("icon.png")));
    ok = SaveRaw(pictures::DrawPicture(1), out.filePath(QStringLiteral("quorvel.rgb"))) && ok;
    ok = SaveGlyphs(out.filePath(QStringLiteral("glyphs.argb"))) && ok;
    if (argc > 3 && std::strcmp(argv[2], "--preview") == 0) {
        const QDir dir(QString::fromLocal8Bit(argv[3]));
        if (!dir.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "cannot create %s\n", argv[3]);
            return 1;
        }
        for (int k = 4; k < argc; ++k)
            ok = Preview(dir, std::atof(argv[k])) && ok;
    }
    return ok ? 0 : 1;
}
