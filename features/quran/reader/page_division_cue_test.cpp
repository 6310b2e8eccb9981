#include "features/quran/reader/page_division_cue.h"
#include "features/quran/reader/page_settle_debouncer.h"
#include "features/quran/reader/reader_layout_mode.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

ThumunModel thumn(int id, int juz, int surah, int ayah) {
    ThumunModel t;
    t.id = id;
    t.hizb = (id - 1) / 8 + 1;
    t.juz = juz;
    t.openingAyah = ThumunAyahRef{surah, ayah};
    return t;
}

TEST(PageDivisionCueTest, LabelsFollowTheThumnsPlaceInItsHizb) {
    struct Case {
        int id;
        bool juzStarts;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {9, false, QStringLiteral("الحزب 2")},
        {17, true, QStringLiteral("الجزء 2، الحزب 3")},
        {11, false, QStringLiteral("ربع الحزب 2")},
        {13, false, QStringLiteral("نصف الحزب 2")},
        {15, false, QStringLiteral("ثلاثة أرباع الحزب 2")},
        {10, false, std::nullopt},
        {12, true, std::nullopt},
        {16, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(divisionCueLabel(thumn(c.id, 2, 2, 1), c.juzStarts), c.label);
    }
}

TEST(PageDivisionCueTest, EventsListProstrationsFirstAndOnlyWhatStartsInView) {
    // Thumn 1 opens the first juz; 9 opens hizb 2 inside it; 17 opens juz 2.
    const QList<ThumunModel> thumuns{thumn(1, 1, 1, 1), thumn(9, 1, 2, 75), thumn(17, 2, 2, 142), thumn(19, 2, 2, 158)};
    const QSet<AyahKey> sajda{{7, 206}, {2, 100}};
    const QSet<AyahKey> starting{{1, 1}, {2, 142}, {2, 100}, {2, 158}};

    const QList<PageCueEvent> both = pageCueEvents(true, true, sajda, starting, thumuns);
    ASSERT_EQ(both.size(), 4);
    EXPECT_EQ(both[0], (PageCueEvent{PageCueKind::sajda, QStringLiteral("سجدة"), 2, 100}));
    EXPECT_EQ(both[1].label, QStringLiteral("الجزء 1، الحزب 1")) << "the first thumn starts a juz";
    EXPECT_EQ(both[2].label, QStringLiteral("الجزء 2، الحزب 3"));
    EXPECT_EQ(both[3].label, QStringLiteral("ربع الحزب 3"));

    EXPECT_EQ(pageCueEvents(false, true, sajda, starting, thumuns).size(), 1);
    EXPECT_EQ(pageCueEvents(true, false, sajda, starting, thumuns).size(), 3);
    EXPECT_TRUE(pageCueEvents(false, false, sajda, starting, thumuns).isEmpty());
    EXPECT_TRUE(pageCueEvents(true, true, sajda, {{2, 76}}, thumuns).isEmpty()) << "an ayah that only continues here";
}

TEST(PageDivisionCueTest, PagesInViewAndPrecacheOrder) {
    EXPECT_EQ(pagesInView(40, false), (QSet<int>{40}));
    EXPECT_EQ(pagesInViewSorted(40, true), (QList<int>{39, 40}));
    EXPECT_EQ(pagesInViewSorted(41, true), (QList<int>{41, 42}));
    EXPECT_EQ(mushafPrecacheOrder(1, 2), (QList<int>{1, 2, 0, 3, -1}));
    EXPECT_EQ(mushafPrecacheOrder(7, 0), (QList<int>{7}));
}

TEST(ReaderLayoutModeTest, TheSpreadNeedsATabletWindowWideEnoughForTwoPages) {
    struct Case {
        QSize window;
        bool chrome;
        bool spread;
    };
    const Case cases[] = {
        {{1440, 900}, true, true},   {{1440, 900}, false, true}, {{900, 900}, true, false},  {{480, 860}, true, false},
        {{1200, 590}, false, false}, {{1024, 768}, true, true},  {{800, 1280}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width()) + "x" + std::to_string(c.window.height()));
        EXPECT_EQ(readerSpreadFits(QSizeF(c.window), {}, c.chrome), c.spread);
    }
    EXPECT_EQ(chooseReaderLayout(true, false, true), ReaderLayoutMode::continuous);
    EXPECT_EQ(chooseReaderLayout(false, true, true), ReaderLayoutMode::continuous);
    EXPECT_EQ(chooseReaderLayout(false, false, true), ReaderLayoutMode::spread);
    EXPECT_EQ(chooseReaderLayout(false, false, false), ReaderLayoutMode::single);
    EXPECT_EQ(readerLeafOf(1), 0);
    EXPECT_EQ(readerLeafOf(100), 49);
    EXPECT_EQ(readerLeafOf(99), 49);
    EXPECT_EQ(readerLastLeaf(604), 301);
}

TEST(PageSettleDebouncerTest, ABurstSettlesItsLastPageAndDisposeRecordsWhatWaits) {
    QList<int> settled;
    PageSettleDebouncer debouncer([&](int page) { settled.append(page); });
    for (int p = 10; p <= 15; ++p) debouncer.notePage(p);
    EXPECT_TRUE(settled.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !settled.isEmpty(); }, 3000));
    EXPECT_EQ(settled, QList<int>{15});

    debouncer.notePage(16);
    debouncer.flush();
    debouncer.flush();
    EXPECT_EQ(settled, (QList<int>{15, 16})) << "a flush settles once";

    debouncer.notePage(17);
    debouncer.dispose();
    EXPECT_EQ(settled, (QList<int>{15, 16, 17}));
    debouncer.notePage(18);
    QTest::qWait(PageSettleDebouncer::kDelayMs + 100);
    EXPECT_EQ(settled, (QList<int>{15, 16, 17})) << "nothing is noted after dispose";
}

}  // namespace
