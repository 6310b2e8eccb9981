#pragma once

#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "platform/pdf/image_pdf_writer.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// A document's pages, drawn one at a time onto 1080 x 1350 canvases: cards
// stacked in the area y 56..1216 (or one large card for a single dhikr),
// and a footer with the program's name, icon and the date.
class AdhkarPdfPages {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1350;

    struct Card {
        int entryIndex = 0;
        qreal y = 0;
        qreal height = 0;
        qreal bodySize = 0;
        std::optional<int> number;
    };

    // Lays the whole document out (measuring only; nothing is drawn yet).
    // The export fonts must be loaded first (ensureExportFontsLoaded).
    AdhkarPdfPages(AdhkarReaderPdfDocument document, QString dateText, QImage icon);
    ~AdhkarPdfPages();

    int count() const { return int(m_pages.size()); }
    const QList<Card>& cards(int page) const { return m_pages.at(page); }
    // The page's canvas, opaque RGB; `lines`, when given, gathers every line
    // of text drawn, where it is drawn and in reading order.
    QImage render(int page, QList<PdfTextLine>* lines = nullptr) const;
    // The same drawn over `canvas`, whose memory is kept when it is already
    // a page's canvas. A canvas this document drew a page on last, unchanged
    // since, keeps what every page has alike (the margins, the footer and
    // the band): only the stack of cards is drawn again.
    void render(int page, QImage& canvas, QList<PdfTextLine>* lines = nullptr) const;

    struct Prepared;
    struct Footer;

private:
    // Whether the page was drawn keeping the canvas's shared parts; false
    // (nothing kept) when something reached past the stack's area.
    bool renderOver(int page, QImage& canvas, QList<PdfTextLine>* lines, bool keepShared) const;

    AdhkarReaderPdfDocument m_document;
    std::vector<Prepared> m_prepared;  // one per entry
    QString m_date;
    QImage m_icon;
    QList<QList<Card>> m_pages;
    std::unique_ptr<Footer> m_footer;
    // The canvases (by cache key) whose shared parts this document drew and
    // that nothing wrote to since; render() is called on one thread.
    mutable QList<qint64> m_sharedDrawn;
};

// Registers the two export families once per process; a failure is thrown
// (StateError) and tried again at the next call.
void ensureExportFontsLoaded();

// The font families the pages are set in.
QString adhkarPdfProseFamily();
QString adhkarPdfQuranFamily();

// The footer date: today in the current locale as "yyyy/MM/dd".
QString adhkarPdfDateText();
// A card's number in its badge, in the digits the user chose.
QString adhkarPdfCardNumberText(int number);

// The PDF file: every page drawn in turn, reduced to 48 colours on a worker
// while the next is drawn, and placed on a 576 x 720 pt page with its text
// over it; the document's title and "Sabelune" as author.
QCoro::Task<QByteArray> generateAdhkarReaderPdfBytes(AdhkarReaderPdfDocument document);
