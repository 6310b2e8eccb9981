// The reflowed text as a reader of it meets it in the assembled program, at
// the size the issue was seen at (×1.8): a click on a word opens its
// ayah's tools while a click beside the words shows or hides the bars, a
// search result opened in the text is marked and brought into view, and a
// word after a pause mark keeps its space.

#include "app/test_support/mushaf_reader_app.h"

#include "features/quran/reader/reader_chrome.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/quran/tray/ayah_tray_host.h"

#include <QTest>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace reflow_mends {

constexpr double kZoom = 1.8;

QuranController& quran() { return Registry::instance().find<QuranController>(); }

ReflowReaderView* reflowOf(MushafReaderScreen* reader) { return reader->reflow() ? reader->reflow()->view() : nullptr; }

bool textShown(ReflowReaderView* view) {
    return view && view->centreSurah() && !view->forward().empty() && !view->opening();
}

// The reader at `page` in the reflowed text at ×1.8, once its rows are up.
ReflowReaderView* reflowAt(AssembledApp& app, int page) {
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader) return nullptr;
    awaitTask(reader->jumpToPage(page));
    ReflowPrefs::instance().set(kZoom);
    ReflowReaderView* view = reflowOf(reader);
    if (!AssembledApp::waitFor([&] { return textShown(view); }, 60000)) return nullptr;
    AssembledApp::pump(100);
    return view;
}

// A program at 1100 × 800 with the reader open on page 5 in the
// reflowed text.
class ReflowMendsApp : public ::testing::Test {
protected:
    void SetUp() override {
        ReflowPrefs::instance().resetForTesting();
        app = std::make_unique<AssembledApp>(AssembledApp::Options{.windowSize = {1100, 800}});
        ASSERT_TRUE(app->untilHome());
        view = reflowAt(*app, 5);
        ASSERT_TRUE(view);
    }
    void TearDown() override { ReflowPrefs::instance().resetForTesting(); }

    std::unique_ptr<AssembledApp> app;
    ReflowReaderView* view = nullptr;
};

TEST_F(ReflowMendsApp, AClickOnAWordOpensItsAyahAndBesideTheWordsShowsOrHidesTheBars) {
    auto* reader = dynamic_cast<MushafReaderScreen*>(app->router().currentPage());
    ASSERT_TRUE(reader);

    // A word in the middle of the text, and a point in the side margin,
    // where the column leaves the window's ground empty.
    std::optional<QPoint> onWord;
    for (int y = view->height() / 3; y < view->height() && !onWord; y += 8)
        if (view->wordAt(view->mapToGlobal(QPointF(view->width() / 2.0, y)))) onWord = QPoint(view->width() / 2, y);
    ASSERT_TRUE(onWord);
    const QPoint beside(12, view->height() / 2);
    ASSERT_FALSE(view->wordAt(view->mapToGlobal(QPointF(beside))));

    const auto word = view->wordAt(view->mapToGlobal(QPointF(*onWord)));
    QTest::mouseClick(view, Qt::LeftButton, {}, *onWord);
    ASSERT_TRUE(view->selected());
    EXPECT_EQ(view->selected()->ayah, word->key.ayah);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->trayHost()->tray() != nullptr; }, 3000));
    app->keep(QStringLiteral("reflow_mends"), QStringLiteral("clicked_word_x18_1100x800"));

    // Beside the words the first click closes the tray, the next one
    // toggles the bars.
    QTest::mouseClick(view, Qt::LeftButton, {}, beside);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->trayHost()->tray() && !view->selected(); }, 3000));
    AssembledApp::pump(400);
    const bool bars = reader->chrome().barsVisible();
    QTest::mouseClick(view, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->chrome().barsVisible() != bars; }, 2000));
    EXPECT_FALSE(reader->trayHost()->tray());
}

// The ayah a search result leads to, on a page far from the one open and
// deep inside its page: marked in the text and scrolled into view, as the
// page marks it in the print.
TEST_F(ReflowMendsApp, ASearchResultOpenedInTheTextIsMarkedAndInView) {
    struct Row {
        const char* name;
        SearchHit hit;
    };
    const QList<Row> rows = {
        {"another surah", {3, 92}},
        {"the same surah, further on", {3, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(awaitTask(quran().openSearchResult({row.hit}, 0, QStringLiteral("بحث"))));
        const std::pair<int, int> want(row.hit.surah, row.hit.ayah);
        EXPECT_TRUE(AssembledApp::waitFor(
            [&] { return view->markedAyah() == want && !view->opening() && view->markedInView(); }, 20000));
        AssembledApp::settleForShot(300);
        app->keep(QStringLiteral("reflow_mends"),
                  QStringLiteral("search_%1_%2_x18_1100x800").arg(row.hit.surah).arg(row.hit.ayah));
    }
    // Dismissed, the mark goes.
    quran().dismissSearchCursor();
    EXPECT_FALSE(view->markedAyah());
}

// Words ending in a pause mark on page 5 (2:24, in the text's numbering)
// and the words after them: wherever the two share a row, the later word
// begins left of all of the marked word's ink, so a space parts them as
// in print ("متشابهاۖ ولهم", "قبلُۖ وأتوا", "الأنهرُۖ كلما", "مطهرةۖ وهم").
TEST_F(ReflowMendsApp, AWordAfterAPauseMarkKeepsItsSpace) {
    const auto is = [](const ReflowBox& b, int ayah, int word) {
        return b.item->unit->kind == ReflowUnitKind::word && b.item->unit->surah == 2 && b.item->unit->ayah == ayah &&
               b.item->unit->wordNumber == word;
    };
    const ReflowLayoutParams params = ReflowLayoutParams::forZoom(kZoom);
    int pairs = 0;
    for (int marked : {12, 24, 27, 31})
        for (const ReflowReaderView::Entry& e : view->forward()) {
            const std::vector<ReflowBox> boxes = e.row->boxes();
            for (size_t i = 0; i + 1 < boxes.size(); ++i)
                if (is(boxes[i], 24, marked) && is(boxes[i + 1], 24, marked + 1)) {
                    ++pairs;
                    EXPECT_LE(boxes[i + 1].right, boxes[i].left - 0.5 * params.gap) << "after word " << marked;
                }
        }
    EXPECT_GE(pairs, 2) << "the pairs share rows at this size";
    awaitTask(quran().navigateToAyah(2, 24));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return view->markedInView(); }, 5000));
    view->jumpToOffset(view->offset() + 700);
    AssembledApp::settleForShot(300);
    app->keep(QStringLiteral("reflow_mends"), QStringLiteral("pause_marks_2_24_x18_1100x800"));
}

// The first word on screen under the top bar, reading the rows top down
// and each row right to left. A hit reaches past a word's ink, so the
// search starts that far under the bar.
std::optional<MushafWordKey> firstWordShown(ReflowReaderView* view) {
    const double below = ReflowReaderView::kHitReach * view->scale() + 1;
    for (int y = int(view->inputs().insetTop + below); y < view->height(); y += 6)
        for (int x = view->width() - 1; x >= 0; x -= 6)
            if (const auto hit = view->wordAt(view->mapToGlobal(QPointF(x, y)))) return hit->key;
    return std::nullopt;
}

// The word lies in the upper third of the text under the top bar.
bool nearTheTop(ReflowReaderView* view, MushafWordKey key) {
    const double top = view->inputs().insetTop;
    const double reach = top + (view->height() - top) / 3;
    for (int y = int(top); y < reach; y += 6)
        for (int x = view->width() - 1; x >= 0; x -= 6)
            if (const auto hit = view->wordAt(view->mapToGlobal(QPointF(x, y))); hit && hit->key == key) return true;
    return false;
}

// A change of size, from the size card or the zoom keys, keeps the place:
// the word that stood first on screen stays at the top and the reading
// position stays on its page (page 7 ran on to page 12). The zoom keys
// step the size as the card does; the reset key goes back to the print.
TEST_F(ReflowMendsApp, ASizeChangeKeepsThePlaceAndTheZoomKeysStepTheSize) {
    awaitTask(quran().navigateToPage(7));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return textShown(view); }, 20000));
    AssembledApp::pump(300);
    view->jumpToOffset(view->offset() + 120);
    const std::optional<MushafWordKey> first = firstWordShown(view);
    ASSERT_TRUE(first);
    const int page = quran().currentPage.value();
    struct Step {
        const char* name;
        std::function<void()> act;
        double zoom;
    };
    auto key = [&](Qt::Key k) { return [&, k] { QTest::keyClick(&app->window(), k, Qt::ControlModifier); }; };
    const Step steps[] = {
        {"smaller from the card", [] { ReflowPrefs::instance().set(1.3); }, 1.3},
        {"larger from the card", [] { ReflowPrefs::instance().set(2.6); }, 2.6},
        {"back to ×1.8", [] { ReflowPrefs::instance().set(1.8); }, 1.8},
        {"zoom in key", key(Qt::Key_Equal), 1.9},
        {"zoom out key", key(Qt::Key_Minus), 1.8},
        {"zoom out key again", key(Qt::Key_Minus), 1.7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_NEAR(ReflowPrefs::instance().zoom.value(), step.zoom, 1e-9);
        ASSERT_EQ(reflowOf(dynamic_cast<MushafReaderScreen*>(app->router().currentPage())), view);
        AssembledApp::pump(100);
        EXPECT_TRUE(nearTheTop(view, *first)) << first->surah << ":" << first->ayah << ":" << first->word;
        EXPECT_LE(std::abs(quran().currentPage.value() - page), 1) << "was " << page;
    }
    app->keep(QStringLiteral("reflow_mends"), QStringLiteral("size_kept_page_7_x17_1100x800"));
    QTest::keyClick(&app->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(ReflowPrefs::instance().on()) << "the reset key goes back to the print";
    EXPECT_LE(std::abs(quran().currentPage.value() - page), 1);
}

// The end of the Quran scrolled as far as it goes: the last row, its last
// roundel and what follows it lie inside the text over the bottom bar.
TEST_F(ReflowMendsApp, TheEndOfTheLastPageIsWhole) {
    awaitTask(quran().navigateToPage(604));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return textShown(view); }, 20000));
    for (int i = 0; i < 40; ++i) {
        view->jumpToOffset(view->maxOffset());
        AssembledApp::pump(50);
    }
    AssembledApp::settleForShot(300);
    app->keep(QStringLiteral("reflow_mends"), QStringLiteral("end_604_x18_1100x800"));
    const std::optional<QRectF> last = view->ayahRectOnScreen(114, 6);
    ASSERT_TRUE(last);
    const QRectF local(view->mapFromGlobal(last->topLeft().toPoint()), last->size());
    EXPECT_LE(local.bottom(), view->height() - view->inputs().insetBottom);
}

}  // namespace reflow_mends
