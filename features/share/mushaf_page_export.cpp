/*
 * Turns stored page drawings into raster slices and delivers them as PNG files or as one PDF. Both
 * builders walk the range in order, ask the loader for each page's artwork and pass over the pages
 * it cannot give. Each slice, a top and bottom in page fractions, is sized and painted by the same
 * steps for both outputs, which part only at encoding. PNGs are encoded in place, while PDF pages
 * are packed to RGB on worker threads and then written together.
 */
#include "features/share/mushaf_page_export.h"

#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/share/mushaf_card_painter.h"
#include "platform/pdf/image_pdf_writer.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <cmath>

// A page that is absent and one whose reading throws both come back as none, so a single bad page
// costs a batch that page and not the whole export.
QCoro::Task<std::optional<MushafSvgDocument>> loadMushafPageArtwork(int page) {
    try {
        MushafPageSource source;
        const auto markup = co_await source.readBundledMushafPage(page);
        if (!markup) co_return std::nullopt;
        co_return source.readMushafPageDocument(*markup);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[share] page" << page << "not readable:" << e.what();
        co_return std::nullopt;
    }
}

// A literal path keeps its own colour under every palette, with the text ink standing in when it
// carries none.
QColor mushafLayerColour(const MushafSvgPath& path, const MushafInks& inks) {
    if (path.role == MushafLayerRole::literal) return path.literal.value_or(inks.text);
    return reflowColour(path.role, inks);
}

// The width is fixed and the height follows from the aspect and the share of the page kept:
// artwork of 1000 × 1500 cut from 0 to 0.504 is 0.756 times as high as wide. Artwork without width
// gives an empty size, which renderMushafPageImage answers with a null image.
QSize mushafPageImageSize(const MushafSvgDocument& artwork, const MushafExportPage& slice) {
    const double w = artwork.size.width();
    const double h = artwork.size.height();
    if (w <= 0) return {};
    return {kMushafPageImageWidth, int(std::lround(kMushafPageImageWidth * h * (slice.bottom - slice.top) / w))};
}

// An image that fails to decode stays in the list as a null one, because paintMushafPage pairs
// entries with the artwork's images by index.
std::vector<QImage> decodeMushafPageImages(const MushafSvgDocument& artwork) {
    std::vector<QImage> images;
    for (const MushafSvgImage& image : artwork.images) images.push_back(QImage::fromData(image.bytes));
    return images;
}

// The slice is stretched to fill `rect` and the clip hides the rest of the page. `images` must be
// in the order of the artwork's own.
void paintMushafPage(QPainter& p, const QRectF& rect, const MushafSvgDocument& artwork, const MushafExportPage& slice,
                     const MushafInks& inks, const std::vector<QImage>& images) {
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.fillRect(rect, inks.background);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double sx = rect.width() / artwork.size.width();
    const double sliceHeight = (slice.bottom - slice.top) * artwork.size.height();
    const double sy = sliceHeight > 0 ? rect.height() / sliceHeight : 0;
    // Where the artwork's own top edge lands, above `rect` when the slice starts lower. With a
    // height of 1500, a slice from 0.4 to 1 and a rect 900 high at 0, sy is 1 and y0 is -600, so
    // artwork y 600 falls on the rect's top.
    const double y0 = rect.top() - slice.top * artwork.size.height() * sy;
    const auto imagesBefore = [&](int position) {
        for (size_t k = 0; k < artwork.images.size(); ++k) {
            const MushafSvgImage& placed = artwork.images[k];
            if (placed.order != position || k >= images.size() || images[k].isNull()) continue;
            const QRectF& r = placed.rect;
            p.drawImage(QRectF(QPointF(r.left() * sx + rect.left(), r.top() * sy + y0),
                               QPointF(r.right() * sx + rect.left(), r.bottom() * sy + y0)),
                        images[k]);
        }
    };
    const int count = int(artwork.paths.size());
    for (int i = 0; i < count; ++i) {
        // Comes before the paper test, so an image placed just ahead of a skipped paper path is
        // still drawn.
        imagesBefore(i);
        const MushafSvgPath& path = artwork.paths[size_t(i)];
        // The paper comes from the inks, so a dark palette exports dark pages.
        if (artwork.isPaper(path)) continue;
        QPainterPath drawn;
        drawn.setFillRule(path.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        writeSvgPath(path.d, drawn, rect.left(), y0, sx, sy);
        p.fillPath(drawn, mushafLayerColour(path, inks));
    }
    // Images whose order equals the path count lie on top of all paths, and the loop never reaches
    // that position.
    imagesBefore(count);
    p.restore();
}

QImage renderMushafPageImage(const MushafSvgDocument& artwork, const MushafInks& inks, const MushafExportPage& slice) {
    const QSize size = mushafPageImageSize(artwork, slice);
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(inks.background);
    const std::vector<QImage> images = decodeMushafPageImages(artwork);
    QPainter painter(&image);
    paintMushafPage(painter, QRectF(QPointF(0, 0), QSizeF(size)), artwork, slice, inks, images);
    painter.end();
    return image;
}

// An empty slice yields a null image, so it throws just as a failed encoding does.
QByteArray renderMushafPagePng(const MushafSvgDocument& artwork, const MushafInks& inks,
                               const MushafExportPage& slice) {
    const QImage image = renderMushafPageImage(artwork, inks, slice);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) throw StateError(QStringLiteral("the page would not encode"));
    return bytes;
}

void checkMushafExportRange(const MushafExportRange& range) {
    if (range.pages.size() > size_t(kMushafExportMaxPages))
        throw MushafExportRangeError(QStringLiteral("range"), qint64(range.pages.size()));
}

// The first pixel's colour is taken as the paper and alpha is dropped. With paper 0xFB in all
// channels, a pixel of 0xFB stays, while one of 0xFA becomes 0xF0. Sizes that do not fit the
// buffer give empty bytes.
QByteArray packMushafPdfPage(const QByteArray& rgba, int width, int height) {
    const qsizetype pixels = qsizetype(width) * height;
    if (width <= 0 || height <= 0 || rgba.size() < pixels * 4) return {};
    const auto* in = reinterpret_cast<const uchar*>(rgba.constData());
    const uchar r0 = in[0], g0 = in[1], b0 = in[2];
    QByteArray rgb(pixels * 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(rgb.data());
    for (qsizetype i = 0; i < pixels; ++i) {
        const uchar r = in[4 * i], g = in[4 * i + 1], b = in[4 * i + 2];
        // The paper stays exact; ink drops to 16 levels, which deflates far
        // better and does not show at print sizes.
        const bool paper = r == r0 && g == g0 && b == b0;
        out[3 * i] = paper ? r : uchar(r & 0xF0);
        out[3 * i + 1] = paper ? g : uchar(g & 0xF0);
        out[3 * i + 2] = paper ? b : uchar(b & 0xF0);
    }
    return deflateUpFilteredRows(rgb, width, height);
}

QByteArray writeMushafPdf(const std::vector<MushafPdfPageSource>& pages, const QString& title) {
    ImagePdfWriter writer(title, QStringLiteral("Sabelune"));
    for (const MushafPdfPageSource& source : pages) {
        // PDF units per pixel. A half page has half the pixels and half the height, so k equals
        // that of a whole page: a cut page gets shorter, but its print keeps its scale.
        const double k = kMushafPdfPageHeight * (source.page.bottom - source.page.top) / source.height;
        writer.addPixelPage(QSizeF(source.width * k, source.height * k), QSize(source.width, source.height),
                            source.bytes);
    }
    return writer.toBytes();
}

// Parameters are taken by value so that they outlive the suspensions. Each page is packed before
// the next is loaded, which keeps one page of raw pixels in memory at a time.
QCoro::Task<QByteArray> buildMushafPdf(MushafInks inks, MushafExportRange range, MushafArtworkLoader loader) {
    checkMushafExportRange(range);
    std::vector<MushafPdfPageSource> sources;
    for (const MushafExportPage& page : range.pages) {
        const std::optional<MushafSvgDocument> artwork = co_await loader(page.page);
        if (!artwork) continue;
        // This format fixes the byte order packMushafPdfPage reads, and four bytes a pixel leave
        // no padding between rows.
        QImage image = renderMushafPageImage(*artwork, inks, page).convertToFormat(QImage::Format_RGBA8888);
        if (image.isNull()) continue;
        const int w = image.width();
        const int h = image.height();
        QByteArray rgba(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // `rgba` holds its own copy, so the image is freed before the wait.
        image = QImage();
        // Futures are awaited from variables: GCC 12 mishandles awaited
        // temporaries.
        QFuture<QByteArray> packing =
            QtConcurrent::run([rgba = std::move(rgba), w, h] { return packMushafPdfPage(rgba, w, h); });
        QByteArray packed = co_await packing;
        sources.push_back({page, std::move(packed), w, h});
    }
    const QString title = range.label;
    QFuture<QByteArray> writing =
        QtConcurrent::run([sources = std::move(sources), title] { return writeMushafPdf(sources, title); });
    QByteArray pdf = co_await writing;
    co_return pdf;
}

// Progress gives the page's place in the range, not the number of images made: with the second of
// three pages unreadable, the calls are (1, 3) and (3, 3). An encoding failure ends the whole run
// with its exception.
QCoro::Task<std::vector<QByteArray>> buildMushafPageImages(MushafInks inks, MushafExportRange range,
                                                           std::function<void(int, int)> onProgress,
                                                           MushafArtworkLoader loader) {
    std::vector<QByteArray> pngs;
    const int total = int(range.pages.size());
    for (int i = 0; i < total; ++i) {
        const MushafExportPage& page = range.pages[size_t(i)];
        const std::optional<MushafSvgDocument> artwork = co_await loader(page.page);
        if (!artwork) continue;
        pngs.push_back(renderMushafPagePng(*artwork, inks, page));
        if (onProgress) onProgress(i + 1, total);
    }
    co_return pngs;
}
