/*
 * Exercises the reciters screen as a live widget, with real clicks, against a fixture that wires a
 * temporary preferences file, a four-entry catalogue and a download controller without an audio
 * service. Each test prepares its state first and then calls the fixture's open(), because the
 * screen takes the controller by reference at construction. Input goes in through named child
 * widgets or by setting the controller's observables. Results are read back from widget
 * properties, the shared ReciterArrangement singleton, the stored preferences and the ids gathered
 * by the open hook.
 */
#include "features/quran_audio/quran_reciters_screen.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "features/quran_audio/reciter_detail_rows.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_audio/reorderable_reciter_grid.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

// Several widgets can share a name, so the first one on show wins. isVisible() also needs the
// ancestors to be shown, which lets the tests use a null result as proof that a part is absent
// from the screen.
QWidget* shownChild(QWidget* root, const QString& name) {
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// A missing widget gives an empty string, so a failed lookup ends as a text mismatch and not as a
// null dereference.
QString fullText(QWidget* w) { return w ? w->property("fullText").toString() : QString(); }

// No timing source answers: the recitations here are untimed.
class NoScreenTimings : public QuranAudioMetadataRepository {
public:
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString, int, int) override { co_return std::nullopt; }
};

// Member order matters here: `documents` must come before `prefs` and `store`, whose initializers
// take paths from it, and `screen` comes after the `controller` and `surahs` it points to, so even
// default destruction would take it down first.
class QuranRecitersScreenTest : public ::testing::Test {
protected:
    TempDir documents;
    Preferences prefs{documents.file(QStringLiteral("prefs.json"))};
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    std::shared_ptr<QuranAudioSourceProvider> provider;
    std::unique_ptr<QuranAudioDownloadController> controller;
    Observable<QList<SurahModel>> surahs;
    std::unique_ptr<QuranRecitersScreen> screen;
    // Ids in the order the open hook received them; empty means no tap reached the hook.
    QStringList opened;

    void SetUp() override {
        // The test's own preferences are installed before the arrangement singleton is reset, and
        // TearDown resets it again, so no order or layout carries over from one test to the next.
        Preferences::setInstance(&prefs);
        ReciterArrangement::instance().resetForTests();
        QList<Recitation> list;
        for (const char* id : {"first", "second", "third", "fourth"}) {
            Recitation r;
            r.id = r.reciterId = QString::fromLatin1(id);
            r.arabicName = QStringLiteral("قارئ ") + r.id;
            r.riwayah = QStringLiteral("قالون عن نافع");
            r.server = QStringLiteral("http://127.0.0.1:9/q/");
            // Three available surahs give the total of 3 that the selected card's texts and its
            // progress of 1/3 rely on.
            r.availableSurahs = {1, 2, 3};
            list << r;
        }
        provider = std::make_shared<QuranAudioSourceProvider>(store, list);
        QuranAudioDownloadController::Options options;
        // The cast gives the lambda a return type of QuranAudioService*; a bare nullptr would make
        // it return std::nullptr_t.
        options.service = [] { return static_cast<QuranAudioService*>(nullptr); };
        controller = std::make_unique<QuranAudioDownloadController>(store, std::make_shared<NoScreenTimings>(),
                                                                    provider, nullptr, options);
        // The selection is deliberately not the first entry, so a card or tick that merely
        // followed the list order would fail the tests.
        controller->selectedReciterId.set(QStringLiteral("second"));
    }
    void TearDown() override {
        // The screen goes first because it holds a reference to the controller. The preferences
        // pointer is cleared last, before the `prefs` member it points to is destroyed.
        screen.reset();
        controller.reset();
        ReciterArrangement::instance().resetForTests();
        Preferences::setInstance(nullptr);
    }
    // Kept apart from SetUp so that a test can save an order, fill the surah list or swap the
    // controller before the screen is built. A failed ASSERT here returns from this helper only,
    // not from the calling test.
    void open() {
        QuranRecitersScreen::Hooks hooks;
        hooks.open = [this](QWidget*, const Recitation& r) { opened << r.id; };
        screen = std::make_unique<QuranRecitersScreen>(*controller, &surahs, nullptr, std::move(hooks));
        OverlayHost::attach(screen.get());
        // The width decides the number of grid columns, so the layout test's expected five depends
        // on it.
        screen->resize(1000, 800);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        QTest::qWait(0);
    }
    // Clicks the centre of the visible widget with that name, then lets queued events run. The
    // pointer is not used after the click, since the click may rebuild that part of the screen.
    void click(const QString& name) {
        QWidget* w = shownChild(screen.get(), name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QTest::qWait(0);
    }
};

TEST_F(QuranRecitersScreenTest, ArrangingModeResetsTheSavedOrderWithAnUndo) {
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    // The exact reverse of the catalogue order, so the saved order cannot be confused with the
    // default one.
    const QStringList saved{"fourth", "third", "second", "first"};
    arrangement.setOrder(saved);
    open();
    EXPECT_FALSE(shownChild(screen.get(), QStringLiteral("reciterResetPill"))) << "only while arranging";
    click(QStringLiteral("reciterArrangePill"));
    EXPECT_TRUE(screen->arranging());
    EXPECT_TRUE(screen->grid()->arranging());
    EXPECT_EQ(screen->floatController().state(), QAbstractAnimation::Running);
    EXPECT_EQ(fullText(shownChild(screen.get(), QStringLiteral("reciterArrangeHint"))),
              QStringLiteral("اسحب القارئ إلى حيث تريده"));

    // Read after arranging mode has begun, so the difference of one below belongs to the reset
    // alone.
    const int revision = arrangement.revision.value();
    click(QStringLiteral("reciterResetPill"));
    // The default order is an unset optional, not a stored copy of the catalogue order;
    // accordingly both the order key and its companion key must be gone from the preferences, not
    // left empty.
    EXPECT_FALSE(arrangement.order.value());
    EXPECT_EQ(arrangement.revision.value(), revision + 1);
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(ReciterArrangement::kOrderKey)));
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(ReciterArrangement::kOrderAtKey)));
    EXPECT_FALSE(shownChild(screen.get(), QStringLiteral("reciterResetPill"))) << "nothing saved to reset any more";
    const OverlayEntryRef toast = AppToast::current();
    ASSERT_TRUE(toast && toast->isMounted());
    EXPECT_EQ(toast->widget()->accessibleName(), QStringLiteral("عاد الترتيب الافتراضي"));
    auto* overlay = dynamic_cast<AppToastOverlay*>(toast->widget());
    ASSERT_TRUE(overlay);
    // Runs the toast's action directly instead of clicking it; this is the undo, checked next both
    // in memory and in the preferences.
    overlay->takeAction();
    QTest::qWait(0);
    EXPECT_EQ(arrangement.order.value(), std::optional<QStringList>(saved))
        << "the undo restores exactly the removed order";
    EXPECT_EQ(prefs::readStringList(prefs, QString::fromLatin1(ReciterArrangement::kOrderKey)), saved);

    click(QStringLiteral("reciterDonePill"));
    EXPECT_FALSE(screen->arranging());
    EXPECT_EQ(screen->floatController().state(), QAbstractAnimation::Stopped);
    // Stopping a Qt animation leaves its current time where it was, so zero shows that the float
    // is also rewound and the cells do not rest mid-float.
    EXPECT_EQ(screen->floatController().currentTime(), 0);
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterArrangePill")));
}

TEST_F(QuranRecitersScreenTest, TheLayoutSwitchAppliesAtOnceAndTheSameLayoutWritesNothing) {
    open();
    ReciterArrangement& arrangement = ReciterArrangement::instance();
    // A 1000 window leaves the grid 964 of its lane: five columns of 194.
    EXPECT_EQ(screen->grid()->slotGeometry().columns, 5);
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterCell")));
    auto segments = shownChild(screen.get(), QStringLiteral("reciterLayoutSwitch"))
                        ->findChildren<QAbstractButton*>(QStringLiteral("layoutSegment"));
    ASSERT_EQ(segments.size(), 4);
    // Checks that index 2 is the list segment before the clicks below depend on that position.
    EXPECT_EQ(segments.at(2)->accessibleName(), QStringLiteral("قائمة"));
    const int revision = arrangement.revision.value();
    QTest::mouseClick(segments.at(2), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(arrangement.layout.value(), ReciterLayout::list);
    EXPECT_EQ(arrangement.revision.value(), revision + 1);
    EXPECT_EQ(prefs::readString(prefs, QString::fromLatin1(ReciterArrangement::kLayoutKey)),
              reciterLayoutWire(ReciterLayout::list));
    EXPECT_EQ(screen->grid()->slotGeometry().columns, 1);
    EXPECT_FALSE(shownChild(screen.get(), QStringLiteral("reciterCell")));
    QWidget* row = shownChild(screen.get(), QStringLiteral("reciterRow"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(shownChild(row, QStringLiteral("reciterRowChevron")));
    // A row in its place carries the portrait that stands for its reciter
    // between screens, as a grid cell does.
    auto* portrait = row->findChild<ReciterPortrait*>();
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->property("heroTag").toString(),
              ReciterPortrait::heroTag(row->property("recitationId").toString()));

    // The segment already chosen changes nothing.
    segments = shownChild(screen.get(), QStringLiteral("reciterLayoutSwitch"))
                   ->findChildren<QAbstractButton*>(QStringLiteral("layoutSegment"));
    QTest::mouseClick(segments.at(2), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(arrangement.revision.value(), revision + 1);

    // While arranging, rows carry a grip and a tap opens nothing.
    screen->setArranging(true);
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterRowGrip")));
    // The same point of the same cell is clicked in both modes, so arranging is the only
    // difference. With no saved order the first cell is "first", the id expected once arranging
    // ends.
    QTest::mouseClick(screen->grid()->cellsInOrder().first(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(opened.isEmpty());
    screen->setArranging(false);
    QTest::mouseClick(screen->grid()->cellsInOrder().first(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(opened, QStringList{"first"});
}

TEST_F(QuranRecitersScreenTest, TheSelectedCardCountsTheSelectedReciterAndOpensIt) {
    // The list holds a single surah, yet the card is expected to count out of 3: the total comes
    // from the recitation's available surahs, not from this list.
    surahs.set({{1, QStringLiteral("الفاتحة"), {}, 7, {}}});
    open();
    EXPECT_EQ(fullText(shownChild(screen.get(), QStringLiteral("selectedReciterName"))), QStringLiteral("قارئ second"));
    EXPECT_EQ(fullText(shownChild(screen.get(), QStringLiteral("selectedReciterLine"))),
              QStringLiteral("محملة 0 من 3 سورة"));
    // Surah 1 is downloaded with valid health, surah 2 is under way and surah 3 has no state. The
    // line therefore reads 1 of 3 with 1 downloading, and the bar stands at 1/3 because the
    // unfinished surah adds nothing to it.
    SurahDownloadState one = SurahDownloadState::fresh(1);
    one.status = SurahDownloadStatus::downloaded;
    one.health = SurahCacheHealth::valid;
    SurahDownloadState two = SurahDownloadState::fresh(2);
    two.status = SurahDownloadStatus::downloading;
    controller->states.set({{1, one}, {2, two}});
    QTest::qWait(0);
    EXPECT_EQ(fullText(shownChild(screen.get(), QStringLiteral("selectedReciterLine"))),
              QStringLiteral("محملة 1 من 3 · قيد التنزيل 1"));
    auto* bar = qobject_cast<ReciterProgressBar*>(shownChild(screen.get(), QStringLiteral("selectedReciterProgress")));
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->value(), 1.0 / 3);
    // The selected cell carries the tick; the others do not.
    QWidget* selected = nullptr;
    for (QWidget* cell : screen->findChildren<QWidget*>(QStringLiteral("reciterCell")))
        if (cell->property("selected").toBool()) selected = cell;
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->property("recitationId").toString(), QStringLiteral("second"));
    EXPECT_TRUE(selected->findChild<QWidget*>(QStringLiteral("selectedTick")));
    click(QStringLiteral("selectedReciterCard"));
    EXPECT_EQ(opened, QStringList{"second"});
}

TEST_F(QuranRecitersScreenTest, AnEmptyCatalogueShowsLoadingOrTheErrorWithARetry) {
    // Replaces the provider and controller from SetUp with ones for an empty catalogue. This must
    // happen before open(), since a screen already built would keep a reference to the destroyed
    // controller.
    provider = std::make_shared<QuranAudioSourceProvider>(store, QList<Recitation>{});
    QuranAudioDownloadController::Options options;
    options.service = [] { return static_cast<QuranAudioService*>(nullptr); };
    controller = std::make_unique<QuranAudioDownloadController>(store, std::make_shared<NoScreenTimings>(), provider,
                                                                nullptr, options);
    open();
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterCatalogueLoading")));
    EXPECT_FALSE(shownChild(screen.get(), QStringLiteral("reciterCollectionHeader")));
    controller->catalogError.set(QStringLiteral("لا اتصال"));
    QTest::qWait(0);
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterCatalogueError")));
    EXPECT_EQ(shownChild(screen.get(), QStringLiteral("reciterCatalogueMessage"))->property("fullText").toString(),
              QStringLiteral("لا اتصال"));
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterCatalogueRetry")));
    // The error text is still set at this point, so this checks precedence: a running refresh wins
    // over an earlier error.
    controller->isRefreshingCatalog.set(true);
    QTest::qWait(0);
    EXPECT_TRUE(shownChild(screen.get(), QStringLiteral("reciterCatalogueLoading")))
        << "a running refresh shows loading";
}

}  // namespace
