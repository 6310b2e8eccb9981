#pragma once

#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct MushafPageMarkup {
    QString markup;
};

// Page drawings are gzip when they begin with 1F 8B (and are longer than
// that), Brotli otherwise, whatever the file is called. Throws
// CompressionError for damaged data.
QByteArray inflatePageBytes(const QByteArray& bytes);

// Strict UTF-8; MushafPageTextError for anything else.
QString pageTextOf(const QByteArray& utf8);

class MushafPageTextError : public AppError {
public:
    using AppError::AppError;
};

// The installed page drawings, one compressed SVG per page in the
// application's asset bundle (wherever the bundle is rooted at the time of
// the read).
class MushafPageSource {
public:
    // "assets/images/mushaf_libya/pages_svgz/007.svgz"
    static QString assetPath(int page);
    // The folder above, as an asset name.
    static QString folder();
    // Whether any page drawing is installed at all.
    bool installed() const;

    // Reads, inflates and decodes one page. A page that is not installed (or
    // cannot be read) gives none and says so once; damaged data throws the
    // decoder's error.
    QCoro::Task<std::optional<MushafPageMarkup>> readBundledMushafPage(int page) const;
    std::optional<MushafSvgDocument> readMushafPageDocument(const MushafPageMarkup& markup) const;
};
