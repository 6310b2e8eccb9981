/*
 * Runs the reciter page against a real download controller, an on-disk store in a temporary
 * directory and a local HTTP server, with no playback service. The fixture offers two recitations
 * and selects one. Tests then open a page and either push download states straight into the
 * controller or click the page's buttons and let files download from the server. Results are read
 * back from the visible labels, buttons and rows, from the page's own accessors and from the
 * controller's observables. Lookups by name run the event loop first, while work that takes longer
 * is waited for with the ASSERT_SOON macros. The last test builds the counts row alone, without
 * the fixture.
 */
#include "features/quran_audio/reciter_detail_screen.h"

#include "ui/widgets/adaptive_button.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

const QString kId = QStringLiteral("rec");

// Cuts the padded buffer so that the body is exactly `size` bytes with the tag included: mp3(9001)
// is "ID3" followed by 8998 zero bytes.
QByteArray mp3(int size) { return (QByteArray("ID3") + QByteArray(size, '\0')).left(size); }

// Starts from the fresh state of the surah and sets only what decides its listing and text;
// progress is left for the caller. With the default timing status, a downloaded and valid surah
// reads as playable by whole surah only.
SurahDownloadState make(int surah, SurahDownloadStatus status, SurahCacheHealth health,
                        TimingDownloadStatus timing = TimingDownloadStatus::notNeeded) {
    SurahDownloadState s = SurahDownloadState::fresh(surah);
    s.status = status;
    s.health = health;
    s.timingStatus = timing;
    return s;
}

// Member order matters: `documents` comes first because the preferences and the store take their
// paths from it, and `screen` comes last because it refers to the controller and the surah list.
class ReciterDetailScreenTest : public ::testing::Test {
protected:
    TempDir documents;
    Preferences prefs{documents.file(QStringLiteral("prefs.json"))};
    LocalHttpServer server;
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    std::unique_ptr<QuranAudioDownloadController> controller;
    Observable<QList<SurahModel>> surahs;
    std::unique_ptr<ReciterDetailScreen> screen;

    void SetUp() override {
        Preferences::setInstance(&prefs);
        // Paths pad the surah number to three digits, so surah 1 is /q/001.mp3, and the three
        // bodies differ in size: 9001, 9002 and 9003 bytes.
        for (int surah = 1; surah <= 3; ++surah)
            server.on(QStringLiteral("/q/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')), 200, mp3(9000 + surah));
        Recitation rec;
        rec.id = kId;
        rec.reciterId = kId;
        rec.arabicName = QStringLiteral("قارئ التجربة");
        rec.riwayah = QStringLiteral("قالون عن نافع");
        rec.server = server.url(QStringLiteral("/q/")).toString();
        rec.availableSurahs = {1, 2, 3};
        // The copy keeps the server and the surahs and differs only in its ids, so it is a listed
        // recitation that is not the selected one.
        Recitation other = rec;
        other.id = other.reciterId = QStringLiteral("other");
        auto provider = std::make_shared<QuranAudioSourceProvider>(store, QList<Recitation>{rec, other});
        QuranAudioDownloadController::Options options;
        options.download.retryDelays = {};
        options.service = [] { return static_cast<QuranAudioService*>(nullptr); };
        controller = std::make_unique<QuranAudioDownloadController>(store, std::make_shared<NoTimings>(), provider,
                                                                    nullptr, options);
        // Sets the observable directly, which leaves the stored preference empty; the test about
        // opening a page relies on that.
        controller->selectedReciterId.set(kId);
        surahs.set({{1, QStringLiteral("الفاتحة"), {}, 7, {}},
                    {2, QStringLiteral("البقرة"), {}, 286, {}},
                    {3, QStringLiteral("آل عمران"), {}, 200, {}}});
    }
    // The screen holds a reference to the controller, so it goes first. The controller then goes
    // while the preferences instance is still set.
    void TearDown() override {
        screen.reset();
        controller.reset();
        Preferences::setInstance(nullptr);
    }
    // Replaces any earlier screen, so a test can open a second page. The fixed size gives the rows
    // and buttons real geometry to click, and the null service means no playback.
    void open(const QString& id = kId) {
        screen = std::make_unique<ReciterDetailScreen>(id, *controller, &surahs, nullptr);
        screen->resize(600, 900);
        screen->show();
        QTest::qWait(0);
    }
    // Overwrites the entry of that surah in the controller's map with no download behind it. Tests
    // read the build count right after this call, so the page has to react to the change within
    // it.
    void publish(const SurahDownloadState& s) {
        controller->states.update([&](auto& m) { m.insert(s.surah, s); });
    }
    // What a user would see now: parts built since the last look are shown
    // and parts replaced are gone once the event loop has run.
    static void settle() { QTest::qWait(0); }
    // Goes through every label of that name because a replaced part can still be a child for a
    // while, and takes the first visible one. Gives an empty string when none is visible.
    QString textOf(const char* name) const {
        settle();
        for (auto* label : screen->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (label->isVisibleTo(screen.get())) return label->text();
        return {};
    }
    // Gives null when no visible button has the name, which tests also use to check that a command
    // is not offered.
    AdaptiveButton* button(const char* name) const {
        settle();
        for (auto* b : screen->findChildren<AdaptiveButton*>(QString::fromLatin1(name)))
            if (b->isVisibleTo(screen.get())) return b;
        return nullptr;
    }

    // Finds no timings for any surah or ayah, so surahs that really download end up playable by
    // whole surah only.
    class NoTimings : public QuranAudioMetadataRepository {
    public:
        QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString, int) override { co_return std::nullopt; }
        QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString, int, int) override { co_return std::nullopt; }
    };
};

// Under "all" download progress moves rows, never the page; under another
// filter the page is built again only when the listed set changes.
TEST_F(ReciterDetailScreenTest, OnlyAChangeOfTheListedSetRebuildsAFilteredPage) {
    open();
    EXPECT_EQ(screen->listed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(textOf("reciterSurahCount"), QStringLiteral("3 من 3"));
    const int builds = screen->buildCount();
    SurahDownloadState going = make(2, SurahDownloadStatus::downloading, SurahCacheHealth::downloading);
    going.progress = 0.3;
    publish(going);
    EXPECT_EQ(screen->buildCount(), builds);
    ASSERT_TRUE(screen->rowFor(2));
    EXPECT_EQ(screen->rowFor(2)->state().status, SurahDownloadStatus::downloading);
    EXPECT_EQ(screen->rowFor(1)->statusText(), QStringLiteral("غير محملة · يمكن التشغيل بالبث"));

    screen->setFilter(SurahFilter::downloaded);
    // Surah 2 is still downloading at this point, so it does not count as downloaded and the list
    // is empty.
    EXPECT_TRUE(screen->listed().isEmpty());
    EXPECT_EQ(textOf("reciterEmptyList"), QStringLiteral("لم تُحمَّل أي سورة بعد."));
    const int filtered = screen->buildCount();
    going.progress = 0.7;
    publish(going);
    EXPECT_EQ(screen->buildCount(), filtered);
    publish(make(2, SurahDownloadStatus::downloaded, SurahCacheHealth::valid));
    // Exactly one build: the finished download brings surah 2 into the listed set, which the
    // progress step before it did not do.
    EXPECT_EQ(screen->buildCount(), filtered + 1);
    EXPECT_EQ(screen->listed(), QList<int>{2});
    EXPECT_EQ(textOf("reciterDownloadedCount"), QStringLiteral("1"));

    screen->setFilter(SurahFilter::all);
    const int back = screen->buildCount();
    // Under "all" the set stays 1, 2, 3, so the count must rise from 1 to 3 and the row texts must
    // change without a new build.
    publish(make(1, SurahDownloadStatus::downloaded, SurahCacheHealth::valid));
    publish(make(3, SurahDownloadStatus::downloaded, SurahCacheHealth::valid));
    EXPECT_EQ(screen->buildCount(), back);
    EXPECT_EQ(textOf("reciterDownloadedCount"), QStringLiteral("3"));
    EXPECT_EQ(screen->rowFor(3)->statusText(), QStringLiteral("محملة · تشغيل السورة فقط"));
}

TEST_F(ReciterDetailScreenTest, TheRepairSegmentStaysWhileItIsTheFilter) {
    // Published before the page opens, so the first build already has a surah to repair and shows
    // the fifth segment.
    publish(make(1, SurahDownloadStatus::failed, SurahCacheHealth::corrupt));
    open();
    // Gives 0 when no bar is visible, which cannot be mistaken for the expected 4 or 5.
    auto segments = [&] {
        settle();
        for (auto* w : screen->findChildren<QWidget*>(QStringLiteral("reciterFilterBar")))
            if (w->isVisibleTo(screen.get())) return w->property("segmentCount").toInt();
        return 0;
    };
    EXPECT_EQ(segments(), 5);
    screen->setFilter(SurahFilter::repair);
    EXPECT_EQ(screen->listed(), QList<int>{1});
    // Nothing needs repair any more, yet the segment has to stay, or the current filter would have
    // no segment of its own. It goes once another filter is chosen.
    publish(make(1, SurahDownloadStatus::downloaded, SurahCacheHealth::valid));
    EXPECT_TRUE(screen->listed().isEmpty());
    EXPECT_EQ(textOf("reciterEmptyList"), QStringLiteral("لا توجد ملفات تحتاج إصلاحاً."));
    EXPECT_EQ(segments(), 5);
    screen->setFilter(SurahFilter::all);
    EXPECT_EQ(segments(), 4);
}

// Ticks, select all, the pick bar, and one download of what was picked.
TEST_F(ReciterDetailScreenTest, PickedSurahsDownloadInOneGo) {
    publish(make(2, SurahDownloadStatus::downloaded, SurahCacheHealth::valid));
    open();
    QTest::mouseClick(button("reciterStartPicking"), Qt::LeftButton);
    ASSERT_TRUE(screen->isPicking());
    // While picking, a row drops its download control, and a click on the row ticks it instead.
    EXPECT_FALSE(screen->rowFor(1)->control());
    EXPECT_EQ(button("reciterDownloadPicked")->options().label, QStringLiteral("اختر السور"));
    // A downloaded, current surah cannot be ticked.
    QTest::mouseClick(screen->rowFor(2), Qt::LeftButton);
    EXPECT_TRUE(screen->picked().isEmpty());
    QTest::mouseClick(screen->rowFor(3), Qt::LeftButton);
    EXPECT_EQ(screen->picked(), QList<int>{3});
    EXPECT_EQ(button("reciterDownloadPicked")->options().label, QStringLiteral("تحميل 1 سورة"));
    screen->selectAllUnloaded();
    // Ticks keep their order: 3 was picked by hand, and select all appends only the missing surah
    // 1. Surah 2 is left out because it is already downloaded.
    EXPECT_EQ(screen->picked(), (QList<int>{3, 1}));
    EXPECT_EQ(button("reciterDownloadPicked")->options().label, QStringLiteral("تحميل 2 سور"));
    // With every unloaded surah ticked, the same command clears the ticks.
    screen->selectAllUnloaded();
    EXPECT_TRUE(screen->picked().isEmpty());
    screen->togglePick(3);
    screen->togglePick(1);
    QTest::mouseClick(button("reciterDownloadPicked"), Qt::LeftButton);
    EXPECT_FALSE(screen->isPicking());
    // The replaced bar may still exist until the event loop deletes it, so being hidden is
    // accepted as well as being gone.
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("reciterPickBar")) &&
                 screen->findChild<QWidget*>(QStringLiteral("reciterPickBar"))->isVisibleTo(screen.get()));
    ASSERT_SOON(controller->stateFor(1).status == SurahDownloadStatus::downloaded &&
                controller->stateFor(3).status == SurahDownloadStatus::downloaded);
    ASSERT_SOON(screen->rowFor(3)->statusText() == QStringLiteral("محملة · تشغيل السورة فقط"));
    EXPECT_EQ(textOf("reciterDownloadedCount"), QStringLiteral("3"));
}

TEST_F(ReciterDetailScreenTest, APausedQueueOffersToGoOnOrStop) {
    // 20000 bytes in chunks of 1000 make 20 chunks with 100 ms between them, about two seconds in
    // all, which keeps surah 1 downloading long enough to be paused.
    LocalHttpResponse slow;
    slow.body = mp3(20000);
    slow.chunkSize = 1000;
    slow.pauseBetweenChunksMs = 100;
    server.on(QStringLiteral("/q/001.mp3"), slow);
    open();
    QTest::mouseClick(button("reciterDownloadAll"), Qt::LeftButton);
    ASSERT_SOON(controller->pendingCount.value() >= 1 && controller->isDownloading.value());
    EXPECT_TRUE(textOf("reciterQueueLine").startsWith(QStringLiteral("يجري التنزيل · ")));
    QTest::mouseClick(button("reciterPause"), Qt::LeftButton);
    ASSERT_SOON(controller->isPaused.value());
    // All three surahs still count as queued: pausing keeps the interrupted one in the list, while
    // stopping empties it and brings the download-all button back.
    ASSERT_SOON_EQ(textOf("reciterQueueLine"), QStringLiteral("التنزيل متوقف · 3 في القائمة"));
    EXPECT_TRUE(button("reciterResume"));
    QTest::mouseClick(button("reciterStop"), Qt::LeftButton);
    ASSERT_SOON(controller->pendingCount.value() == 0);
    ASSERT_SOON(button("reciterDownloadAll"));
}

TEST_F(ReciterDetailScreenTest, AnotherReciterIsOfferedForSelectionAndAGoneOneSaysSo) {
    open(QStringLiteral("other"));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("reciterNotSelectedCard")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("reciterDownloadsCard")));
    EXPECT_TRUE(screen->listed().isEmpty());
    QTest::mouseClick(button("reciterSelect"), Qt::LeftButton);
    ASSERT_SOON(controller->selectedReciterId.value() == QStringLiteral("other"));
    ASSERT_SOON(button("reciterDownloadAll"));
    EXPECT_EQ(screen->listed(), (QList<int>{1, 2, 3}));

    // This id is in no listed recitation, so the page shows the gone text and a way back.
    open(QStringLiteral("vanished"));
    EXPECT_EQ(textOf("reciterGoneText"), QStringLiteral("هذا القارئ لم يعد في القائمة."));
    EXPECT_TRUE(button("reciterGoneBack"));
}

// Looking at a reciter is not choosing him: the stored choice and the
// recitation that plays stay as they were until the page's own pick.
TEST_F(ReciterDetailScreenTest, OpeningAReciterPageLeavesTheChoiceAlone) {
    Recitation other;
    other.id = other.reciterId = QStringLiteral("other");
    // The callback stands in for the navigator. The fixture keeps ownership of the page and hands
    // out only a raw pointer.
    QCoro::Task<void> opening = ReciterDetailScreen::open(other, [this](const QString& id) -> QWidget* {
        open(id);
        return screen.get();
    });
    ASSERT_SOON(screen != nullptr);
    EXPECT_EQ(screen->recitationId(), QStringLiteral("other"));
    EXPECT_EQ(controller->selectedReciterId.value(), kId);
    EXPECT_FALSE(prefs::readString(prefs, QString::fromLatin1(QuranAudioDownloadController::kReciterPreference)));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("reciterNotSelectedCard")));
    EXPECT_FALSE(button("reciterDownloadAll"));
    // Destroying the page counts as closing it, and the task must be complete after one pass of
    // the event loop.
    screen.reset();
    QTest::qWait(0);
    EXPECT_TRUE(opening.isReady());
}

TEST(ReciterStatsRowTest, RepairAndUpdatePillsShowOnlyWhenCounted) {
    ReciterStatsRow row(
        ReciterDownloadStats{.onDevice = 3, .ayahByAyah = 1, .inProgress = 0, .needsRepair = 0, .updatesAvailable = 0});
    // The in-progress pill stays even at zero; only the repair and update pills depend on their
    // counts.
    EXPECT_EQ(row.pillTexts(),
              (QStringList{QStringLiteral("محملة 3"), QStringLiteral("آية بآية 1"), QStringLiteral("قيد التنزيل 0")}));
    row.setStats(
        ReciterDownloadStats{.onDevice = 3, .ayahByAyah = 1, .inProgress = 0, .needsRepair = 2, .updatesAvailable = 1});
    // Skips the three pills that are always there, leaving the two that appear once their counts
    // are above zero.
    EXPECT_EQ(row.pillTexts().mid(3), (QStringList{QStringLiteral("إصلاح 2"), QStringLiteral("تحديث متاح 1")}));
    // The pills wrap in a narrow row.
    row.resize(90, 10);
    EXPECT_GT(row.heightForWidth(90), row.heightForWidth(2000));
}

}  // namespace
