#include "features/adhkar/adhkar_detail_screen.h"

#include "core/services/registry.h"
#include "core/startup/error_hooks.h"
#include "features/adhkar/adhkar_reading_settings.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/adhkar/adhkar_repository.h"
#include "data/database/bundled_database.h"
#include "features/adhkar/adhkar_card_view.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_progression_picker.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_scroll_reader.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/quick_taps.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// No sheet open over the window (a closed one is deleted later).
bool noOpenSheet(QWidget* window) {
    for (SheetRoute* route : window->findChildren<SheetRoute*>())
        if (!route->isClosing()) return false;
    return true;
}

// The content of a sheet still open over the window.
template <typename T>
T* inOpenSheet(QWidget* window) {
    for (T* content : window->findChildren<T*>())
        if (SheetRoute* route = SheetRoute::of(content); route && !route->isClosing()) return content;
    return nullptr;
}

template <typename T = QAbstractButton>
T* visible(QWidget* under, const QString& name) {
    for (T* w : under->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// The reader over a small file: "أذكار الصباح" holds three adhkar said 3,
// 1 and 2 times, "أذكار المساء" one.
class AdhkarDetailScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        Registry::instance().clear();
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        AppPaths::setOverride(AppPaths::Kind::documents, m_documents.path());
        m_prefs = std::make_unique<Preferences>(m_work.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(m_prefs.get());
        const QString built = m_work.file(QStringLiteral("asset.db"));
        fixtures::buildDatabase(built,
                                fixtures::readSource(QStringLiteral("features/adhkar/adhkar_reader_fixture.sql")));
        QFile f(built);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m_assets.write(QString::fromLatin1(AdhkarRepository::kAssetName), f.readAll());
        settings = std::make_shared<AdhkarReadingSettings>();
        Registry::instance().put<AdhkarReadingSettings>(settings);
        settings->adhkarReadingMode.set(QStringLiteral("tap"));
        controller =
            std::make_unique<AdhkarController>(std::make_shared<AdhkarRepository>(m_prefs.get()),
                                               [](const QDate& d) { return std::optional(QDateTime(d, QTime(5, 0))); });
        controller->onInit();
        awaitTask(controller->ready());
        m_window.resize(480, 860);
        applyAppTheme(lightTheme(), &m_window);
        m_window.show();
        OverlayHost::attach(&m_window);
    }
    void TearDown() override {
        m_screen.reset();
        controller.reset();
        Registry::instance().clear();
        Preferences::setInstance(nullptr);
        closeBundledDatabasesForTesting();
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    AdhkarDetailScreen* open(qint64 category) {
        m_screen.reset();
        m_screen = std::make_unique<AdhkarDetailScreen>(*controller, category, QString(),
                                                        [this](QWidget*, QWidget* page) { pushed.emplace_back(page); });
        m_screen->setParent(&m_window);
        m_screen->resize(m_window.size());
        m_screen->show();
        EXPECT_TRUE(
            waitUntil([&] { return m_screen->loadedCategoryId() == category && m_screen->shownState() != "loading"; }));
        QCoreApplication::processEvents();
        return m_screen.get();
    }
    QAbstractButton* button(const char* name) { return visible(m_screen.get(), QString::fromLatin1(name)); }
    // The named button once it shows: while a card slides in none of the
    // bar's buttons may be visible, and a busy machine can be caught there.
    QAbstractButton* shownButton(const char* name) {
        waitUntil([&] { return button(name) != nullptr; });
        return button(name);
    }
    int done(qint64 id) { return controller->doneCountForItem(id); }
    // The card on screen now (a refresh may build it anew). The view has no
    // meta-object of its own: it is found by name.
    AdhkarCardView* shownCard() {
        for (QWidget* w : m_screen->findChildren<QWidget*>(QStringLiteral("adhkarCardView")))
            if (auto* c = dynamic_cast<AdhkarCardView*>(w); c && c->isVisible()) return c;
        return nullptr;
    }
    // The card of the current dhikr is the one on screen.
    bool settled() {
        return waitUntil([&] {
            const QList<DhikrItem> active = controller->activeAdhkar();
            const int i = m_screen->currentIndex();
            return i < active.size() && m_screen->shownItemId() == active[i].id;
        });
    }
    // The count button's text, or empty while no count button shows (a
    // card between two dhikrs), so a wait on it never reads a null button.
    QString countText() {
        QAbstractButton* count = button("adhkarCountButton");
        return count ? count->text() : QString();
    }
    void tapCount() {
        ASSERT_TRUE(settled());
        ASSERT_TRUE(waitUntil([&] { return button("adhkarCountButton") != nullptr; }));
        QAbstractButton* count = button("adhkarCountButton");
        QTest::mouseClick(count, Qt::LeftButton, {}, count->rect().center());
    }

    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    TempDir m_assets, m_databases, m_documents, m_work;
    std::unique_ptr<Preferences> m_prefs;
    std::shared_ptr<AdhkarReadingSettings> settings;
    std::unique_ptr<AdhkarController> controller;
    QWidget m_window;
    std::unique_ptr<AdhkarDetailScreen> m_screen;
    std::vector<std::unique_ptr<QWidget>> pushed;
};

// Counting: three taps finish a dhikr of 3; a tap during the 280 ms wait
// is dropped, never spent on the next dhikr before it shows; a finished
// dhikr tapped again moves on without counting; the last one leads to the
// completion, whose restart keeps the counts.
TEST_F(AdhkarDetailScreenTest, TapsCountAdvanceAfterTheWaitAndEndOnTheCompletion) {
    AdhkarDetailScreen* screen = open(1);
    EXPECT_EQ(screen->shownState(), "card");
    EXPECT_EQ(screen->categoryTitle(), QStringLiteral("أذكار الصباح"));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 1 && countText() == "2"; }));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 2 && countText() == "1"; }));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 3; }));
    EXPECT_TRUE(screen->isBusy()) << "the wait before the next card is guarded";
    QAbstractButton* during = button("adhkarCountButton");
    ASSERT_TRUE(during);
    QTest::mouseClick(during, Qt::LeftButton, {}, during->rect().center());
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 1 && !screen->isBusy(); }));
    EXPECT_EQ(done(12), 0) << "the tap during the wait is not carried to the next dhikr";
    // The card that left fades out over the new one, then goes.
    EXPECT_TRUE(m_screen->findChild<QWidget*>(QStringLiteral("adhkarLeavingCard")));
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !m_screen->findChild<QWidget*>(QStringLiteral("adhkarLeavingCard"));
    }));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 2 && !screen->isBusy(); }));
    EXPECT_EQ(done(11), 3);
    EXPECT_EQ(done(12), 1);

    // Back on a finished dhikr, a tap moves on at once and counts nothing.
    screen->goBack();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 1 && screen->shownState() == "card"; }));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 2 && !screen->isBusy(); }, 200));
    EXPECT_EQ(done(12), 1);

    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(13) == 1 && !screen->isBusy(); }));
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == "completed"; }));
    auto* completion = m_screen->findChild<AdhkarClassicCompletionScreen*>();
    ASSERT_TRUE(completion);
    EXPECT_EQ(completion->total(), 3);
    QTest::mouseClick(completion->restartButton(), Qt::LeftButton, {}, completion->restartButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return screen->shownState() == "card" && screen->currentIndex() == 0; }));
    EXPECT_EQ(done(11), 3);
    EXPECT_EQ(done(13), 2);
}

// Quick taps, double clicks among them, count one by one on the dhikr on
// screen up to its count; the rest are dropped, none reaches a dhikr not
// yet shown.
TEST_F(AdhkarDetailScreenTest, QuickTapsCountOnTheShownDhikrAndNoneIsCarriedToTheNext) {
    struct Case {
        int index, taps, gapMs;
        qint64 tapped;
        int counted;
    };
    // Item 11 is said three times, 12 once; 13 follows them.
    const Case cases[] = {{1, 3, 100, 12, 1}, {0, 2, 120, 11, 2}, {0, 5, 150, 11, 1}};
    AdhkarDetailScreen* screen = open(1);
    for (const Case& c : cases) {
        while (screen->currentIndex() > c.index) screen->goBack();
        while (screen->currentIndex() < c.index) screen->goNext();
        ASSERT_TRUE(settled());
        // A tap before the card's count button shows would be no tap at all.
        ASSERT_TRUE(waitUntil([&] { return button("adhkarCountButton") != nullptr; }));
        const int before = done(c.tapped);
        quickTaps(c.taps, c.gapMs, [&]() -> QWidget* {
            return screen->currentIndex() == c.index ? button("adhkarCountButton") : nullptr;
        });
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
        EXPECT_EQ(done(c.tapped) - before, c.counted) << c.taps << " taps at " << c.gapMs << " ms";
        EXPECT_EQ(done(13), 0) << "nothing counted on a dhikr never shown";
    }
}

// The keyboard counts on the focused card as a tap does: Enter and Space
// once per press, a held key not again.
TEST_F(AdhkarDetailScreenTest, EnterAndSpaceOnTheCardCountOncePerPress) {
    AdhkarDetailScreen* screen = open(1);
    ASSERT_TRUE(settled());
    QAbstractButton* card = visible(screen, QStringLiteral("adhkarReaderCard"));
    ASSERT_TRUE(card);
    card->setFocus();
    // Item 11 is said three times: the third press finishes it.
    const struct {
        const char* name;
        Qt::Key key;
        bool held;
    } cases[] = {
        {"Enter", Qt::Key_Return, false}, {"keypad Enter, held", Qt::Key_Enter, true}, {"Space", Qt::Key_Space, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = done(11);
        QTest::keyClick(card, c.key, Qt::NoModifier);
        if (c.held) {
            QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(card, &repeat);
        }
        ASSERT_TRUE(waitUntil([&] { return !screen->isBusy() && done(11) > before; }));
        QTest::qWait(50);
        EXPECT_EQ(done(11) - before, 1);
    }
}

// A count the store refuses is not shown as counted: the card goes back
// to what is stored, the window says the count was not saved, and the error
// goes on to the uncaught handler.
TEST_F(AdhkarDetailScreenTest, AFailedSaveIsSaidInTheWindowAndTheCardKeepsTheStoredCount) {
    AdhkarDetailScreen* screen = open(1);
    ASSERT_TRUE(settled());
    QStringList uncaught;
    ErrorHooks::setUncaughtHandler([&](const QString& error, const QString&) {
        uncaught << error;
        return true;
    });
    {
        // The day's counts are taken from under the reader's store.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_databases.file(QStringLiteral("adhkar.db"))).constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP TABLE adhkar_completion", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return !uncaught.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_EQ(toastText(), QStringLiteral("تعذر حفظ العدّ"));
    EXPECT_EQ(done(11), 0);
    EXPECT_EQ(countText(), QStringLiteral("3")) << "the card shows what is stored";
    ErrorHooks::setUncaughtHandler({});
}

// The previous button takes back the counts one by one, then steps back;
// the ends of the category disable the buttons with their own tooltips.
TEST_F(AdhkarDetailScreenTest, PreviousUndoesCountsBeforeSteppingBackAndTheEndsAreDisabled) {
    AdhkarDetailScreen* screen = open(1);
    QAbstractButton* previous = button("adhkarPreviousButton");
    ASSERT_TRUE(previous);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(previous->toolTip(), QStringLiteral("لا يوجد ذكر سابق"));
    ASSERT_TRUE(shownCard());
    EXPECT_DOUBLE_EQ(shownCard()->previousButtonOpacity(), 0.48) << "shown disabled at once";
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 1; }));
    // Enabled by the count, it fades to full opacity over 160 ms.
    qreal lowest = 1.0;
    ASSERT_TRUE(waitUntil([&] {
        AdhkarCardView* card = shownCard();
        QAbstractButton* b = button("adhkarPreviousButton");
        if (!card || !b || !b->isEnabled()) return false;
        lowest = std::min(lowest, card->previousButtonOpacity());
        return card->previousButtonOpacity() == 1.0;
    }));
    EXPECT_LT(lowest, 1.0);
    tapCount();
    ASSERT_TRUE(waitUntil([&] {
        QAbstractButton* b = button("adhkarPreviousButton");
        return done(11) == 2 && b && b->isEnabled();
    }));
    screen->goNext();
    screen->goNext();
    ASSERT_TRUE(settled());
    ASSERT_EQ(screen->currentIndex(), 2);
    QAbstractButton* next = shownButton("adhkarNextButton");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(next->toolTip(), QStringLiteral("لا يوجد ذكر تالٍ"));
    screen->goNext();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->currentIndex(), 2) << "nothing past the last";
    screen->goBack();
    screen->goBack();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 0 && countText() == "1"; }));
    const auto clickPrevious = [&] {
        ASSERT_TRUE(settled());
        QAbstractButton* b = shownButton("adhkarPreviousButton");
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    clickPrevious();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 1 && countText() == "2"; }));
    clickPrevious();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 0 && countText() == "3"; }));
    EXPECT_EQ(screen->currentIndex(), 0);

    // On the second dhikr with no counts, it steps back; the first keeps
    // its counts.
    tapCount();
    ASSERT_TRUE(waitUntil([&] { return done(11) == 1; }));
    screen->goNext();
    ASSERT_TRUE(settled());
    clickPrevious();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 0; }));
    EXPECT_EQ(done(11), 1);
}

// The mode is asked once per screen while none was chosen; a choice is
// stored and turns the screen into the list; "عرض الكل" needs two adhkar.
TEST_F(AdhkarDetailScreenTest, TheModeIsAskedOncePerScreenAndShowAllNeedsTwoAdhkar) {
    EXPECT_TRUE(open(1)->showAllButton()->isVisible());
    EXPECT_FALSE(open(2)->showAllButton()->isVisible()) << "a single dhikr has nothing more to show";
    QAbstractButton* showAll = visible(open(1), QStringLiteral("adhkarShowAll"));
    ASSERT_TRUE(showAll);
    QTest::mouseClick(showAll, Qt::LeftButton, {}, showAll->rect().center());
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_TRUE(dynamic_cast<AdhkarScrollViewPage*>(pushed.front().get()));

    settings->adhkarReadingMode.set(QString());
    open(1);
    ASSERT_TRUE(waitUntil([&] { return inOpenSheet<AdhkarReadingModePicker>(&m_window) != nullptr; }));
    EXPECT_EQ(m_screen->shownState(), "card") << "card mode underneath";
    SmoothDraggableSheet::close(inOpenSheet<AdhkarReadingModePicker>(&m_window));
    ASSERT_TRUE(waitUntil([&] { return noOpenSheet(&m_window); }));
    QTest::qWait(100);
    EXPECT_TRUE(noOpenSheet(&m_window)) << "asked once by this screen";
    EXPECT_EQ(settings->adhkarReadingMode.value(), QString()) << "a dismissal saves nothing";

    open(1);
    AdhkarReadingModePicker* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = inOpenSheet<AdhkarReadingModePicker>(&m_window)) != nullptr; }));
    QWidget* scroll = picker->optionFor(AdhkarReadingMode::scroll);
    QTest::mouseClick(scroll, Qt::LeftButton, {}, scroll->rect().center());
    ASSERT_TRUE(waitUntil([&] { return m_screen->shownState() == "scroll"; }));
    EXPECT_EQ(prefs::readString(*m_prefs, QStringLiteral("adhkar_reading_mode")),
              std::optional<QString>(QStringLiteral("scroll")));
    EXPECT_TRUE(m_screen->findChild<AdhkarScrollReaderBody*>());
    EXPECT_FALSE(m_screen->showAllButton()->isVisible());
}

// The picker: the last ticked dhikr cannot be unticked; excluding past the
// position pulls the reader back to the new last dhikr; search keeps each
// row's number; "استعادة الكل" shows only while something is left out.
TEST_F(AdhkarDetailScreenTest, ThePickerKeepsOneDhikrAndTheReaderFollowsItsChanges) {
    AdhkarDetailScreen* screen = open(1);
    screen->goNext();
    screen->goNext();
    ASSERT_TRUE(waitUntil([&] { return screen->currentIndex() == 2; }));
    ASSERT_TRUE(settled());
    QAbstractButton* pill = shownButton("adhkarPositionLabel");
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), QStringLiteral("\u200F3 من 3"));
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
    AdhkarProgressionPicker* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = inOpenSheet<AdhkarProgressionPicker>(&m_window)) != nullptr; }));
    EXPECT_EQ(picker->metricText(), QStringLiteral("3 من 3 مفعّلة"));
    EXPECT_FALSE(picker->restoreAllButton()->isVisible());
    // Its list scrolls by the kit's thin bar, not a bar with arrow buttons.
    auto* rowsArea = picker->findChild<QScrollArea*>();
    ASSERT_TRUE(rowsArea);
    EXPECT_LE(rowsArea->verticalScrollBar()->sizeHint().width(), 8);

    awaitTask(picker->toggle(13));
    ASSERT_TRUE(waitUntil(
        [&] { return screen->currentIndex() == 1 && picker->metricText() == QStringLiteral("2 من 3 مفعّلة"); }));
    EXPECT_TRUE(picker->restoreAllButton()->isVisible());
    awaitTask(picker->toggle(12));
    awaitTask(picker->toggle(11));
    EXPECT_TRUE(controller->isItemInProgression(11)) << "the last one stays";
    EXPECT_EQ(toastText(), QStringLiteral("يجب ترك ذكر واحد على الأقل في الورد"));
    EXPECT_EQ(controller->activeAdhkar().size(), 1);

    picker->searchField()->setText(QStringLiteral("أَكْبَرُ"));
    ASSERT_EQ(picker->rows().size(), 1);
    EXPECT_EQ(picker->rows().first()->property("itemId").toLongLong(), 13);
    picker->searchField()->setText(QStringLiteral("لا شيء هنا"));
    EXPECT_TRUE(picker->rows().isEmpty());
    EXPECT_TRUE(visible<QLabel>(picker, QStringLiteral("adhkarProgressionEmpty")));

    // All back on the same card: the pill's words cross-fade to the new
    // count and its colour leaves the gold, each in its own time.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(waitUntil([&] { return shownCard() != nullptr; }));
    const qint64 shownBefore = *screen->shownItemId();
    bool crossFaded = false, tinted = false;
    awaitTask(picker->restoreAll());
    ASSERT_TRUE(waitUntil([&] {
        AdhkarCardView* card = shownCard();
        if (!card) return false;
        crossFaded |= card->positionWordsChanging();
        tinted |= card->positionTintChanging();
        return !card->positionWordsChanging() && !card->positionTintChanging() &&
               button("adhkarPositionLabel")->text().endsWith(QStringLiteral("من 3"));
    }));
    EXPECT_EQ(screen->shownItemId(), std::optional<qint64>(shownBefore));
    EXPECT_TRUE(crossFaded);
    EXPECT_TRUE(tinted);
    EXPECT_EQ(controller->activeAdhkar().size(), 3);
    ASSERT_TRUE(waitUntil([&] { return !picker->restoreAllButton()->isVisible(); }));
    SheetRoute::of(picker)->close();
    ASSERT_TRUE(waitUntil([&] { return noOpenSheet(&m_window); }));
    EXPECT_EQ(screen->currentIndex(), 0);
}

TEST(AdhkarProgressionPreview, LineBreaksBecomeSpacesAndLongTextsAreCutAt96Units) {
    const QString ninetySix(96, QChar(0x0628));
    EXPECT_EQ(adhkarProgressionPreview(ninetySix), ninetySix);
    EXPECT_EQ(adhkarProgressionPreview(QStringLiteral("  ") + ninetySix + QStringLiteral("ب\n")),
              ninetySix + QStringLiteral("…"));
    EXPECT_EQ(adhkarProgressionPreview(QStringLiteral("سطر\nثان\r\nثالث ")), QStringLiteral("سطر ثان ثالث"));
}

// The list: a search narrows it (spaces only show all), each card numbers
// against the whole category, left-out adhkar stay listed and counted, and
// the save button tells its state only by its tooltip.
TEST_F(AdhkarDetailScreenTest, TheListSearchesCountsAndSaves) {
    awaitTask(controller->loadAdhkar(1));
    awaitTask(controller->toggleItemInProgression(12));
    awaitTask(controller->setDoneCountForItem(controller->adhkar.value()[0], 3));
    AdhkarScrollReaderBody body(QStringLiteral("أذكار الصباح"), *controller, &m_window);
    body.show();
    ASSERT_TRUE(waitUntil([&] { return body.cards().size() == 3; }));
    EXPECT_EQ(body.summaryText(), QStringLiteral("1/3"));
    EXPECT_EQ(body.searchField()->placeholderText(), QStringLiteral("ابحث - أذكار الصباح"));
    EXPECT_LE(body.scrollArea()->verticalScrollBar()->sizeHint().width(), 8) << "the kit's thin bar";
    body.searchField()->setText(QStringLiteral("   "));
    EXPECT_EQ(body.cards().size(), 3);
    body.searchField()->setText(QStringLiteral("مسلم"));
    ASSERT_EQ(body.cards().size(), 2) << "the source and the reference are searched";
    body.searchField()->setText(QStringLiteral("أَكْبَرُ"));
    ASSERT_EQ(body.cards().size(), 1);
    QLabel* tag = body.cards().first()->findChild<QLabel*>(QStringLiteral("adhkarTinyTag"));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(body.noResultsLine()->isVisible());
    body.searchField()->setText(QStringLiteral("ليس فيها"));
    EXPECT_TRUE(body.cards().isEmpty());
    EXPECT_TRUE(body.noResultsLine()->isVisible());
    EXPECT_EQ(body.noResultsLine()->text(), QStringLiteral("لا توجد نتائج"));
    body.searchField()->clear();
    EXPECT_FALSE(body.noResultsLine()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return body.cards().size() == 3; }));
    // In a narrow list the tags of a dhikr (its place, repetitions and
    // grade) wrap onto a second line rather than running off the card.
    {
        AdhkarScrollReaderBody narrow(QStringLiteral("أذكار الصباح"), *controller, &m_window);
        narrow.resize(190, 600);
        narrow.show();
        ASSERT_TRUE(waitUntil([&] { return narrow.cards().size() == 3; }));
        QCoreApplication::processEvents();
        const QList<QLabel*> tags = narrow.cards()[2]->findChildren<QLabel*>(QStringLiteral("adhkarTinyTag"));
        ASSERT_EQ(tags.size(), 3);
        EXPECT_GT(tags.last()->mapTo(narrow.cards()[2], QPoint()).y(),
                  tags.first()->mapTo(narrow.cards()[2], QPoint()).y());
        for (QLabel* tag : tags)
            EXPECT_LE(tag->mapTo(narrow.cards()[2], QPoint(tag->width(), 0)).x(), narrow.cards()[2]->width())
                << "inside the card";
    }
    auto* save = body.cards()[1]->findChild<QAbstractButton*>(QStringLiteral("adhkarListBookmark"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->toolTip(), QStringLiteral("حفظ الذكر"));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(waitUntil([&] { return controller->isItemBookmarked(12); }));
    ASSERT_TRUE(waitUntil([&] {
        auto* b = body.cards()[1]->findChild<QAbstractButton*>(QStringLiteral("adhkarListBookmark"));
        return b && b->toolTip() == QStringLiteral("إزالة من المحفوظات");
    }));
}

// The readers' search folds both sides as the tab's does: marks, tatweel
// and hamza forms never stand between a typed word and the text.
TEST(AdhkarItemsMatching, FoldsMarksTatweelAndHamzaOnBothSides) {
    const auto item = [](qint64 id, const char* text, const char* source = "") {
        DhikrItem d;
        d.id = id;
        d.textAr = QString::fromUtf8(text);
        d.source = QString::fromUtf8(source);
        return d;
    };
    const QList<DhikrItem> items{
        item(1, "سُبْحـانَ اللهِ وَبِحَمْـدِهِ"),
        item(2, "اللَّهُمَّ رَبَّ هَذِهِ الدَّعْوَةِ التَّامَّةِ"),
        item(3, "أَعُوذُ بِكَلِمَاتِ اللَّهِ", "رواه مُسْلِم"),
    };
    const std::pair<const char*, QList<qint64>> cases[] = {
        {"وبحمده", {1}}, {"سبحـان", {1}},   {"الدعوة", {2}}, {"اعوذ", {3}},
        {"مسلم", {3}},   {"  ", {1, 2, 3}}, {"زززز", {}},
    };
    for (const auto& [query, expected] : cases) {
        QList<qint64> ids;
        for (const DhikrItem& d : adhkarItemsMatching(items, QString::fromUtf8(query))) ids << d.id;
        EXPECT_EQ(ids, expected) << query;
    }
}

TEST(AdhkarAutoFit, ShortTextsGrowAndLongOnesScrollAt19) {
    AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets");
    const AdhkarAutoFit shortFit = adhkarAutoFit(QStringLiteral("سُبْحَانَ اللَّهِ"), 400, 500);
    EXPECT_FALSE(shortFit.scrolls);
    EXPECT_GT(shortFit.fontSize, 30);
    EXPECT_LE(shortFit.fontSize, 34);
    QString longText;
    for (int i = 0; i < 80; ++i) longText += QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ ");
    EXPECT_EQ(adhkarAutoFit(longText, 400, 500), (AdhkarAutoFit{19, true}));
    // In between: the largest size that fits, below the maximum.
    QString middle;
    for (int i = 0; i < 8; ++i) middle += QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ ");
    const AdhkarAutoFit fit = adhkarAutoFit(middle, 400, 500);
    EXPECT_FALSE(fit.scrolls);
    EXPECT_GT(fit.fontSize, 19);
    EXPECT_LT(fit.fontSize, 34);
}

}  // namespace

// A classic dhikr that is Quran is cut against the passages table by its
// entry key, shared as Quran, and drawn in the passage's ayahs; a prose
// dhikr, or one without a key (an older copy), stays prose.
TEST_F(AdhkarDetailScreenTest, AQuranDhikrIsCutAndSharedByItsEntryKey) {
    const QJsonObject fixture = fixtures::loadJson("features/adhkar/adhkar_quran_passages_fixture.json").object();
    m_assets.write(QString::fromLatin1(AdhkarQuranPassages::kAssetName),
                   fixtures::readSource(QStringLiteral("features/adhkar/adhkar_quran_passages_fixture.json")));
    AdhkarQuranPassages::resetForTesting();
    ASSERT_TRUE(awaitTask(AdhkarQuranPassages::load())->entries.contains(QStringLiteral("re_whole")));
    const QString ikhlas = fixture.value("dhikr").toObject().value("re_whole").toString();
    const struct {
        const char* name;
        std::optional<QString> key;
        QString sourceType;
        QString text;
        bool quran;
    } cases[] = {
        {"whole surah", QStringLiteral("re_whole"), QStringLiteral("quran"), ikhlas, true},
        {"no key in an older copy", std::nullopt, QStringLiteral("book"), ikhlas, false},
        {"prose", QStringLiteral("re_other"), QStringLiteral("book"), QStringLiteral("سُبْحَانَ اللَّهِ"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DhikrItem item;
        item.id = 1;
        item.textAr = c.text;
        item.entryKey = c.key;
        item.sourceType = c.sourceType;
        AdhkarCardView::State state;
        state.item = item;
        state.active = state.all = 1;
        AdhkarCardView view(state, {}, &m_window);
        auto* share = view.findChild<AdhkarShareMenuButton*>();
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->payload().entryKey, c.key);
        EXPECT_EQ(share->payload().wholeQuran, c.quran);
        const QList<AdhkarPiece> pieces = adhkarItemPieces(item);
        EXPECT_EQ(adhkarPiecesHoldQuran(pieces), c.quran);
        EXPECT_EQ(!share->payload().card().runs.isEmpty(), c.quran) << "the share card sets the ayahs";
        // The list of the scroll mode sets the same Quran in the Quran face.
        const QString html = adhkarListTextHtml(item);
        EXPECT_EQ(html.contains(QStringLiteral("font-family:'QuranicFont'")), c.quran);
        EXPECT_EQ(html.contains(QStringLiteral("٤")), c.quran) << "the passage's last ayah number";
        if (c.quran) {
            ASSERT_EQ(pieces.size(), 1);
            ASSERT_TRUE(std::holds_alternative<AdhkarQuranPiece>(pieces.first()));
            EXPECT_EQ(std::get<AdhkarQuranPiece>(pieces.first()).passage.id, QStringLiteral("ikhlas"));
        }
    }
    AdhkarQuranPassages::resetForTesting();
}
