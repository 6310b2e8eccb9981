/*
 * Checks the reader's bar, title, backdrop, toolbar menu and sheet pieces by building real
 * widgets, sending them mouse and key events, and comparing geometry, text and painted pixels. The
 * fixture gives each test Arabic wording, the light theme and a fresh registry whose feedback
 * service counts selection ticks. Menu checks poll with a time limit, because an overlay may
 * appear or go some time after the click. Language, registry, theme and the reduced-motion
 * override are shared by the process, so the tests rely on SetUp() and TearDown() to put them in a
 * known state.
 */
#include "features/adhkar_collections/adhkar_reader_bar.h"
#include "features/adhkar_collections/adhkar_v2_menu_button.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"

#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/round_glyph_button.h"
#include "platform/base/teardown.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "features/tasbih/tasbih_feedback.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Stands in for the program's feedback and counts selection ticks alone; clicks and the other
// haptic kinds leave the count as it is.
class CountingFeedback final : public TasbihFeedback {
public:
    int selections = 0;
    void click() override {}
    void haptic(TasbihHaptic kind) override { selections += kind == TasbihHaptic::selection; }
};

class AdhkarReaderChromeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        // Counted nouns take their Arabic forms from the catalogue.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        // Emptied before the new service goes in, so nothing registered by an earlier test answers
        // a lookup.
        Registry::instance().clear();
        feedback = std::make_shared<CountingFeedback>();
        Registry::instance().put<TasbihFeedback>(feedback);
        applyAppTheme(lightTheme(), nullptr);
    }
    void TearDown() override {
        // As at the program's end: a menu's task still waiting is woken.
        Teardown::run([] { Registry::instance().clear(); });
        // Takes back the override that the backdrop test sets, which would otherwise reach the
        // tests after it.
        setReducedMotionForTesting(std::nullopt);
    }
    std::shared_ptr<CountingFeedback> feedback;
};

// Goes by visibility, not by existence: an overlay that is hidden but still a child of the window
// does not count as open.
GlassMenuOverlay* shownMenu(const QWidget& window) {
    for (GlassMenuOverlay* m : window.findChildren<GlassMenuOverlay*>())
        if (m->isVisible()) return m;
    return nullptr;
}

// The widget has no parent and is owned by whoever takes it, here the bar. It has a fixed size but
// no size hint, so the bar falls back on its actual size.
QWidget* box(int w, int h) {
    auto* b = new QWidget;
    b->setFixedSize(w, h);
    return b;
}

TEST_F(AdhkarReaderChromeTest, TheBarKeepsItsTitleClearOfTheButtonAndTheActions) {
    // Without actions the 16 px are raised to the 56 of the leading box; one action needs 46 + 16
    // = 62, three need 138 + 16 = 154.
    EXPECT_EQ(GradientToolbar::titleInsetFor(0), 56);
    EXPECT_EQ(GradientToolbar::titleInsetFor(1), 62);
    EXPECT_EQ(GradientToolbar::titleInsetFor(3), 154);
    QWidget* back = box(48, 48);
    auto* title = new QWidget;
    QWidget* action = box(48, 48);
    GradientToolbar bar(back, title, {action}, 64);
    bar.setLayoutDirection(Qt::RightToLeft);
    bar.resize(500, 64);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Read back after the window is exposed, so the expectations follow the width it was really
    // given. At 500 px the title is 376 wide and the back button starts at 448.
    const int w = bar.width();
    EXPECT_EQ(title->geometry(), QRect(62, 0, w - 124, 64)) << "centred on the whole width";
    EXPECT_EQ(back->geometry().left(), w - 56 + 4) << "the back button centred in the start box";
    EXPECT_EQ(action->geometry().left(), 16) << "16 px from the end edge";
}

TEST_F(AdhkarReaderChromeTest, ALongTitleShrinksToFourFifthsAndThenEndsInAnEllipsis) {
    AdhkarReaderBarTitle title(QStringLiteral("أذكار الصباح والمساء من الكتاب والسنة الصحيحة"));
    title.resize(2000, 30);
    // The width of the text alone, without the two 10 px margins in the size hint. The widths
    // below are built from it, adding the margins again.
    const qreal full = title.sizeHint().width() - 20;
    EXPECT_DOUBLE_EQ(title.fontScale(), 1.0);
    title.resize(qRound(full / 1.1) + 20, 30);
    // The widget's width is a whole number of pixels, so the scale can miss 1 / 1.1 by a little.
    EXPECT_NEAR(title.fontScale(), 1 / 1.1, 0.01);
    EXPECT_FALSE(title.elided());
    // The room is 0.77 of the text's width, below the 0.8 floor, so even the smallest font
    // overflows and the ellipsis has to step in.
    title.resize(qRound(full / 1.3) + 20, 30);
    EXPECT_DOUBLE_EQ(title.fontScale(), 0.8);
    EXPECT_TRUE(title.elided());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&title);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Heading) << "the bar's title is read as a heading";
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("أذكار الصباح والمساء من الكتاب والسنة الصحيحة"));
}

TEST_F(AdhkarReaderChromeTest, TheBackdropDriftsUnlessMotionIsReducedAndGlowsMoreInTheDark) {
    // Set before show(), because showing the backdrop is what first reads the motion choice.
    setReducedMotionForTesting(true);
    AdhkarAnimatedGradient backdrop(Qt::white);
    backdrop.resize(200, 200);
    backdrop.show();
    EXPECT_FALSE(backdrop.drifting());
    EXPECT_DOUBLE_EQ(backdrop.phase(), AdhkarAnimatedGradient::kStillPhase);
    setReducedMotionForTesting(false);
    // The backdrop reads the choice only in applyMotion(), so a change made while it is visible
    // needs this call.
    backdrop.applyMotion();
    EXPECT_TRUE(backdrop.drifting()) << "turning reduced motion off restarts the drift";

    // The glow's strength: how far the field strays from its base.
    const auto stray = [](const QColor& base, bool dark) {
        // The image starts with undefined pixels; the field fills the whole of it with the opaque
        // base before the glows go on.
        QImage image(100, 100, QImage::Format_ARGB32);
        QPainter p(&image);
        paintAdhkarGradientField(p, image.rect(), 0.18, base, QColor::fromRgba(AppColors::kAccentGold), dark);
        // The painter must be finished before the pixels are read.
        p.end();
        int sum = 0;
        for (const QPoint at : {QPoint(50, 50), QPoint(90, 60), QPoint(10, 10)}) {
            const QColor c = image.pixelColor(at);
            sum +=
                std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) + std::abs(c.blue() - base.blue());
        }
        return sum;
    };
    // A mid grey can move up or down in each channel. Using the same base for both calls leaves
    // the glow's alpha as the only difference.
    const QColor grey(128, 128, 128);
    EXPECT_GT(stray(grey, false), 0);
    EXPECT_GT(stray(grey, true), stray(grey, false));
}

TEST_F(AdhkarReaderChromeTest, TheMenuOpensBelowItsButtonInsideTheWindowAndReportsTheChoice) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    OverlayHost::attach(&window);
    QStringList chosen;
    const QList<AdhkarV2MenuAction> actions{
        {QStringLiteral("share:copy"), QStringLiteral("نسخ النص"), faRegular(0xF0C5)},
        {QStringLiteral("delete"), QStringLiteral("حذف المجموعة"), faSolid(0xF2ED), true}};
    auto* menu = new AdhkarV2ToolbarMenuButton(
        actions, [&](const QString& id) { chosen << id; }, 48, &window);
    menu->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto open = [&](QPoint at) -> GlassMenuOverlay* {
        menu->move(at);
        QWidget* b = menu->button();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        GlassMenuOverlay* overlay = nullptr;
        (void)QTest::qWaitFor([&] { return (overlay = shownMenu(window)) != nullptr; }, 2000);
        return overlay;
    };
    struct Case {
        QPoint at;
        qreal left;
    };
    // Near the left edge the panel is pushed right to 12 px; near the right
    // edge its right edge stays 12 px inside; elsewhere it ends on the button.
    for (const Case c : {Case{{20, 10}, 12}, Case{{760, 10}, 800 - 272}, Case{{400, 10}, 400 + 48 - 260}}) {
        GlassMenuOverlay* overlay = open(c.at);
        ASSERT_TRUE(overlay);
        EXPECT_DOUBLE_EQ(overlay->panelRect().left(), c.left) << c.at.x();
        EXPECT_DOUBLE_EQ(overlay->panelRect().top(), 10 + 48 + 8);
        EXPECT_TRUE(overlay->rows()[1].destructive);
        EXPECT_FALSE(overlay->rows()[0].destructive);
        // The next round must not start while this overlay is visible, or shownMenu() could return
        // it in place of the new one.
        overlay->dismiss();
        (void)QTest::qWaitFor([&] { return shownMenu(window) == nullptr; }, 2000);
    }
    // The three openings above have already ticked, so the count starts again here.
    feedback->selections = 0;
    GlassMenuOverlay* overlay = open({400, 10});
    ASSERT_TRUE(overlay);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->rowRect(1).center().toPoint());
    EXPECT_EQ(chosen, QStringList{QStringLiteral("delete")});
    EXPECT_EQ(feedback->selections, 2) << "one tick on opening, one on the choice";

    // Disabled while a sheet is open: a tap opens nothing and gives no tick.
    (void)QTest::qWaitFor([&] { return shownMenu(window) == nullptr; }, 2000);
    menu->setDisabled(true);
    feedback->selections = 0;
    QTest::mouseClick(menu->button(), Qt::LeftButton, {}, menu->button()->rect().center());
    // Leaves time for a menu that opens late, as the absence of one proves little straight after
    // the click.
    QTest::qWait(50);
    EXPECT_EQ(shownMenu(window), nullptr);
    EXPECT_EQ(feedback->selections, 0);
}

TEST_F(AdhkarReaderChromeTest, SheetFieldsStopAtTheirLimitAndPickRowsToggle) {
    AdhkarV2SheetField name(QStringLiteral("اسم المجموعة"), QStringLiteral("مثال"), 80, 1, 1);
    EXPECT_TRUE(name.isSingleLine());
    name.show();
    name.editor()->setFocus();
    QTest::keyClicks(name.editor(), QString(85, QLatin1Char('a')));
    EXPECT_EQ(name.text().size(), 80);

    AdhkarV2SheetField dua(QStringLiteral("نص الذكر أو الدعاء"), QString(), 10, 5, 10);
    EXPECT_FALSE(dua.isSingleLine());
    dua.show();
    const int five = dua.editor()->height();
    auto* box = static_cast<QPlainTextEdit*>(dua.editor());
    // These are 13 characters, seven digits and six breaks, against a limit of 10. The first ten
    // hold five breaks and so still make six lines, one more than the starting height. The cast
    // above is unchecked and relies on a field of several lines having a QPlainTextEdit as its
    // editor.
    box->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(dua.text().size(), 10) << "typing past the limit adds nothing";
    EXPECT_GT(dua.editor()->height(), five) << "it grows past five lines";
    dua.setError(QStringLiteral("أدخل نص الذكر أو الدعاء"));
    EXPECT_EQ(dua.error(), QStringLiteral("أدخل نص الذكر أو الدعاء"));

    int taps = 0;
    AdhkarV2AzkariCollectionPickRow row(QStringLiteral("وردي"), adhkarV2CollectionSizeLine(1), false, [&] { ++taps; });
    row.show();
    // Arabic words the count differently for one, for three to ten and for eleven upwards, so one
    // value from each group is tried.
    EXPECT_EQ(adhkarV2CollectionSizeLine(1), QStringLiteral("ذكر واحد"));
    EXPECT_EQ(adhkarV2CollectionSizeLine(3), QStringLiteral("3 أذكار"));
    EXPECT_EQ(adhkarV2CollectionSizeLine(11), QStringLiteral("11 ذكرًا"));
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
    EXPECT_EQ(taps, 1);
    // The click is checked only for calling back once; the selected state is set separately, by
    // the owner's call.
    row.setSelected(true);
    EXPECT_TRUE(row.isSelected());
}

}  // namespace
