#include "app/test_support/assembled_app.h"

#include "core/khatma/khatma_planner.h"
#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_repository.h"
#include "features/khatma/khatma_labels.h"
#include "platform/base/clock.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// A reading plan made in the running program: the mushaf index built from
// the shipped Quran text, thirty days of whole surahs planned over it, the
// plan stored through the registry's store, read back by a store built
// afresh, and a ward credited by turning its pages.
TEST(KhatmaAppTest, APlanOverTheShippedTextIsStoredReopenedAndCredited) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(Registry::instance().isRegistered<KhatmaRepository>());
    // The prayer-time planning at start-up plans the reading reminders too,
    // which reads the plans: none yet.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return app.logged(QStringLiteral("[KhatmaNotificationScheduler] scheduled 0 reminders")); }, 8000));

    QuranRepository& quran = Registry::instance().find<QuranRepository>();
    QList<KhatmaAyah> ayahs;
    QList<int> pages, weights;
    for (int surah = 1; surah <= 114; ++surah)
        for (const VerseModel& v : *awaitTask(quran.getVersesBySurah(surah))) {
            ayahs.append({v.surahNum, v.ayahNum});
            pages.append(v.kfgqpcPage.value_or(0));
            weights.append(KhatmaAyahIndex::letterWeight(v.textAr));
        }
    ASSERT_EQ(ayahs.size(), 6214);
    const KhatmaAyahIndex index(ayahs, pages, {}, weights);

    const QList<int> starts = planWards(index, 30, 0, index.size() - 1, KhatmaUnit::days, KhatmaSnap::surah);
    ASSERT_EQ(starts.size(), 30);
    for (int s : starts)
        EXPECT_EQ(index[s].ayah, 1) << "a ward of whole surahs starts inside " << index[s].toString().toStdString();
    QList<KhatmaAyah> startAyahs;
    for (int s : starts) startAyahs.append(index[s]);

    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    const KhatmaModel created = awaitTask(store.createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة"),
        .unit = KhatmaUnit::days,
        .amount = 30,
        .snap = KhatmaSnap::surah,
        .wards = KhatmaWards(startAyahs, index[index.size() - 1]),
        .readThrough = 0,
        .pagesLeft = pages.last(),
    }));
    EXPECT_TRUE(QFileInfo::exists(QDir(AppPaths::documents()).filePath(QStringLiteral("khatma.db"))));

    // The registry lets the store go; the next look-up opens the file again.
    store.close();
    ASSERT_TRUE(Registry::instance().remove<KhatmaRepository>());
    KhatmaRepository& reopened = Registry::instance().find<KhatmaRepository>();
    ASSERT_NE(&reopened, &store);
    const auto plan = awaitTask(reopened.getKhatma(created.id));
    ASSERT_TRUE(plan);
    ASSERT_TRUE(plan->isScoped());
    EXPECT_EQ(plan->wards()->starts(), startAyahs);
    EXPECT_EQ(plan->wards()->end(), (KhatmaAyah{114, 6}));
    EXPECT_EQ(khatmaPlanLabel(*plan), QStringLiteral("سور كاملة في 30 يومًا"));

    // Ward pages as the text's print places the wards' first and last ayahs.
    QList<KhatmaWardPages> wardPages;
    for (int w = 0; w < plan->wardCount(); ++w) {
        const KhatmaIndexRange range = *plan->wards()->rangeIn(index, w);
        wardPages.append({pages.at(range.first), pages.at(range.last)});
    }
    KhatmaDoneSet done = plan->done();
    QList<int> firstWard;
    for (int p = wardPages.first().firstPage; p <= wardPages.first().lastPage; ++p) firstWard.append(p);
    const KhatmaCredit credit = creditKhatmaPages(done, firstWard, plan->readThrough, wardPages);
    ASSERT_EQ(credit.wardsCompleted, (QList<int>{0}));
    awaitTask(reopened.updateKhatma(plan->id, {{QStringLiteral("done_wards"), done.encode()},
                                               {QStringLiteral("read_through"), credit.readThrough},
                                               {QStringLiteral("current_page"), credit.readThrough + 1}}));
    const QString today = khatmaDateKey(Clock::get().now().toLocalTime().date());
    awaitTask(reopened.recordDay(plan->id, today, 1, credit.pagesCredited));

    const auto after = awaitTask(reopened.getKhatma(plan->id));
    EXPECT_EQ(after->wardsDone(), 1);
    EXPECT_EQ(after->currentWard(), 1);
    EXPECT_EQ(after->readThrough, credit.readThrough);
    EXPECT_EQ(awaitTask(reopened.getStreak(plan->id)), 1);
    EXPECT_EQ(awaitTask(reopened.getDayEntry(plan->id, today))->pagesRead, firstWard.size());
}

}  // namespace
