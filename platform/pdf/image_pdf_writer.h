#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A line of text over a page's picture: where the picture shows it (in the
// picture's pixels) and its characters in reading order.
struct PdfTextLine {
    QRectF box;
    QString text;
};

// A PDF document whose pages each hold one picture, and over it, where the
// caller gives them, invisible lines of text that a reader can select, find
// and copy: the picture is what is seen, the text is what is read. The text
// is set in a font that is only named (nothing is drawn with it), whose
// character codes are the text's own UTF-16 units and map back to them.
// The document information carries a title and an author (the toolkit's own
// PDF writer cannot set an author).
//
// A page is either JPEG bytes passed through as they are, or an image whose
// samples are Flate-compressed: a palette image (QImage::Format_Indexed8, up
// to 256 colours) is stored with an indexed colour space, anything else as
// 8-bit RGB (alpha is dropped onto white).
class ImagePdfWriter {
public:
    ImagePdfWriter(QString title, QString author);

    // The picture covers the page (scaled to cover and centred; a picture
    // of the page's proportions fills it exactly).
    void addImagePage(const QSizeF& pagePoints, const QImage& image, QList<PdfTextLine> text = {});
    // Throws StateError when the bytes are not a baseline or progressive
    // JPEG whose size can be read.
    void addJpegPage(const QSizeF& pagePoints, const QByteArray& jpeg);

    // A palette page: `pixels` indices into `palette` (up to 256 colours) in
    // the run-length code of a RunLengthDecode filter, then deflated (see
    // deflateRunLengthSamples); the stream goes into the file as it is.
    void addRunLengthPalettePage(const QSizeF& pagePoints, QSize pixels, const QList<QRgb>& palette,
                                 const QByteArray& deflatedRuns, QList<PdfTextLine> text = {});

    // A page of `pixels` 8-bit RGB samples whose rows were each led by a
    // PNG "Up" filter byte and then deflated (see deflateUpFilteredRows);
    // the stream goes into the file as it is and the picture fills the page.
    void addPixelPage(const QSizeF& pagePoints, QSize pixels, const QByteArray& deflatedRows);

    int pageCount() const { return static_cast<int>(m_pages.size()); }

    // The whole file. Throws StateError when there is no page.
    QByteArray toBytes() const;

private:
    struct Page {
        QSizeF points;
        int width = 0;
        int height = 0;
        QByteArray filter;       // "/DCTDecode", "/FlateDecode" or a chain of them
        QByteArray colourSpace;  // "/DeviceRGB" or an indexed array
        QByteArray data;
        bool upPredicted = false;
        QList<PdfTextLine> text;
    };
    QString m_title;
    QString m_author;
    QList<Page> m_pages;
};

// Tightly packed RGB rows, each led by the PNG "Up" filter byte (2) and
// holding its difference to the row above, compressed as a zlib stream at
// level 6: what a Flate image stream with predictor 12 decodes.
QByteArray deflateUpFilteredRows(const QByteArray& rgb, int width, int height);

// Run-length coded palette samples (as a RunLengthDecode filter reads them)
// compressed as a zlib stream at level 1, once they are checked to decode
// to exactly the picture's samples, each an index below `colours`. Throws
// StateError otherwise.
QByteArray deflateRunLengthSamples(const QByteArray& runs, QSize pixels, int colours);

// The size of a JPEG from its frame header, or an empty size.
QSize jpegPixelSize(const QByteArray& jpeg);
