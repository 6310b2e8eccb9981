#include "features/quran/reflow/reflow_reader_view.h"

#include "core/services/registry.h"
#include "features/quran_base/reflow/test_support/reflow_source_fixture.h"
#include "testing/assert_soon.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The view over the fixture's surah 3 (pages 10 to 18, a part boundary at
// 14), in a window of its own.
class ReflowReaderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().clear();
        Registry::instance().put<ReflowSource>(std::shared_ptr<ReflowSource>(fixture.source.release()));
    }
    void TearDown() override {
        view.reset();
        Registry::instance().clear();
    }
    ReflowReaderView& open(int page, double zoom = 1.5) {
        ReflowReaderView::Inputs in;
        in.page = page;
        in.zoom = zoom;
        in.textTop = in.insetTop = 40;
        in.palette = MushafPalettes::defaultLight();
        in.onPage = [this](int p) { reported.push_back(p); };
        in.onPress = [this](MushafWordKey key, int, QPointF) { pressed.push_back(key); };
        view = std::make_unique<ReflowReaderView>(std::move(in));
        view->resize(700, 600);
        view->show();
        return *view;
    }
    // The word under a point of the view.
    std::optional<MushafWordKey> wordAt(QPointF local) const {
        const auto hit = view->wordAt(view->mapToGlobal(local));
        return hit ? std::optional<MushafWordKey>(hit->key) : std::nullopt;
    }
    QPointF localCentre(QRectF global) const { return view->mapFromGlobal(global.center()); }

    reflow_fixture::Fixture fixture{reflow_fixture::range(9, 18), reflow_fixture::range(10, 18)};
    std::unique_ptr<ReflowReaderView> view;
    std::vector<int> reported;
    std::vector<MushafWordKey> pressed;
};

// Opened inside a long surah: first from the part at page 14, offset 0 on
// its first row; when the whole surah arrives the earlier rows join above.
TEST_F(ReflowReaderViewTest, OpensFromAPartAndCompletesAbove) {
    ReflowReaderView& v = open(15);
    ASSERT_SOON(v.centreSurah() && !v.opening() && !v.partial(3));
    QTest::qWait(20);
    ASSERT_FALSE(v.backward().empty()) << "the rows before page 14 are above offset 0";
    EXPECT_EQ(v.forward().front().page(), 14);
    ASSERT_FALSE(reported.empty());
    EXPECT_GE(reported.back(), 14);
    EXPECT_LE(reported.back(), 15);

    // Scrolling to the top reports the pages back to the surah's first, each
    // change once.
    for (double y = v.offset(); y > v.minOffset(); y -= 50) v.jumpToOffset(y, true);
    v.jumpToOffset(v.minOffset(), true);
    EXPECT_EQ(reported.back(), 10);
    for (size_t i = 1; i < reported.size(); ++i) EXPECT_NE(reported[i], reported[i - 1]);
}

// A press near a word picks it; one far from every word, or in the band
// under the reader's bar, picks nothing; a secondary click selects.
TEST_F(ReflowReaderViewTest, PressesFindTheNearestWordWithinReach) {
    ReflowReaderView& v = open(10);
    ASSERT_SOON(v.centreSurah() && !v.opening());
    QTest::qWait(20);
    const std::optional<QRectF> ayah = v.ayahRectOnScreen(3, 2);
    ASSERT_TRUE(ayah);
    const QPointF inside = localCentre(*ayah);
    const std::optional<MushafWordKey> key = wordAt(inside);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->surah, 3);
    EXPECT_EQ(key->ayah, 2);
    EXPECT_FALSE(wordAt(QPointF(2, inside.y()))) << "beyond reach of every word";
    EXPECT_FALSE(wordAt(QPointF(inside.x(), 20))) << "under the bar";

    QTest::mouseClick(&v, Qt::RightButton, {}, inside.toPoint());
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed.front(), *key);
    EXPECT_EQ(v.selected(), key);
    EXPECT_TRUE(ayah->contains(v.mapToGlobal(inside)));
}

// Another size keeps the row of the top word at the same distance above the
// top line, and doubles the scale at twice the size.
TEST_F(ReflowReaderViewTest, ANewSizeKeepsTheTopWordInPlace) {
    ReflowReaderView& v = open(15);
    ASSERT_SOON(v.centreSurah() && !v.opening() && !v.partial(3));
    QTest::qWait(20);
    v.jumpToOffset(v.offset() + 37);
    // The row's first word, at its right end.
    auto firstOnTopLine = [&] {
        for (double x = 699; x > 0; x -= 4)
            if (const auto w = wordAt(QPointF(x, 40 + 1))) return w;
        return std::optional<MushafWordKey>();
    };
    const auto before = firstOnTopLine();
    ASSERT_TRUE(before);
    const double scale = v.scale();
    ReflowReaderView::Inputs in = v.inputs();
    in.zoom = 3.0;
    v.setInputs(in);
    EXPECT_DOUBLE_EQ(v.scale(), scale * 2);
    EXPECT_NEAR(ReflowLayoutParams::forZoom(3.0).width, 1213.14, 0.01);
    // The row that held the top word is still the one at the top line.
    EXPECT_EQ(firstOnTopLine(), before);
}

// The recited word is framed where its box is; without one the frame fades.
TEST_F(ReflowReaderViewTest, TheRecitedWordIsFramedAtItsBox) {
    ReflowReaderView& v = open(10);
    ASSERT_SOON(v.centreSurah() && !v.opening());
    QTest::qWait(20);
    const std::optional<QRectF> ayah = v.ayahRectOnScreen(3, 2);
    ASSERT_TRUE(ayah);
    const std::optional<MushafWordKey> key = wordAt(localCentre(*ayah));
    ASSERT_TRUE(key);
    v.setRecitedWord(*key);
    ASSERT_SOON(v.glide().alpha >= 1);
    const QRectF frame = v.glide().current->translated(0, -v.offset());
    EXPECT_EQ(wordAt(frame.center()), key);
    v.setRecitedWord(std::nullopt);
    ASSERT_SOON(!v.glide().current);
}

// The page drawings built on workers, so a surah takes some turns of the
// event loop to complete.
class ReflowReaderViewOffThreadTest : public ReflowReaderViewTest {
protected:
    void SetUp() override {
        Registry::instance().clear();
        Registry::instance().put<ReflowSource>(std::shared_ptr<ReflowSource>(slow.source.release()));
    }
    reflow_fixture::Fixture slow{reflow_fixture::range(9, 18), reflow_fixture::range(10, 18), true};
};

ReflowReaderView* g_watched = nullptr;
std::vector<bool> g_partialAtWholeLine;

void noteWholeLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_watched && message.contains(QStringLiteral("whole surah in")))
        g_partialAtWholeLine.push_back(g_watched->partial(3));
}

// A second open while the surah is still being completed waits for that
// completion: its line tells the whole surah's time once the surah is whole.
TEST_F(ReflowReaderViewOffThreadTest, ASecondOpenWaitsForTheSurahBeingCompleted) {
    g_partialAtWholeLine.clear();
    ReflowReaderView& v = open(15);
    g_watched = &v;
    const QtMessageHandler before = qInstallMessageHandler(noteWholeLines);
    const auto restore = qScopeGuard([before] {
        qInstallMessageHandler(before);
        g_watched = nullptr;
    });
    ASSERT_SOON(v.centreSurah().has_value());
    ASSERT_TRUE(v.partial(3)) << "the earlier pages are still on their workers";
    v.goToPage(18);
    ASSERT_SOON(!v.opening() && !v.partial(3));
    QTest::qWait(50);
    ASSERT_FALSE(g_partialAtWholeLine.empty());
    for (bool partial : g_partialAtWholeLine) EXPECT_FALSE(partial);
}

}  // namespace
