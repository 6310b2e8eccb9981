/*
 * Checks the share texts, menu choices, share button and completion screens with real widgets and
 * a running event loop. Tests that read settings or need counted nouns use the fixture, which
 * registers fresh appearance settings and adopts Arabic; the others run as plain tests. Menus,
 * sheets and animations finish later, so the tests poll with a time limit instead of expecting
 * results at once. The clipboard is shared between steps and is cleared wherever a leftover could
 * make a check pass.
 */
#include "features/adhkar/adhkar_reader_shell.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/l10n/app_language.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/share/mushaf_card_studio.h"
#include "platform/base/teardown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Reads the message through the accessible name of the toast on show; empty when there is none or
// it is no longer mounted.
QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// Keeps its own pointer to the settings it registers, so a test can switch the numerals while the
// code under test reads them from the registry.
class AdhkarReaderShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared first so that nothing an earlier test registered is found here.
        Registry::instance().clear();
        settings = std::make_shared<AppearanceSettings>();
        Registry::instance().put<AppearanceSettings>(settings);
        // Counted nouns take their Arabic forms from the catalogue.
        AppLanguage::adopt(QLocale(QLocale::Arabic));
    }
    void TearDown() override {
        // As the program goes on and then ends: a sheet's answer resumes
        // its caller in the next pass, and a menu's wait is woken.
        QCoreApplication::processEvents();
        Teardown::run([] { Registry::instance().clear(); });
        // The completion test forces reduced motion; dropping the override here keeps it from
        // reaching later tests, even when that test stops at a failed assertion.
        setReducedMotionForTesting(std::nullopt);
    }
    std::shared_ptr<AppearanceSettings> settings;
};

TEST_F(AdhkarReaderShellTest, ShareTextAndCardFooterFollowTheirOwnRules) {
    struct Case {
        const char* name;
        AdhkarReaderSharePayload payload;
        const char* text;
        const char* footer;
    };
    // The rows cover where the two outputs part. A source of two spaces stays as a paragraph in
    // the text but leaves the footer empty, so the title takes its place; counts 0 and 1 add no
    // repeat line to either.
    const Case cases[] = {
        {"bare", {"ورد", "نص", "", "", 1, {}, false}, "ورد\n\nنص", "ورد"},
        {"count 2",
         {"ورد", "نص", "حصن المسلم", "", 2, {}, false},
         "ورد\n\nنص\n\nحصن المسلم\n\nمرتان",
         "حصن المسلم • مرتان"},
        {"count 11", {"ورد", "نص", "", "مسلم", 11, {}, false}, "ورد\n\nنص\n\nمسلم\n\n11 مرةً", "مسلم • 11 مرةً"},
        {"count 100", {"ورد", "نص", "", "", 100, {}, false}, "ورد\n\nنص\n\n100 مرة", "100 مرة"},
        {"spaces-only source", {"ورد", "نص", "  ", "", 0, {}, false}, "ورد\n\nنص\n\n  ", "ورد"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.payload.formattedText(), QString::fromUtf8(c.text)) << c.name;
        const DhikrCard card = c.payload.card();
        EXPECT_EQ(card.footer, QString::fromUtf8(c.footer)) << c.name;
        EXPECT_EQ(card.title, c.payload.title) << c.name;
        EXPECT_EQ(card.text, c.payload.text) << c.name << ": prose keeps its text";
        // No row has brackets, an ayah number or the Quran flag, so the card must stay plain text.
        EXPECT_TRUE(card.runs.isEmpty()) << c.name;
    }
    // The digits of 100 change with the setting, while 3 is written as a word and stays the same.
    settings->useEasternNumerals.set(true);
    EXPECT_EQ(AdhkarReaderShell::formatShareText(3, {}, {}, "نص", "ورد"), QStringLiteral("ورد\n\nنص\n\nثلاث مرات"));
    EXPECT_EQ(AdhkarReaderShell::formatShareText(100, {}, {}, "نص", "ورد"), QStringLiteral("ورد\n\nنص\n\n١٠٠ مرة"));
}

// Up to ten in words; past it the number with the noun in the form the
// interface language gives that number (Arabic: 11-99 مرةً, 100-102 مرة,
// 103-110 مرات), in the user's digits.
TEST_F(AdhkarReaderShellTest, RepeatLabelWordsUpToTenThenTheCountedNoun) {
    // An empty string expects no label; a null English entry means the row is not checked in
    // English.
    struct Case {
        int count;
        const char* arabic;
        const char* english;
    };
    // The rows sit at the edges of the plural forms: 10 is the last in words, 11 and 99 bound one
    // noun form, and 101 and 103 lie on either side of the next change.
    const Case cases[] = {
        {-1, "", ""},
        {1, "", ""},
        {2, "مرتان", nullptr},
        {3, "ثلاث مرات", nullptr},
        {8, "ثمان مرات", nullptr},
        {10, "عشر مرات", nullptr},
        {11, "11 مرةً", "11 times"},
        {99, "99 مرةً", "99 times"},
        {100, "100 مرة", "100 times"},
        {101, "101 مرة", "101 times"},
        {103, "103 مرات", "103 times"},
    };
    for (const auto& [language, arabic] : {std::pair{QLocale::Arabic, true}, std::pair{QLocale::English, false}}) {
        AppLanguage::adopt(QLocale(language));
        for (const Case& c : cases) {
            const char* expected = arabic ? c.arabic : c.english;
            if (!expected) continue;
            EXPECT_EQ(adhkarRepeatLabel(c.count), QString::fromUtf8(expected)) << c.count << " " << arabic;
        }
    }
    // The loop ends in English, so Arabic has to be adopted again before the last check.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    settings->useEasternNumerals.set(true);
    EXPECT_EQ(adhkarRepeatLabel(11), QStringLiteral("١١ مرةً"));
}

// The PDF choice only where the reader can export one.
TEST(AdhkarShareMenu, ChoicesInOrderAndPdfOnlyWithAnExport) {
    // Needs no fixture: the items are built from fixed labels and values, without settings.
    for (const bool pdf : {true, false}) {
        QStringList values, labels;
        for (const auto& item : AdhkarReaderShell::shareMenuItems(pdf)) {
            values << item.value;
            labels << item.label;
            EXPECT_TRUE(item.enabled);
            EXPECT_FALSE(item.destructive);
        }
        if (pdf) {
            // The extra parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ(values, (QStringList{"copy", "share", "pdf", "photo"}));
            EXPECT_EQ(labels, (QStringList{"نسخ النص", "مشاركة النص", "مشاركة PDF", "مشاركة كصورة"}));
        } else {
            EXPECT_EQ(values, (QStringList{"copy", "share", "photo"}));
            EXPECT_EQ(labels, (QStringList{"نسخ النص", "مشاركة النص", "مشاركة كصورة"}));
        }
    }
}

// Copy puts the share text on the clipboard; PDF opens the reader's export.
TEST_F(AdhkarReaderShellTest, ChoicesCopyShareOpenTheExportAndDrawTheCard) {
    QWidget window;
    window.resize(480, 500);
    window.show();
    OverlayHost::attach(&window);
    auto* context = new QWidget(&window);
    // The size of 40 by 40 comes back below as the expected anchor.
    context->setGeometry(10, 400, 40, 40);
    context->show();
    const AdhkarReaderSharePayload payload{"ورد", "نص", "حصن المسلم", "", 3, {}, false};
    AdhkarReaderShell::handleShareMenuSelection("copy", context, payload);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), payload.formattedText());
    EXPECT_EQ(toastText(), QStringLiteral("تم نسخ الذكر"));
    // Counts the calls, so an export that is opened twice fails as well as one that is not opened.
    int opened = 0;
    AdhkarReaderShell::handleShareMenuSelection("pdf", context, payload, [&] { ++opened; });
    EXPECT_EQ(opened, 1);
    // Without this the share check could pass on the text that copy left behind.
    QGuiApplication::clipboard()->clear();
    AdhkarReaderShell::handleShareMenuSelection("share", context, payload);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), payload.formattedText());
    // A picture: the card studio opens over the window with the dhikr's card.
    AdhkarReaderShell::handleShareMenuSelection("photo", context, payload);
    MushafCardStudio* studio = nullptr;
    // The studio opens detached, so it is looked for up to 100 times at 10 ms, about a second; the
    // assertion after it stops the test before a null studio is used.
    for (int i = 0; i < 100 && !(studio = window.findChild<MushafCardStudio*>()); ++i) QTest::qWait(10);
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(studio->subject().text, payload.card().text);
    EXPECT_EQ(studio->subject().caption, payload.card().footer);
    // Closes the studio's sheet so that its waiting caller can finish during teardown.
    if (SheetRoute* sheet = SheetRoute::of(studio)) sheet->close();
    // Emptied again so that an unknown value can be seen to copy nothing.
    QGuiApplication::clipboard()->clear();
    AdhkarReaderShell::handleShareMenuSelection("other", context, payload);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // Laid out, the anchor is the view itself; hidden, a band above the
    // bottom of the screen.
    EXPECT_EQ(AdhkarReaderShell::shareAnchorRect(context).size(), QSize(40, 40));
    // Has no place on screen because it was not shown, which forces the fallback band.
    QWidget unshown;
    const QRect band = AdhkarReaderShell::shareAnchorRect(&unshown);
    EXPECT_EQ(band.height(), 48);
    // The tolerance of 1 covers the rounding to whole pixels.
    EXPECT_NEAR(band.width(), 0.6 * QGuiApplication::primaryScreen()->geometry().width(), 1);
}

// The card that opened the share menu may be replaced by the next dhikr's
// while the menu is open: the choice still copies the dhikr it was opened on.
TEST_F(AdhkarReaderShellTest, AChoiceOutlivesTheButtonThatOpenedTheMenu) {
    QWidget window;
    window.resize(480, 500);
    window.show();
    OverlayHost::attach(&window);
    const AdhkarReaderSharePayload payload{"ورد", "نص الذكر", "حصن المسلم", "", 3, {}, false};
    // No export is passed, so the menu has three rows, with copy as row 0.
    auto* button = AdhkarReaderShell::shareMenuButton(payload, {}, &window);
    button->move(200, 400);
    button->show();
    QGuiApplication::clipboard()->clear();
    button->openMenu();
    GlassMenuOverlay* menu = nullptr;
    // Laid over the window, so that the click lands on the first row.
    const auto laidOut = [&] {
        // Looked up anew at each poll, since the overlay appears some time after openMenu() and
        // its first row may still lie outside the overlay's area.
        menu = window.findChild<GlassMenuOverlay*>();
        return menu && menu->rect().contains(menu->rowRect(0).toRect());
    };
    for (int i = 0; i < 200 && !laidOut(); ++i) QTest::qWait(10);
    ASSERT_TRUE(laidOut());
    // Leaves the callback with a dead button, so the choice has to go through the window and the
    // payload captured on opening. Deleting a child also takes it off its parent, so the window
    // does not delete it again.
    delete button;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), payload.formattedText());
    // The toast shows that the window took over as context, as the button could no longer carry
    // it.
    EXPECT_EQ(toastText(), QStringLiteral("تم نسخ الذكر"));
}

TEST(AdhkarShareMenu, TheButtonSinksUnderAPressAndComesBack) {
    QWidget window;
    window.resize(200, 200);
    auto* button = AdhkarReaderShell::shareMenuButton({"ورد", "نص", "", "", 1, {}, false}, {}, &window);
    window.show();
    // The window has to be on screen before the press, so that the event reaches a button that is
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    // Read straight after the press, before the 120 ms animation has had time to run down.
    EXPECT_GT(button->pressScale(), 0.94) << "it sinks over a moment, not at once";
    // A fuzzy comparison, because the end value comes out of floating point interpolation; the
    // limit of one second leaves slow machines ample room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(button->pressScale(), 0.94); }, 1000));
    // Released away from it, so no menu opens.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-50, -50));
    // The mirror of the check above: the way back has begun but is not finished.
    EXPECT_LT(button->pressScale(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(button->pressScale(), 1.0); }, 1000));
}

// The first value is the damping. At 0.62 the curve passes 1 after about a fifth of the time,
// peaks near 1.083 at 0.3 and is back within 0.005 of 1 by the middle; both ends must be exact, so
// that an animation starts and stops on its values.
TEST(AdhkarSpringCurve, OvershootsThenSettlesAtOne) {
    const AdhkarSpringCurve curve{0.62, 180.0};
    EXPECT_EQ(curve.transform(0), 0);
    EXPECT_EQ(curve.transform(1), 1);
    EXPECT_NEAR(curve.transform(0.1), 0.486, 0.005);
    EXPECT_NEAR(curve.transform(0.2), 0.967, 0.005);
    EXPECT_NEAR(curve.transform(0.3), 1.083, 0.005);
    EXPECT_NEAR(curve.transform(0.5), 1.002, 0.003);
    double peak = 0;
    // Samples in steps of 0.01, fine enough to catch the peak without knowing where it lies.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, curve.transform(i / 100.0));
    EXPECT_GT(peak, 1.07);
    // Critically damped: no overshoot.
    const AdhkarSpringCurve stiff{1.0, 180.0};
    // The small margin allows for rounding, not for a real overshoot.
    for (int i = 0; i <= 100; ++i) EXPECT_LE(stiff.transform(i / 100.0), 1.0 + 1e-9);
}

TEST(AdhkarCompletionRing, ProgressZeroDrawsOnlyTheTrackAndOneTheWholeArc) {
    const auto draw = [](double progress) {
        QImage image(116, 116, QImage::Format_ARGB32_Premultiplied);
        // On a transparent ground the alpha of a pixel tells what was painted there: nothing gives
        // 0, the faint track stays below 60 and the arc goes above 200.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintAdhkarCompletionRing(p, QSizeF(116, 116), progress);
        return image;
    };
    // The top of the ring and its left side (reached last, clockwise).
    const QPoint top(58, 4), left(4, 58), bottom(58, 112);
    const QImage empty = draw(0), half = draw(0.5), full = draw(1);
    EXPECT_LT(qAlpha(empty.pixel(top)), 60);
    EXPECT_GT(qAlpha(empty.pixel(top)), 0) << "the track";
    EXPECT_GT(qAlpha(full.pixel(top)), 200);
    EXPECT_GT(qAlpha(full.pixel(left)), 200);
    EXPECT_GT(qAlpha(half.pixel(bottom)), 200) << "half a turn reaches the bottom";
    EXPECT_LT(qAlpha(half.pixel(left)), 60) << "but not the left";
}

TEST_F(AdhkarReaderShellTest, CompletionScreensRunTheirTimelines) {
    EXPECT_EQ(adhkarCompletionCountLine(12), QStringLiteral("12 ذكراً في هذا الورد"));
    // Stays on for the whole test: the shared screen must obey it, the classic one must not.
    setReducedMotionForTesting(true);
    int back = 0, restart = 0;
    // Built without a parent, so the unique_ptr is the owner.
    std::unique_ptr<QWidget> shared(AdhkarReaderShell::completionScreen([&] { ++back; }, [&] { ++restart; }, 5));
    auto* screen = qobject_cast<AdhkarSharedCompletionScreen*>(shared.get());
    ASSERT_TRUE(screen);
    shared->show();
    QTest::qWait(20);
    EXPECT_EQ(screen->value(), 1.0) << "reduced motion shows the end at once";
    QTest::mouseClick(screen->backButton(), Qt::LeftButton, {}, screen->backButton()->rect().center());
    // Separate counters for the two buttons show if the callbacks were handed over in the wrong
    // order.
    QTest::mouseClick(screen->restartButton(), Qt::LeftButton, {}, screen->restartButton()->rect().center());
    EXPECT_EQ(back, 1);
    EXPECT_EQ(restart, 1);

    // Its restart callback raises the same counter as before, which is no longer read from here
    // on.
    AdhkarClassicCompletionScreen classic(3, [&] { ++restart; });
    classic.show();
    QTest::qWait(100);
    EXPECT_GT(classic.value(), 0.0);
    EXPECT_LT(classic.value(), 1.0) << "the classic screen animates whatever the motion setting";
    // Its buttons fade in rising from 8 % of their height below.
    auto* rising = dynamic_cast<MotionEffect*>(classic.restartButton()->graphicsEffect());
    ASSERT_TRUE(rising);
    // After about 100 ms the timeline is running, but the button still has its full offset: its
    // own part starts later than the screen's.
    EXPECT_NEAR(rising->state().shift.y(), 0.08 * classic.restartButton()->height(), 0.01);
    // Waits for the exact end value, at which the offset must be gone and the button fully opaque.
    EXPECT_TRUE(QTest::qWaitFor([&] { return classic.value() == 1.0; }, 4000));
    EXPECT_EQ(rising->state().shift.y(), 0);
    EXPECT_EQ(rising->state().opacity, 1);
}

}  // namespace
