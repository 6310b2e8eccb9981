/*
 * Checks that the marks of one Quranic dhikr survive from the shipped text to the rendered PDF
 * page. The reader's export context is narrowed to that dhikr and resolved to a document, which is
 * then tested three ways: as shaped text, as a page image and as PDF bytes. The image is compared
 * with a second rendering of the same document without marks, so marks lost while drawing are
 * noticed even if the shaped text still holds them.
 */
#include "app/test_support/assembled_app.h"

#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Used both to count marks and to strip them, so the two always agree on what a mark is.
const QRegularExpression kMarks(QStringLiteral("[\\x{064B}-\\x{065F}\\x{0670}\\x{06D6}-\\x{06ED}]"));

// Takes a copy and strips the text and, where present, its runs; leaving marks in either would
// spoil the bare page used for comparison.
AdhkarReaderPdfEntry withoutMarks(AdhkarReaderPdfEntry entry) {
    entry.text.remove(kMarks);
    if (entry.runs)
        for (AdhkarTextRun& run : *entry.runs) run.text.remove(kMarks);
    return entry;
}

// Samples every second pixel both ways, so a 100 by 100 image gives 2500 samples. Both images must
// have the same size, as the bounds come from the first alone.
int inkDifference(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
}

}  // namespace

// The morning adhkar's Ayat al-Kursi as its PDF page prints it: every
// harakah and Quranic mark of the shipped text reaches the page, set in
// the face that draws them; the page without them differs visibly.
TEST(AdhkarPdfMarksApp, AyatAlKursiKeepsItsMarksOnThePdfPage) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(app.router().push(QStringLiteral("/adhkar/v2/category"),
                                  QVariantMap{{QStringLiteral("categoryId"), QStringLiteral("cat_sabah")},
                                              {QStringLiteral("title"), QStringLiteral("أذكار الصباح")}}));
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
            reader = page ? page->reader() : nullptr;
            return reader && !reader->exportContext().entries.isEmpty();
        },
        8000));
    AdhkarReaderPdfExportContext context = reader->exportContext();
    const QString kursi = QStringLiteral("الحي القيوم");
    int at = -1;
    // Marks are stripped from a copy, leaving the context's text whole, and the loop ends at the
    // first match.
    for (int i = 0; i < context.entries.size() && at < 0; ++i)
        if (QString(context.entries[i].text).remove(kMarks).contains(kursi)) at = i;
    ASSERT_GE(at, 0) << "no Ayat al-Kursi among the morning adhkar";
    // Changes only this copy of the context: the `current` scope resolves to the dhikr found,
    // while the reader stays where it is.
    context.currentIndex = at;
    const AdhkarReaderPdfDocument document =
        awaitTask(resolveAdhkarPdfDocument(context, AdhkarReaderPdfScope::current));
    ASSERT_EQ(document.entries.size(), 1);
    const AdhkarReaderPdfEntry& entry = document.entries.first();
    const int marks = int(entry.text.count(kMarks));
    // Without this floor, a text that had already lost its marks would pass the count below.
    ASSERT_GT(marks, 100) << "the shipped text carries its marks";

    // What is set on the page keeps every mark, in the Quran face for the
    // passage and in the prose face around it.
    QString printed;
    if (entry.runs) {
        for (const AdhkarTextRun& run : *entry.runs)
            printed += run.isQuran ? shapeQuranicForPdf(run.text) : shapeArabicForPdf(run.text);
    } else {
        printed = shapeArabicForPdf(entry.text);
    }
    // Shaping may drop U+06ED but no other mark: with 120 marks, 2 of them U+06ED, at least 118
    // must remain. The count comes first because the next check strips `printed` in place.
    EXPECT_GE(int(printed.count(kMarks)), marks - int(entry.text.count(QChar(0x06ED))));
    EXPECT_TRUE(printed.remove(kMarks).contains(kursi)) << printed.left(200).toStdString();

    ensureExportFontsLoaded();
    const AdhkarPdfPages pages(document, adhkarPdfDateText(), QImage());
    ASSERT_GE(pages.count(), 1);
    const QImage page = pages.render(0);
    AdhkarReaderPdfDocument bare = document;
    bare.entries.first() = withoutMarks(entry);
    const QImage stripped = AdhkarPdfPages(bare, adhkarPdfDateText(), QImage()).render(0);
    // The threshold is in samples, so 2000 stands for roughly 8000 pixels. Letters that shift when
    // the marks go count as well.
    EXPECT_GT(inkDifference(page, stripped), 2000) << "the marks leave no ink on the page";
    kept_renders::keep(page, QStringLiteral("h127"), QStringLiteral("pdf_ayat_al_kursi"));

    // The file itself: one page of it, as the share sheet hands it on.
    const QByteArray pdf = awaitTask(generateAdhkarReaderPdfBytes(document));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    if (kept_renders::enabled()) {
        QFile out(QDir(kept_renders::folder(QStringLiteral("h127"))).filePath(QStringLiteral("pdf_ayat_al_kursi.pdf")));
        if (out.open(QIODevice::WriteOnly)) out.write(pdf);
    }
}
