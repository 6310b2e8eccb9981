/*
 * Drives the hadith list, section index, reader and favourites screens against one real controller
 * fed by a fixed in-memory source. The fixture loads the collections and then opens collection 3,
 * so the screens start with five hadiths in hand. The tests send real key presses and mouse clicks
 * to shown widgets, then read the result from the screen, from the controller or from the list of
 * opened ids. Opening and animation finish later in the event loop, so those results are polled
 * with a time limit, while a favourite mark is expected straight after the key or click.
 */
#include "features/hadith/hadith_controller.h"
#include "features/hadith/hadith_detail_screen.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/hadith_list_screen.h"

#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

namespace {

// Runs the event loop in slices of 20 ms until the condition holds or the limit passes. The
// condition is asked once more at the end, so one that came true in the last slice still counts;
// it must therefore stay true once reached, and may be called many times.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(20);
    return done();
}

// The id packs both numbers, so hadith 1 of collection 3 is 300001; the tests compare against such
// literals. The text ends in the number, which gives the search cases something unique to find.
HadithModel hadith(qint64 collection, qint64 number, std::optional<QString> chapter = {}) {
    HadithModel h;
    h.collectionId = collection;
    h.number = number;
    h.id = collection * 100000 + number;
    h.textAr = QStringLiteral("نص تجريبي رقم %1").arg(number);
    h.chapterAr = std::move(chapter);
    return h;
}

// The labels of `screen` whose text would sit at the visual left although
// the screen reads right to left (a plain AlignRight flips there).
QStringList labelsAtTheLineEnd(const QWidget& screen) {
    // Empty and centred labels have no side to check. For the others visualAlignment gives the
    // side really used: in a right-to-left label AlignLeft comes out as right and passes, while
    // AlignRight without AlignAbsolute comes out as left and is reported by its text.
    QStringList wrong;
    for (const QLabel* l : screen.findChildren<QLabel*>()) {
        if (l->text().isEmpty() || (l->alignment() & Qt::AlignHCenter)) continue;
        const Qt::Alignment seen = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (l->layoutDirection() == Qt::RightToLeft && !(seen & Qt::AlignRight)) wrong.append(l->text());
    }
    return wrong;
}

class FixedSource : public HadithDataSource {
public:
    // The 5 and the 1 match the number of hadiths served below for each collection.
    QList<HadithCollection> collections{{3, QStringLiteral("كتاب تجريبي"), 5, QStringLiteral("c3")},
                                        {5, QStringLiteral("كتاب آخر"), 1, QStringLiteral("c5")}};
    // Hadiths 1 and 2 share a chapter, 3 has another, and 4 and 5 have none and so join the
    // section of 3. That makes two section rows and five hadith rows, seven in all.
    QList<HadithModel> three{hadith(3, 1, QStringLiteral("باب الأول")), hadith(3, 2, QStringLiteral("باب الأول")),
                             hadith(3, 3, QStringLiteral("باب الثاني")), hadith(3, 4), hadith(3, 5)};
    QCoro::Task<QList<HadithCollection>> getCollections() override { co_return QList<HadithCollection>(collections); }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 id) override {
        // An id other than 3 gets the single hadith of collection 5. The lists are copied into the
        // result, so the fixture's own records stay as they are for the next load.
        co_return id == 3 ? QList<HadithModel>(three) : QList<HadithModel>{hadith(5, 1)};
    }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }
};

class HadithScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared instance is set before the controller and screens are built, so code that
        // reads preferences through it finds the temporary store.
        Preferences::setInstance(&prefs);
        auto repository = std::make_shared<HadithRepository>(std::vector<std::shared_ptr<HadithDataSource>>{source});
        controller = std::make_unique<HadithController>(
            repository,
            [this](QWidget*, const HadithModel& h) -> QCoro::Task<void> {
                // The id is noted before the wait, so a test sees the opening even while the hook
                // is still running. The hook plays what happens in the reader; the open call ends
                // only when it does.
                opened.append(h.id);
                if (duringOpen) co_await duringOpen(h);
            },
            &prefs);
        // Order matters: the collections come first, then the first of them is opened. Both are
        // waited for, so a test body starts with loaded data.
        awaitTask(controller->loadCollections());
        awaitTask(controller->loadHadiths(source->collections.at(0)));
    }
    // The shared pointer is cleared while the store still exists; the fixture's members are
    // destroyed only after this.
    void TearDown() override { Preferences::setInstance(nullptr); }

    // Declaration order is part of the setup: the store needs the directory's path, and the
    // controller keeps a pointer to the store. Destruction runs backwards, so the controller goes
    // first and the directory last.
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    std::shared_ptr<FixedSource> source = std::make_shared<FixedSource>();
    std::unique_ptr<HadithController> controller;
    QList<qint64> opened;
    std::function<QCoro::Task<void>(const HadithModel&)> duringOpen;
};

TEST_F(HadithScreensTest, ListSearchRebuildsSectionsAndTheCountLine) {
    HadithListScreen screen(*controller);
    screen.resize(900, 700);
    screen.show();
    EXPECT_EQ(screen.title(), QStringLiteral("كتاب تجريبي"));
    EXPECT_EQ(screen.subtitle(), QStringLiteral("5 حديث • 2 باب"));
    // Two section rows plus five hadith rows.
    EXPECT_EQ(screen.rows().rows.size(), 7);
    EXPECT_TRUE(screen.indexEnabled());

    struct Case {
        const char* query;
        const char* subtitle;
        bool index;
    };
    // The blank query brings the full list back. The last query is found in the chapter of hadith
    // 3 alone: 4 and 5 stand under that section in the full list but carry no chapter themselves,
    // so the count is 1 and not 3. With no hits the chapter part of the line goes away and the
    // index is disabled.
    for (const Case c : {Case{"رقم 3", "1 حديث • 1 باب", true}, Case{"   ", "5 حديث • 2 باب", true},
                         Case{"لا يوجد", "0 حديث", false}, Case{"الثاني", "1 حديث • 1 باب", true}}) {
        QTest::keyClicks(screen.searchField(), QString());
        screen.searchField()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(screen.subtitle(), QString::fromUtf8(c.subtitle)) << c.query;
        EXPECT_EQ(screen.indexEnabled(), c.index) << c.query;
    }
    screen.searchField()->clear();
    EXPECT_EQ(screen.rows().rows.size(), 7);
}

TEST_F(HadithScreensTest, IndexCountLineCrossFadesWhenTheFilterChangesIt) {
    HadithListScreen screen(*controller);
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    screen.openSectionIndex();
    QWidget* count = nullptr;
    // The index lives in its own top-level window, so it is looked for among those and not below
    // the screen. The first match is kept.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!count) count = top->findChild<QWidget*>(QStringLiteral("hadithIndexCount"));
        return count != nullptr;
    }));
    QLineEdit* filter = count->window()->findChild<QLineEdit*>(QStringLiteral("hadithIndexSearch"));
    ASSERT_NE(filter, nullptr);
    // Each label's opacity, by its text.
    const auto shown = [&] {
        // Hidden labels are left out, so a faded line disappears from the map once it is hidden.
        // The cast relies on each visible label here having an opacity effect.
        QMap<QString, double> opacity;
        for (QLabel* label : count->findChildren<QLabel*>())
            if (label->isVisible())
                opacity[label->text()] = static_cast<QGraphicsOpacityEffect*>(label->graphicsEffect())->opacity();
        return opacity;
    };
    EXPECT_EQ(shown(), (QMap<QString, double>{{QStringLiteral("2 باب"), 1.0}}));

    filter->setText(QStringLiteral("الثاني"));
    // Straight after the change both lines are there, the new one still faint.
    const QMap<QString, double> during = shown();
    ASSERT_EQ(during.size(), 2);
    // The fallbacks are chosen to fail: a missing new line would read as 1.0 and a missing old one
    // as 0.0, each on the wrong side of 0.5.
    EXPECT_LT(during.value(QStringLiteral("1 نتيجة"), 1.0), 0.5);
    EXPECT_GT(during.value(QStringLiteral("2 باب"), 0.0), 0.5);
    // Equality with a one-entry map asks for two things: the new line at full opacity and the old
    // one no longer visible.
    EXPECT_TRUE(waitUntil([&] { return shown() == QMap<QString, double>{{QStringLiteral("1 نتيجة"), 1.0}}; }, 1000));
    QTest::keyClick(count->window(), Qt::Key_Escape);
}

TEST_F(HadithScreensTest, ListRowsOpenKeepAndHighlightByKeyboardAndMouse) {
    HadithListScreen screen(*controller);
    screen.resize(900, 700);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    HadithRowsView* view = screen.view();
    view->setFocus();
    // Row 0 is the first chapter's section row, so hadith 1 is at row 1 and hadith 2 at row 2.
    view->setCurrentIndex(view->model()->index(1, 0));  // hadith 1
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(controller->isFavorite(300001));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return opened == QList<qint64>{300001}; }));

    // A click on the favourite button of hadith 2, then on its text.
    const QModelIndex second = view->model()->index(2, 0);
    // Clicks go to the viewport because the part rectangles are in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->partRect(second, HadithRowsView::Part::favourite).center());
    EXPECT_TRUE(controller->isFavorite(300002));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->partRect(second, HadithRowsView::Part::text).center());
    EXPECT_TRUE(waitUntil([&] { return opened.size() == 2 && opened.last() == 300002; }));

    // The second section's row scrolls into place and lights up.
    const int row = screen.rows().sections.at(1).rowIndex;
    view->scrollToRowAndHighlight(row);
    EXPECT_TRUE(waitUntil([&] { return view->highlightedRow() == row && view->highlightLevel() > 0.9; }));
    EXPECT_EQ(view->currentIndex().row(), row);
}

TEST_F(HadithScreensTest, ReaderLabelsMovesAndDetails) {
    // A copy, so the narrator set on it does not reach the list the controller has loaded.
    HadithModel first = source->three[3];  // no chapter, no title
    first.narratorAr = QStringLiteral("راوٍ");
    HadithDetailScreen screen(*controller, first);
    screen.resize(900, 700);
    screen.show();
    EXPECT_EQ(screen.barTitle(), QStringLiteral("كتاب تجريبي"));
    EXPECT_EQ(screen.headerSubtitle(), std::nullopt) << "the subtitle would repeat the bar title";
    EXPECT_EQ(screen.positionLabel(), QStringLiteral("4 / 5"));
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("hadithNarratorLine")), nullptr);

    QTest::keyClick(&screen, Qt::Key_Left);  // next, as the page reads
    EXPECT_TRUE(waitUntil([&] { return screen.hadith().id == 300005; }));
    EXPECT_EQ(controller->lastReadHadithIdForCollection(3), 300005);
    QTest::keyClick(&screen, Qt::Key_Left);  // the last: it stays
    // Nothing should change here, so there is no condition to poll; the short wait gives a
    // mistaken move time to show.
    QTest::qWait(50);
    EXPECT_EQ(screen.hadith().id, 300005);
    QTest::keyClick(&screen, Qt::Key_Right);
    EXPECT_TRUE(waitUntil([&] { return screen.hadith().id == 300004; }));

    hadith_texts::ReadingSettings off;
    off.showMetadata = false;
    screen.applySettings(off);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("hadithNarratorLine")), nullptr);
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("hadithMetaRow")).size(), 0);

    // A hadith of a collection that is not open shows its own number.
    HadithDetailScreen other(*controller, hadith(5, 1));
    // Only collection 3 is open, so there is no count to stand against. The title is still known,
    // since the list of collections was loaded.
    EXPECT_EQ(other.positionLabel(), QStringLiteral("حديث 1"));
    EXPECT_EQ(other.barTitle(), QStringLiteral("كتاب آخر"));
}

TEST_F(HadithScreensTest, FavouritesFillLanesAndDropWhatTheReaderUnmarked) {
    for (const HadithModel& h : {source->three[0], source->three[2], source->three[4]})
        awaitTask(controller->toggleFavorite(h));
    HadithFavoritesScreen screen(*controller);
    screen.resize(1200, 800);
    screen.show();
    // Both conditions are needed: the loading flag alone could be down before the cards are built.
    EXPECT_TRUE(waitUntil([&] {
        return !controller->isFavoritesLoading.value() &&
               screen.findChildren<QWidget*>(QStringLiteral("hadithFavoriteCard")).size() == 3;
    }));
    EXPECT_EQ(screen.lanes(), 2);
    EXPECT_EQ(screen.summary(), QStringLiteral("3 حديث محفوظ"));

    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("hadithFavoritesEmpty")), nullptr);
    EXPECT_EQ(labelsAtTheLineEnd(screen), QStringList{});

    // The reader drops the one opened; the list follows once it closes.
    duringOpen = [this](const HadithModel& h) { return controller->toggleFavorite(h); };
    auto* card = screen.findChildren<QWidget*>(QStringLiteral("hadithFavoriteCard")).first();
    // The id is read before the click, as the card may be gone once the list has refreshed. Taking
    // it from the card also keeps the test free of the order in which favourites are shown.
    const qint64 id = card->property("hadithId").toLongLong();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_TRUE(
        waitUntil([&] { return screen.findChildren<QWidget*>(QStringLiteral("hadithFavoriteCard")).size() == 2; }));
    EXPECT_FALSE(controller->isFavorite(id));
    EXPECT_EQ(screen.summary(), QStringLiteral("2 حديث محفوظ"));
}

}  // namespace
