/*
 * Checks how a dhikr's text is fitted, scrolled, zoomed and drawn, by putting real widgets on
 * screen and reading their getters. The small helpers build the pieces; the fixture shows a view
 * of a known size and clears the state that outlives a view: the shared zoom, the scroll hint and
 * the layout cache. Fitting is also tested without a widget, by calling the layout functions
 * directly. Gestures are sent as touch, mouse and wheel events to the scroll area's viewport, and
 * their effects are read from the view, the shared zoom and the preferences.
 */
#include "features/adhkar/adhkar_fit_view.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "platform/prefs/preferences.h"
#include "testing/fixtures.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"
#include "testing/touch_screen.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

namespace {

const char* kPassages = "features/adhkar/adhkar_quran_passages_fixture.json";

// One prose piece with one run. The false flag makes it ordinary prose; the share test sets it to
// true for an inline Quran quotation.
QList<AdhkarPiece> prose(const QString& text) { return {AdhkarProsePiece{{AdhkarTextRun{text, false}}}}; }

// Joins the same phrase `times` times, so a test picks its text height by a count: in a 400 x 600
// view 60 copies overflow, while 8 copies in 320 x 300 land between the smallest and largest
// sizes.
QString repeated(int times) {
    QStringList parts;
    for (int i = 0; i < times; ++i) parts << QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ");
    return parts.join(QStringLiteral("، "));
}

// The fixture's dhikr with al-Ikhlas as a passage between two prose lines.
QList<AdhkarPiece> withPassage() {
    const QJsonObject fx = fixtures::loadJson(kPassages).object();
    // Built on the first call and kept for the whole run; the JSON itself is loaded again on each
    // call for the dhikr's text.
    static const AdhkarQuranPassages table = AdhkarQuranPassages::fromJson(fx);
    return adhkarPieces(fx.value("dhikr").toObject().value("re_inline").toString(), QStringLiteral("re_inline"),
                        &table);
}

class AdhkarFitViewTest : public ::testing::Test {
protected:
    // The expected sizes and widths depend on font metrics, so the fonts are installed before any
    // test measures text.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        // Each test gets a preferences file in its own temporary directory, so a zoom or hint
        // saved by one test is not read by the next.
        m_prefs = std::make_unique<Preferences>(m_dir.file("prefs.json"));
        Preferences::setInstance(m_prefs.get());
        AdhkarReaderZoom::resetForTesting();
        AdhkarFitView::resetScrollHintForTesting();
        clearAdhkarLayoutCacheForTesting();
    }
    void TearDown() override {
        AdhkarReaderZoom::resetForTesting();
        AdhkarFitView::resetScrollHintForTesting();
        // The global pointer is cleared while m_prefs still exists, since the fixture destroys the
        // object right after this.
        Preferences::setInstance(nullptr);
    }
    // Sizes the view before showing it, then runs the pending events, so that layout has happened
    // when a test reads the getters. The caller owns the view.
    std::unique_ptr<AdhkarFitView> shown(QList<AdhkarPiece> pieces, QSize size = {400, 600}) {
        auto view = std::make_unique<AdhkarFitView>(std::move(pieces));
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // Declared before m_prefs, and so destroyed after it: the directory outlasts the preferences
    // that use a file in it.
    TempDir m_dir;
    std::unique_ptr<Preferences> m_prefs;
};

TEST_F(AdhkarFitViewTest, ShortTextStandsCentredAndLongTextScrollsWithACue) {
    auto fits = shown(prose(QStringLiteral("سُبْحَانَ اللَّهِ")));
    // Short text stops at the upper bound of 34 instead of growing to fill the card.
    EXPECT_EQ(fits->layoutResult().fontSize, 34);
    EXPECT_FALSE(fits->layoutResult().overflow);
    EXPECT_FALSE(fits->inScrollMode());
    EXPECT_EQ(fits->bottomReserve(), 0);
    EXPECT_FALSE(fits->cue()->isVisible());
    EXPECT_FALSE(fits->fadesTop() || fits->fadesBottom());

    auto overflows = shown(prose(repeated(60)));
    // Even the smallest size, 19, is too tall here, so the layout reports overflow and the view
    // scrolls.
    EXPECT_EQ(overflows->layoutResult().fontSize, 19);
    EXPECT_TRUE(overflows->layoutResult().overflow);
    EXPECT_TRUE(overflows->inScrollMode());
    EXPECT_EQ(overflows->bottomReserve(), 32);
    // The 32 pixels kept for the cue come off the scroll area: 600 - 32 = 568.
    EXPECT_EQ(overflows->scrollArea()->height(), 600 - 32);
    EXPECT_TRUE(overflows->cue()->isVisible());
    EXPECT_TRUE(overflows->cue()->showsLabel());
    EXPECT_TRUE(overflows->fadesBottom());
    EXPECT_FALSE(overflows->fadesTop());
    // Once the text has moved off its start there is hidden text above, which turns on the top
    // fade.
    overflows->scrollArea()->verticalScrollBar()->setValue(40);
    EXPECT_TRUE(overflows->fadesTop());
}

// Quran is set tighter in a short reader: what counts is the height of the
// window the reader stands in, whatever the screen's.
TEST_F(AdhkarFitViewTest, TheReaderIsCompactInAWindowUnder700High) {
    // 699 and 700 stand on either side of the limit: 700 itself is no longer compact.
    for (const auto& [height, compact] :
         {std::pair{650, true}, std::pair{699, true}, std::pair{700, false}, std::pair{900, false}}) {
        QWidget window;
        window.resize(480, height);
        auto* inside = new QWidget(&window);
        window.show();
        EXPECT_EQ(adhkarReaderCompact(inside), compact) << height;
    }
}

TEST_F(AdhkarFitViewTest, FittingBisectsToTheLargestSizeThatFitsAndIsCached) {
    const QList<AdhkarPiece> pieces = prose(repeated(8));
    const double height = 300, width = 320;
    const AdhkarLayout layout = resolveAdhkarLayout(pieces, false, 1.0, height, width);
    // Strictly between the bounds, so the size comes from the search and not from either end of
    // the range.
    ASSERT_GT(layout.fontSize, 19);
    ASSERT_LT(layout.fontSize, 34);
    // The usable height is 0.94 * 300 = 282. The chosen size stays within it and one pixel more
    // does not, so the search ends less than a pixel below the true limit.
    EXPECT_LE(measureAdhkar(pieces, false, 1.0, layout.fontSize, width), 0.94 * height);
    EXPECT_GT(measureAdhkar(pieces, false, 1.0, layout.fontSize + 1, width), 0.94 * height);
    EXPECT_DOUBLE_EQ(layout.height, measureAdhkar(pieces, false, 1.0, layout.fontSize, width));

    // The same inputs answer from the cache; the 65th key drops the oldest.
    EXPECT_EQ(resolveAdhkarLayout(pieces, false, 1.0, height, width), layout);
    // Still one key after two calls with equal inputs: the second added no entry.
    ASSERT_EQ(adhkarLayoutCacheKeys().size(), 1);
    const QString oldest = adhkarLayoutCacheKeys().first();
    const auto little = prose(QStringLiteral("اللَّهُ أَكْبَرُ"));
    // Widths 201 to 264 give 64 new keys. With the first layout that makes 65, one more than the
    // cache holds.
    for (int i = 1; i <= 64; ++i) resolveAdhkarLayout(little, false, 1.0, 400, 200 + i);
    EXPECT_EQ(adhkarLayoutCacheKeys().size(), 64);
    EXPECT_FALSE(adhkarLayoutCacheKeys().contains(oldest));
    // The key puts width before height, the reverse of the argument order, and writes the text
    // scale in hundredths: 1.35 becomes 135.0.
    EXPECT_EQ(adhkarLayoutKey(little, true, 1.35, 400, 210), QStringLiteral("c210.0x400.0|135.0|Tاللَّهُ أَكْبَرُ"));
    EXPECT_EQ((AdhkarLayout{19, 812.24, true}).toString(),
              QStringLiteral("AdhkarLayout(19.0, height 812.2, overflow)"));
}

TEST_F(AdhkarFitViewTest, PaddingTextColumnAndZoomLimit) {
    // At 120 wide the padding shrinks to 20 and leaves 120 - 40 = 80. At 300 it is the full 22,
    // leaving 256. At 800 there would be 756 left, but the column stops at its maximum of 560.
    const struct {
        int width;
        double padding;
        double text;
    } cases[] = {{120, 20, 80}, {300, 22, 256}, {800, 22, 560}};
    for (const auto& c : cases) {
        auto view = shown(prose(QStringLiteral("سُبْحَانَ اللَّهِ")), {c.width, 500});
        EXPECT_DOUBLE_EQ(view->sidePadding(), c.padding) << c.width;
        EXPECT_DOUBLE_EQ(view->textWidth(), c.text) << c.width;
    }
    // Zoom multiplies the fitted size without changing it: 34 * 2.5 = 85 is cut to the drawing
    // limit of 60, while 34 * 1.5 = 51 below stays under it.
    AdhkarReaderZoom::set(2.5);
    auto zoomed = shown(prose(QStringLiteral("سُبْحَانَ اللَّهِ")));
    EXPECT_EQ(zoomed->layoutResult().fontSize, 34);
    EXPECT_EQ(zoomed->drawnFontSize(), 60);
    // A change of the shared zoom reaches a view already shown.
    AdhkarReaderZoom::set(1.5);
    EXPECT_DOUBLE_EQ(zoomed->drawnFontSize(), 51);
}

TEST_F(AdhkarFitViewTest, TwoFingersPinchAndSaveOnceAMouseNever) {
    auto view = shown(prose(repeated(20)));
    QWidget* surface = view->scrollArea()->viewport();
    const std::unique_ptr<QPointingDevice> touchDevice = makeTouchScreen();
    QPointingDevice* touch = touchDevice.get();
    int saved = 0;
    // Counts changes of the shared zoom. Subscribing does not call back by itself, as the zero
    // checked during the pinch shows.
    auto sub = AdhkarReaderZoom::notifier().subscribe([&](double) { ++saved; });

    // The fingers start 200 pixels apart, and each later zoom is the current distance over this
    // one. Each touch sequence is sent when its temporary ends, at the semicolon.
    QTest::touchEvent(surface, touch).press(0, {20, 200}).press(1, {220, 200});
    EXPECT_TRUE(view->isPinching());
    // 300 / 200 = 1.5.
    QTest::touchEvent(surface, touch).move(0, {20, 200}).move(1, {320, 200});
    EXPECT_NEAR(view->zoom(), 1.5, 1e-9);
    // 301 / 200 = 1.505, a change of 0.005, which is too small to be applied.
    QTest::touchEvent(surface, touch).move(0, {20, 200}).move(1, {321, 200});  // under 0.01
    EXPECT_NEAR(view->zoom(), 1.5, 1e-9);
    // Within one event the last move of a finger counts, so finger 0 ends at -300. The distance is
    // 690 and the ratio 3.45, held at 2.5.
    QTest::touchEvent(surface, touch).move(0, {20, 200}).move(1, {390, 200}).move(0, {-300, 200});  // clamped
    EXPECT_NEAR(view->zoom(), 2.5, 1e-9);
    EXPECT_EQ(saved, 0);
    // Lifting one finger ends the pinch though the other still rests on the screen, and only now
    // is the zoom shared and stored, once.
    QTest::touchEvent(surface, touch).release(1, {390, 200}).stationary(0);
    EXPECT_FALSE(view->isPinching());
    EXPECT_EQ(saved, 1);
    EXPECT_DOUBLE_EQ(AdhkarReaderZoom::notifier().value(), 2.5);
    EXPECT_DOUBLE_EQ(prefs::readDouble(*m_prefs, AdhkarReaderZoom::kKey).value_or(0), 2.5);
    QTest::touchEvent(surface, touch).release(0, {-300, 200});

    // Back to 1.0, so that any zoom caused by the mouse drag would show.
    AdhkarReaderZoom::set(1.0);
    QTest::mousePress(surface, Qt::LeftButton, {}, {100, 200});
    QTest::mouseMove(surface, {300, 200});
    QTest::mouseRelease(surface, Qt::LeftButton, {}, {300, 200});
    EXPECT_FALSE(view->isPinching());
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
}

TEST_F(AdhkarFitViewTest, DraggingTheTextRetiresTheCueWordsTheWheelDoesNot) {
    auto view = shown(prose(repeated(60)));
    // An angle of -240 is two wheel notches downward. The text moves, yet the hint stays, because
    // only a drag counts as having learned the gesture.
    QWidget* surface = view->scrollArea()->viewport();
    QWheelEvent wheel(QPointF(100, 200), surface->mapToGlobal(QPointF(100, 200)), {}, QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(AdhkarFitView::scrollHintSeen());

    const std::unique_ptr<QPointingDevice> touchDevice = makeTouchScreen();
    QPointingDevice* touch = touchDevice.get();
    QTest::touchEvent(surface, touch).press(0, {100, 300});
    QTest::touchEvent(surface, touch).move(0, {100, 280});  // 20 px: not yet
    EXPECT_FALSE(AdhkarFitView::scrollHintSeen());
    // 30 pixels from the press in total, which is enough; the 20 before were not.
    QTest::touchEvent(surface, touch).move(0, {100, 270});
    QTest::touchEvent(surface, touch).release(0, {100, 270});
    EXPECT_TRUE(AdhkarFitView::scrollHintSeen());
    EXPECT_EQ(prefs::readBool(*m_prefs, "adhkar_scroll_hint_seen"), true);
    EXPECT_FALSE(view->cue()->showsLabel());
    // The chip narrows to the chevron over 200 ms, about its centre.
    const auto centreOf = [](const QWidget* w) { return w->x() + w->width() / 2.0; };
    const double centre = centreOf(view->cue());
    // The label is gone at once, but the width still has to shrink to the new size hint.
    EXPECT_GT(view->cue()->width(), view->cue()->sizeHint().width());
    QTest::qWait(320);
    EXPECT_EQ(view->cue()->width(), view->cue()->sizeHint().width());
    EXPECT_NEAR(centreOf(view->cue()), centre, 1);

    // The next launch reads it back.
    AdhkarFitView::resetScrollHintForTesting();
    auto later = shown(prose(repeated(60)));
    EXPECT_TRUE(later->cue()->isVisible());
    EXPECT_FALSE(later->cue()->showsLabel());
}

TEST_F(AdhkarFitViewTest, AyahNumbersAreGoldAndShareRunsTakeTheQuranFace) {
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    // Three different colours, so that a fragment in gold can only be an ayah number.
    const auto blocks = adhkarBlocks(withPassage(), false, 1.0, 24, 300, Qt::gray, Qt::black, gold);
    ASSERT_EQ(blocks.size(), 4);  // prose, basmala line, ayahs, prose
    QStringList goldTexts;
    // Looks at the first text block of each document. A fragment is a stretch of text in one
    // character format, so a number in its own colour comes out alone.
    for (const auto& b : blocks)
        for (auto it = b.document->begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().color() == gold) goldTexts << it.fragment().text();
    EXPECT_EQ(goldTexts, (QStringList{"١", "٢", "٣", "٤"}));

    // Read aloud as the dhikr's own words, not the ayah marks.
    auto view = shown(withPassage());
    const QString spoken = view->textWidget()->accessibleName();
    EXPECT_TRUE(spoken.startsWith(QStringLiteral("اقرأ\nقُلْ هُوَ"))) << spoken.toStdString();
    // The digits are drawn in the ayahs but must not reach a screen reader.
    EXPECT_FALSE(spoken.contains(QStringLiteral("١")));

    const auto runs = adhkarCardRuns(withPassage());
    ASSERT_EQ(runs.size(), 4);
    // Prose runs name no family and keep scale 1.0, leaving the face to the card.
    EXPECT_EQ(runs[0], (AdhkarCardRun{"اقرأ\n", std::nullopt, 1.0}));
    EXPECT_EQ(runs[1].family, AppFonts::quran);
    EXPECT_DOUBLE_EQ(runs[2].scale, 1.2);
    // A quotation inside prose is no passage, so its scale is 1.12 instead of 1.2.
    const auto inlineOnly = adhkarCardRuns({AdhkarProsePiece{{{"قال ", false}, {"قُلْ", true}}}});
    EXPECT_DOUBLE_EQ(inlineOnly[1].scale, 1.12);
    EXPECT_EQ(inlineOnly[0].family, std::nullopt);
}

TEST_F(AdhkarFitViewTest, RendersOfAPassageInBothThemesAndDirections) {
    for (const bool dark : {false, true}) {
        for (const bool arabic : {true, false}) {
            QWidget card;
            // The theme is on the card before the view is made as its child, so the view can pick
            // up its colours from there.
            applyAppTheme(dark ? buildAppDarkTheme(false) : lightTheme(), &card);
            card.setAutoFillBackground(true);
            card.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            card.resize(420, 560);
            auto* view = new AdhkarFitView(withPassage(), 22, 560, &card);
            view->setGeometry(card.rect());
            card.show();
            QCoreApplication::processEvents();
            const QImage image = card.grab().toImage();
            // The text is drawn: some pixels differ from the background.
            const QColor background = image.pixelColor(2, 2);
            int inked = 0;
            // Samples every third pixel in both directions, about 26,000 points at a device ratio
            // of 1. More than 200 must differ from the corner, which lies in the empty side
            // padding.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    if (image.pixelColor(x, y) != background) ++inked;
            EXPECT_GT(inked, 200);
            kept_renders::keep(
                image, "i39",
                QStringLiteral("fit_view_passage_%1_%2").arg(arabic ? "ar" : "en", dark ? "dark" : "light"));
        }
    }
    // The window owns the view made below, so freeing the window frees both.
    auto tall = std::make_unique<QWidget>();
    applyAppTheme(lightTheme(), tall.get());
    tall->setAutoFillBackground(true);
    tall->resize(420, 480);
    auto* view = new AdhkarFitView(prose(repeated(40)), 22, 560, tall.get());
    view->setGeometry(tall->rect());
    tall->show();
    QTest::qWait(300);  // the cue fades in over 220 ms
    kept_renders::keep(tall->grab().toImage(), "i39", "fit_view_scrolling_light");
}

}  // namespace
