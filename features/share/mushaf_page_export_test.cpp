/*
 * Checks the page export from single pixels up to whole PDFs and image sets, without reading
 * installed pages. page() builds a small drawing of known rectangles, and loaderOf() hands it out
 * through the exporters' loader parameter while counting requests. The tests then compare sizes,
 * pixels, packed bytes, PDF objects and progress reports with values worked out from that drawing.
 */
#include "features/share/mushaf_page_export.h"

#include "features/share/test_support/share_fixture.h"
#include "testing/await_task.h"
#include "testing/parsed_pdf.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using share_fixture::rectPath;
using testing_pdf::ParsedPdf;
using testing_support::awaitTask;

// A 1000 × 1500 page: its paper, a text band at the top, a gold band in the
// lower half and an embedded picture before the first path and after the last.
MushafSvgDocument page() {
    MushafSvgDocument doc;
    doc.size = QSizeF(1000, 1500);
    doc.paths.push_back(rectPath(MushafLayerRole::background, QRectF(0, 0, 1000, 1500)));
    doc.paths.push_back(rectPath(MushafLayerRole::text, QRectF(100, 100, 800, 100)));
    doc.paths.push_back(rectPath(MushafLayerRole::gold, QRectF(100, 1000, 800, 100)));
    // A real PNG encoded in memory, so image decoding is exercised too; both pictures share these
    // bytes.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    doc.images.push_back({QRectF(0, 1400, 100, 100), bytes, 0});
    doc.images.push_back({QRectF(900, 1400, 100, 100), bytes, 3});
    // The second path covers where the first image sits: drawn after it.
    doc.paths[2].d += QStringLiteral(" M0 1400 H50 V1500 H0 Z");
    return doc;
}

// The counter belongs to the caller and must outlive the loader. It goes up before the page 13
// check, so a failed read counts as a load.
MushafArtworkLoader loaderOf(int* loads) {
    return [loads](int number) -> QCoro::Task<std::optional<MushafSvgDocument>> {
        ++*loads;
        if (number == 13) co_return std::nullopt;  // unreadable page
        co_return page();
    };
}

}  // namespace

TEST(MushafPageExportTest, SliceSizesFollowThePageAndPaperComesFromTheInks) {
    const MushafSvgDocument doc = page();
    // The width is fixed at 1200, so the full height is 1200 × 1500 / 1000 = 1800, and half the
    // page gives 900.
    EXPECT_EQ(mushafPageImageSize(doc, {1, 0, 1}), QSize(1200, 1800));
    EXPECT_EQ(mushafPageImageSize(doc, {1, 0.5, 1}), QSize(1200, 900));

    const MushafInks dark = share_fixture::inks(true);
    const QImage whole = renderMushafPageImage(doc, dark, {1, 0, 1});
    // Pixels are page units times 1.2: (600, 180) is page point (500, 150), inside the text band,
    // and (600, 1260) is (500, 1050), inside the gold one.
    EXPECT_EQ(QColor(whole.pixel(600, 20)), dark.background);
    EXPECT_EQ(QColor(whole.pixel(600, 180)), dark.text);
    EXPECT_EQ(QColor(whole.pixel(600, 1260)), dark.gold);
    // Image at position 0 lies under the gold path; the one after all paths
    // stays on top.
    EXPECT_EQ(QColor(whole.pixel(30, 1750)), dark.gold);
    // Pixel x 90 is page x 75, beyond the 50-wide gold patch but still on the 100-wide picture, so
    // red shows.
    EXPECT_EQ(QColor(whole.pixel(90, 1750)), QColor(Qt::red));
    EXPECT_EQ(QColor(whole.pixel(1150, 1750)), QColor(Qt::red));

    const QImage lower = renderMushafPageImage(doc, dark, {1, 0.5, 1});
    // The slice starts 900 pixels down the whole image, so the same gold spot moves up by 900 and
    // the text band falls outside.
    EXPECT_EQ(QColor(lower.pixel(600, 1260 - 900)), dark.gold);
    EXPECT_EQ(share_fixture::countColour(lower, dark.text), 0);
}

TEST(MushafPageExportTest, LayerColoursFollowTheRoles) {
    const MushafInks inks = share_fixture::inks();
    MushafSvgPath path;
    path.role = MushafLayerRole::literal;
    EXPECT_EQ(mushafLayerColour(path, inks), inks.text);
    path.literal = QColor(0x123456);
    EXPECT_EQ(mushafLayerColour(path, inks), QColor(0x123456));
    // The literal colour is still set here, yet the role decides and the text ink wins.
    path.role = MushafLayerRole::rule;
    EXPECT_EQ(mushafLayerColour(path, inks), inks.text);
    path.role = MushafLayerRole::ornament;
    EXPECT_EQ(mushafLayerColour(path, inks), inks.ornament);
}

TEST(MushafPageExportTest, PackingKeepsThePaperExactAndCutsInkToSixteenLevels) {
    // Paper, the same paper but transparent, and an ink pixel.
    const QByteArray rgba("\xF7\xF3\xE8\xFF"
                          "\xF7\xF3\xE8\x00"
                          "\x12\x34\x56\xFF",
                          12);
    const QByteArray packed = packMushafPdfPage(rgba, 3, 1);
    // One row is a predictor byte plus 3 pixels × 3 channels; alpha is not stored. Ink 12 34 56
    // loses its low four bits and becomes 10 30 50.
    const QByteArray rows = testing_pdf::inflate(packed, 1 + 9);
    // Byte 2 is PNG's Up predictor. The first row has nothing above it, so the plain values
    // remain.
    EXPECT_EQ(rows, QByteArray("\x02\xF7\xF3\xE8\xF7\xF3\xE8\x10\x30\x50", 10));
}

TEST(MushafPageExportTest, SurahPdfPagesAreA4TallAndUnreadablePagesAreLeftOut) {
    int loads = 0;
    MushafExportRange range{{{12, 0, 1}, {13, 0, 1}, {14, 0.5, 1}}, QStringLiteral("الكهف")};
    const ParsedPdf pdf(awaitTask(buildMushafPdf(share_fixture::inks(), range, loaderOf(&loads)), 30000));
    EXPECT_EQ(loads, 3);
    ASSERT_EQ(pdf.pageIds().size(), 2);
    // The width is 841.89 × 1000 / 1500 = 561.26. The half slice keeps that width and halves the
    // height.
    EXPECT_TRUE(pdf.object(pdf.pageIds()[0]).contains("/MediaBox [0 0 561.2598 841.8898]"))
        << pdf.object(pdf.pageIds()[0]).constData();
    EXPECT_TRUE(pdf.object(pdf.pageIds()[1]).contains("/MediaBox [0 0 561.2598 420.9449]"))
        << pdf.object(pdf.pageIds()[1]).constData();
    EXPECT_EQ(pdf.infoText("/Title"), QStringLiteral("الكهف"));

    std::vector<std::pair<int, int>> progress;
    const auto pngs = awaitTask(buildMushafPageImages(
                                    share_fixture::inks(), range,
                                    [&](int done, int total) {
                                        progress.push_back({done, total});
                                    },
                                    loaderOf(&loads)),
                                30000);
    ASSERT_EQ(pngs.size(), 2u);
    EXPECT_EQ(QImage::fromData(pngs[1]).size(), QSize(1200, 900));
    // The first number is the position in the range, not the count of images: page 13 yields no
    // report, so 2 is skipped.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {3, 3}}));
}

TEST(MushafPageExportTest, MoreThanEightyPagesFailBeforeAnyPageIsRead) {
    MushafExportRange range;
    for (int p = 1; p <= 80; ++p) range.pages.push_back({p, 0, 1});
    EXPECT_NO_THROW(checkMushafExportRange(range));
    range.pages.push_back({81, 0, 1});
    int loads = 0;
    try {
        awaitTask(buildMushafPdf(share_fixture::inks(), range, loaderOf(&loads)));
        FAIL() << "81 pages were accepted";
    } catch (const MushafExportRangeError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("an export is one surah at most"));
        EXPECT_EQ(e.name, QStringLiteral("range"));
        EXPECT_EQ(e.value, 81);
    }
    EXPECT_EQ(loads, 0);
}
