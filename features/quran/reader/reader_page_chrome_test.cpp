/*
 * Checks the reader's page chrome by its visible results: the printed foot, the texts for the
 * surah chip and the prayer time, and the pill that draws the chip. The foot cases depend on the
 * registered labels: the same setPage call gives plain text before they load and glyphs
 * afterwards. They then read the foot's state back or click on it. The pill is painted into an
 * image, where ink in the outermost columns would show a text cut by its box.
 */
#include "features/quran/reader/reader_page_chrome.h"

#include "core/services/appearance_settings.h"
#include "core/services/registry.h"

#include "features/quran_base/view/labels/print_label_view.h"
#include "features/quran_base/view/labels/test_support/registered_labels.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ReaderPrintedPageFootTest, TheNumberIsInThePrintsDigitsOnlyWhenEveryDigitHasOne) {
    RegisteredLabels registered;
    ReaderPrintedPageFoot foot;
    foot.resize(390, 24);
    foot.setPage(70, 390, 1, Qt::black, true);
    EXPECT_FALSE(foot.plateInGlyphs()) << "before the labels arrive";
    EXPECT_FALSE(foot.hizbShown());

    // The foot is not expected to pick up the labels by itself: setPage runs again for each case
    // below, page 70 included.
    registered.load();
    struct Case {
        int page;
        bool glyphs;
        bool hizb;
    };
    const Case cases[] = {
        {70, true, false},                      // 7 and 0 have glyphs; no hizb listed for page 70
        {7, true, false},  {17, false, false},  // 1 has none: the whole number as text
        {2, false, true},                       // hizb 1 listed and drawn
        {4, false, false},                      // hizb 2 listed but has no glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        foot.setPage(c.page, 390, 1, Qt::black, true);
        EXPECT_EQ(foot.plateInGlyphs(), c.glyphs);
        EXPECT_EQ(foot.hizbShown(), c.hizb);
        EXPECT_EQ(foot.accessibleName(), QStringLiteral("صفحة ") + QString::number(c.page));
        // The glyphs stand at 390 / 3904 of their label size, left to right.
        const auto digits = foot.findChildren<PrintLabelView*>();
        if (c.glyphs) {
            int drawn = 0;
            int lastX = -1;
            for (PrintLabelView* v : digits) {
                // The digits are told from the foot's other labels by their width: a glyph 20
                // units wide comes out at qRound(20 * 390 / 3904) = qRound(1.998) = 2 pixels. With
                // lastX starting at -1, the first digit may stand at x 0.
                if (!v->label() || v->isHidden() || v->geometry().width() != qRound(20 * 390.0 / 3904)) continue;
                EXPECT_GT(v->x(), lastX);
                lastX = v->x();
                ++drawn;
            }
            EXPECT_EQ(drawn, QString::number(c.page).size());
        }
    }

    // Without the plate (a search cursor on a single page) nothing is in glyphs.
    foot.setPage(70, 390, 1, Qt::black, false);
    EXPECT_FALSE(foot.plateInGlyphs());
}

TEST(ReaderPrintedPageFootTest, ATapOnThePlateOrTheHizbMarkOpensItsTab) {
    RegisteredLabels registered;
    registered.load();
    ReaderPrintedPageFoot foot;
    foot.resize(390, 24);
    foot.setPage(2, 390, 1, Qt::black, true);
    int plate = 0;
    int hizb = 0;
    foot.onPlateTap = [&] { ++plate; };
    foot.onHizbTap = [&] { ++hizb; };
    // The middle of the 390 pixel width. Page 2 has its number as text, so this also covers a
    // plate without glyphs.
    QTest::mouseClick(&foot, Qt::LeftButton, {}, QPoint(195, 18));
    EXPECT_EQ(plate, 1);
    // Ends the test if no mark is drawn, since the next click would have nothing to hit.
    ASSERT_TRUE(foot.hizbShown());
    QTest::mouseClick(&foot, Qt::LeftButton, {}, QPoint(385, 4));
    EXPECT_EQ(hizb, 1);
    QTest::mouseClick(&foot, Qt::LeftButton, {}, QPoint(60, 18));
    EXPECT_EQ(plate + hizb, 2) << "the blank stretch between them takes no tap";
}

TEST(ReaderPageChromeTextTest, TheSurahChipAndThePrayerTimeFallback) {
    // No name gives no chip at all, rather than the prefix word standing alone.
    EXPECT_EQ(readerSurahChipText(QString()), QString());
    EXPECT_EQ(readerSurahChipText(QStringLiteral("البقرة")), QStringLiteral("سورة البقرة"));
    EXPECT_EQ(readerPrayerFallbackTime(std::nullopt), QString());
    EXPECT_EQ(readerPrayerFallbackTime(QDateTime(QDate(2026, 3, 6), QTime(4, 7), Qt::UTC)), QStringLiteral("04:07"));
    EXPECT_EQ(readerPrayerFallbackTime(QDateTime(QDate(2026, 3, 6), QTime(19, 45), Qt::UTC)), QStringLiteral("19:45"));
    {
        // The 12-hour dial chosen for the prayer table leaves the fallback on 24 hours.
        auto appearance = std::make_shared<AppearanceSettings>();
        appearance->use24HourFormat.set(false);
        Registry::instance().put(appearance);
        EXPECT_EQ(readerPrayerFallbackTime(QDateTime(QDate(2026, 3, 6), QTime(19, 45), Qt::UTC)),
                  QStringLiteral("19:45"));
        // The registry outlives this test, so the setting is taken out again. EXPECT_EQ does not
        // leave the test when it fails, so this line is still reached.
        Registry::instance().remove<AppearanceSettings>(true);
    }

    ReaderChromePill empty;
    empty.setContent(QString(), Qt::black, 2, std::nullopt);
    EXPECT_TRUE(empty.isHidden()) << "an empty text draws nothing even with a surah";
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
}

TEST(ReaderChromePillTest, ANarrowBoxScalesTheChipDownInsteadOfCuttingItsEnds) {
    ReaderChromePill pill;
    pill.setContent(QStringLiteral("سورة البقرة"), Qt::black);
    const int natural = pill.sizeHint().width();
    // Keeps the half width tested below at 20 pixels or more, enough columns for the ink count to
    // mean something.
    ASSERT_GT(natural, 40);
    // Whether any pixel of a column carries ink.
    auto inked = [](const QImage& image, int x) {
        // Alpha must pass 40 of 255, so faint smoothing beside a letter does not count as ink.
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 40) return true;
        return false;
    };
    for (const int width : {natural, natural / 2}) {
        SCOPED_TRACE(width);
        pill.resize(width, 24);
        pill.fitWidth(width);
        EXPECT_EQ(pill.sizeHint().width(), natural) << "the hint stays the natural size";
        QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty render flags leave out the window background and child widgets, so the ink comes
        // from the pill's own painting.
        pill.render(&image, {}, {}, QWidget::RenderFlags());
        EXPECT_FALSE(inked(image, 0));
        EXPECT_FALSE(inked(image, width - 1));
        int columns = 0;
        for (int x = 0; x < width; ++x) columns += inked(image, x) ? 1 : 0;
        // Blank edges would also result from drawing nothing, so over a third of the columns must
        // carry ink: more than 30 of 90, say.
        EXPECT_GT(columns, width / 3) << "the name is still drawn";
    }
    pill.fitWidth(natural * 2);
    EXPECT_EQ(pill.fitScale(), 1.0) << "never grown";
}

}  // namespace
