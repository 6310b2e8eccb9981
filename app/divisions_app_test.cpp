// The print's divisions in the assembled program, on the shipped pages and
// the shipped thumn list: the cue of a settled page where a quarter of a hizb opens, and
// the card a long press on its medallion in the revealed frame opens.

#include "app/test_support/assembled_app.h"
#include "features/quran_base/reader_settings.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_reader_app.h"

#include "core/l10n/numerals.h"
#include "core/services/settings_controller.h"
#include "data/quran/thumun_repository.h"
#include "features/quran/cards/card_sheets.h"
#include "features/quran/reader/page_division_cue.h"
#include "testing/await_task.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QuranController& quran() { return Registry::instance().find<QuranController>(); }

// A thumn that opens a quarter of a hizb inside a surah, away from the
// first pages, with the page its opening ayah stands on. The quarters are
// what the cue announces; the other eighths open silently.
std::optional<std::pair<ThumunModel, ThumnOpeningLocation>> quarterInsideASurah() {
    auto& thumuns = Registry::instance().find<ThumunRepository>();
    awaitTask(thumuns.init(), 10000);
    for (const ThumunModel& t : thumuns.allThumuns()) {
        if (t.id < 20 || t.id % 8 != 3 || t.name.trimmed().isEmpty()) continue;
        const std::optional<ThumnOpeningLocation> at = awaitTask(quran().resolveThumnOpeningLocation(t), 10000);
        if (at && at->ayah > 1) return std::pair{t, *at};
    }
    return std::nullopt;
}

// A point of the page's body over the medallion of that index, if any.
std::optional<QPoint> pointOver(MushafPage* page, int index) {
    QWidget* body = page->body();
    for (int y = 0; y < body->height(); y += 3)
        for (int x = 0; x < body->width(); x += 3)
            if (page->medallionAt(QPointF(x, y)) == index) return QPoint(x, y);
    return std::nullopt;
}

TEST(DivisionsApp, APageWhereAQuarterOpensIsCuedAndItsMedallionOpensTheThumnCard) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.settings<ReaderSettings>().setReaderDivisionCue(true);
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    const auto found = quarterInsideASurah();
    ASSERT_TRUE(found) << "the shipped list has thumns that open inside a surah";
    const auto& [thumn, at] = *found;
    SCOPED_TRACE("thumn " + std::to_string(thumn.id) + " on page " + std::to_string(at.page));

    // Settled there from elsewhere, the page is cued for the division.
    awaitTask(reader->jumpToPage(at.page + 4));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000));
    awaitTask(reader->jumpToPage(at.page));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->pageCue.value() && reader->pageCue.value()->page == at.page; }, 6000));
    bool cued = false;
    for (const PageCueEvent& e : reader->pageCue.value()->events)
        cued = cued || (e.kind == PageCueKind::division && e.surah == at.surah && e.ayah == at.ayah &&
                        e.label == QStringLiteral("ربع الحزب ") + formatNumerals(QString::number(thumn.hizb)));
    EXPECT_TRUE(cued) << "a division cue at " << at.surah << ":" << at.ayah;
    AssembledApp::settleForShot(200);
    app.keep(QStringLiteral("divisions"), QStringLiteral("division_cue_light_ar_1440"));

    // The frame revealed, a long press on the thumn's medallion opens its
    // card: the thumn's opening words and its hizb's eight divisions.
    MushafPage* page = readyMushafPage(reader, at.page);
    ASSERT_TRUE(page);
    reader->fullPage().animateTo(true);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->fullPage().value() == 1 && !reader->fullPage().isAnimating(); }, 5000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return page->medallions() && !page->medallions()->empty(); }, 8000))
        << "the printed frame's medallions are placed";
    std::optional<int> index;
    for (size_t i = 0; i < page->medallions()->size(); ++i)
        if ((*page->medallions())[i].thumn == thumn.id) index = int(i);
    ASSERT_TRUE(index) << "the page has the thumn's medallion";
    const std::optional<QPoint> point = pointOver(page, *index);
    ASSERT_TRUE(point);
    QTest::mousePress(page->body(), Qt::LeftButton, {}, *point);
    ThumnCardBody* card = nullptr;
    const bool opened = AssembledApp::waitFor(
        [&] { return (card = app.window().findChild<ThumnCardBody*>()) && card->isVisible(); }, 4000);
    QTest::mouseRelease(page->body(), Qt::LeftButton, {}, *point);
    ASSERT_TRUE(opened);
    EXPECT_EQ(card->data().mark.thumn, thumn.id);
    EXPECT_EQ(card->data().mark.hizb, thumn.hizb);
    EXPECT_EQ(card->data().title, thumn.name);
    EXPECT_EQ(card->data().juz, thumn.juz);
    int divisions = 0;
    for (const auto& d : card->data().divisions) divisions += d.has_value();
    EXPECT_EQ(divisions, 8);
    AssembledApp::settleForShot(600);
    app.keep(QStringLiteral("divisions"), QStringLiteral("medallion_card_light_ar_1440"));
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<ThumnCardBody*>(); }, 3000));
}

}  // namespace
