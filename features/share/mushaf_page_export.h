#pragma once

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "platform/base/errors.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// One page of an export and the slice of it kept (fractions of the page
// height, 0 at the top edge).
struct MushafExportPage {
    int page = 0;
    double top = 0;
    double bottom = 1;
};

struct MushafExportRange {
    std::vector<MushafExportPage> pages;
    QString label;
    bool isEmpty() const { return pages.empty(); }
};

// An export larger than one surah can be: it names the argument and value.
class MushafExportRangeError : public AppError {
public:
    MushafExportRangeError(QString name, qint64 value)
        : AppError(QStringLiteral("an export is one surah at most")), name(std::move(name)), value(value) {}
    QString name;
    qint64 value;
};

inline constexpr int kMushafExportMaxPages = 80;
inline constexpr int kMushafPageImageWidth = 1200;
// An A4 sheet's height in points: a whole page is this tall.
inline constexpr double kMushafPdfPageHeight = 841.8897637795275;

using MushafArtworkLoader = std::function<QCoro::Task<std::optional<MushafSvgDocument>>(int page)>;

// The page's drawing from the installed pages; none when it cannot be read.
QCoro::Task<std::optional<MushafSvgDocument>> loadMushafPageArtwork(int page);

QColor mushafLayerColour(const MushafSvgPath& path, const MushafInks& inks);
// 1200 wide; the height follows the slice's share of the page.
QSize mushafPageImageSize(const MushafSvgDocument& artwork, const MushafExportPage& slice);
// Each embedded image decoded, or a null image where decoding failed.
std::vector<QImage> decodeMushafPageImages(const MushafSvgDocument& artwork);
void paintMushafPage(QPainter& painter, const QRectF& rect, const MushafSvgDocument& artwork,
                     const MushafExportPage& slice, const MushafInks& inks, const std::vector<QImage>& images);
QImage renderMushafPageImage(const MushafSvgDocument& artwork, const MushafInks& inks, const MushafExportPage& slice);
// Throws StateError when the image would not encode.
QByteArray renderMushafPagePng(const MushafSvgDocument& artwork, const MushafInks& inks, const MushafExportPage& slice);

// Throws MushafExportRangeError for more than 80 pages.
void checkMushafExportRange(const MushafExportRange& range);

// Packed page: pixels equal to the paper (the top-left pixel) kept exact,
// every other pixel reduced to 16 levels a channel, as predicted deflated
// RGB rows.
QByteArray packMushafPdfPage(const QByteArray& rgba, int width, int height);

struct MushafPdfPageSource {
    MushafExportPage page;
    QByteArray bytes;
    int width = 0;
    int height = 0;
};
QByteArray writeMushafPdf(const std::vector<MushafPdfPageSource>& pages, const QString& title);

// The range's pages in one PDF, a page that cannot be read left out.
QCoro::Task<QByteArray> buildMushafPdf(MushafInks inks, MushafExportRange range,
                                       MushafArtworkLoader loader = loadMushafPageArtwork);
// One PNG per readable page; `onProgress(done, total)` after each page.
QCoro::Task<std::vector<QByteArray>> buildMushafPageImages(MushafInks inks, MushafExportRange range,
                                                           std::function<void(int, int)> onProgress = {},
                                                           MushafArtworkLoader loader = loadMushafPageArtwork);
