// Renders an SVG picture into a square PNG: the shipped icons are drawn as
// SVG in the source tree and rasterised at build time.
//
//   render_svg_icon <in.svg> <out.png> <side in pixels>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // No window is ever shown; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool sideOk = false;
    const int side = args.size() == 4 ? args[3].toInt(&sideOk) : 0;
    if (!sideOk || side <= 0 || side > 4096) {
        std::fprintf(stderr, "usage: render_svg_icon <in.svg> <out.png> <side>\n");
        return 2;
    }
    QSvgRenderer renderer(args[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_svg_icon: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    // Written beside the target and moved into place only when complete.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "render_svg_icon: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
