/*
 * Covers the path from a dhikr's text to a shared file: first the plain conversions to subject and
 * inks, then the studio and the choice sheet driven in real windows. The sheet functions finish
 * only when their sheet closes, so the tests hold them as running tasks, poll until the widget
 * appears, act on it and then wait for the result. The studio test also swaps in its own
 * preferences and save chooser, which are global and are put back at the end.
 */
#include "features/share/dhikr_cards.h"

#include "ui/widgets/overlay_host.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTest>

// A dhikr card is typeset from its trimmed text in the book face, or from
// its runs; its caption is the reference line.
TEST(DhikrCardsTest, TheSubjectIsTypesetFromTheTrimmedTextOrItsRuns) {
    const DhikrCard plain{
        QStringLiteral("أذكار الصباح"), QStringLiteral("\n  سبحان الله وبحمده  \n"), QStringLiteral("مسلم"), {}};
    const MushafCardSubject subject = dhikrCardSubject(plain);
    // True because there is no page map; the checks below confirm that no other part of a page is
    // set either.
    EXPECT_TRUE(subject.isSet());
    EXPECT_EQ(subject.text, QStringLiteral("سبحان الله وبحمده"));
    EXPECT_EQ(subject.caption, QStringLiteral("مسلم"));
    // Spelled out instead of using AppFonts::book, so a change of the book face shows up here.
    EXPECT_EQ(subject.fontFamily, QStringLiteral("NotoNaskhArabic"));
    EXPECT_FALSE(subject.runs);
    EXPECT_FALSE(subject.map);
    EXPECT_FALSE(subject.header);
    EXPECT_TRUE(subject.markerBoxes.empty());

    DhikrCard quoted = plain;
    // The prose run has no family, and its trailing space has to survive because the passage
    // follows directly.
    quoted.runs = {{QStringLiteral("قال: "), std::nullopt, 1.0},
                   {QStringLiteral("قُلْ هُوَ اللَّهُ أَحَدٌ"), QStringLiteral("QuranicFont"), 1.2}};
    const MushafCardSubject runs = dhikrCardSubject(quoted);
    ASSERT_TRUE(runs.runs);
    ASSERT_EQ(runs.runs->size(), 2u);
    EXPECT_EQ((*runs.runs)[1].fontFamily, QStringLiteral("QuranicFont"));
    // The run's `scale` arrives as `sizeFactor`, so the passage is set at 1.2 times the body size.
    EXPECT_DOUBLE_EQ((*runs.runs)[1].sizeFactor, 1.2);
    EXPECT_EQ(suggestedMushafCardShape(runs), MushafCardShape::square);
}

TEST(DhikrCardsTest, InksFollowTheThemeAndThePureBlackChoice) {
    struct Case {
        bool dark, trueBlack;
        QColor paper, text;
    };
    // All four combinations: the first two rows match because pure black has no effect in the
    // light theme, and in the dark theme it changes the paper but not the text.
    const Case cases[] = {{false, false, QColor(0xF7F5F0), QColor(0x1A2C2E)},
                          {false, true, QColor(0xF7F5F0), QColor(0x1A2C2E)},
                          {true, false, QColor(0x15130F), QColor(0xF0EDE6)},
                          {true, true, QColor(0, 0, 0), QColor(0xF0EDE6)}};
    for (const Case& c : cases) {
        const MushafInks inks = dhikrCardInks(c.dark, c.trueBlack);
        EXPECT_EQ(inks.background, c.paper);
        EXPECT_EQ(inks.text, c.text);
        EXPECT_EQ(inks.dark, c.dark);
        EXPECT_EQ(inks.gold, QColor(0xC5A059));
        EXPECT_FALSE(inks.mark);
    }
}

// The studio for a dhikr opens on square with no look chips and the
// studio's own look whatever is stored; its export stores the look it used
// and hands the file on under the card's title, or "ذكر" when the title
// leaves nothing of a name.
TEST(DhikrCardsTest, TheStudioStartsFromItsDefaultsAndExportsUnderTheTitle) {
    TempDir dir;
    Preferences prefs(dir.file(QStringLiteral("prefs.json")));
    Preferences::setInstance(&prefs);
    // The stored look differs from the defaults in both background and dim, so a studio that read
    // it would fail the checks below.
    MushafCardOptions stored;
    stored.backgroundId = QStringLiteral("sea-dusk_01");
    stored.dim = 0.1;
    saveMushafCardOptions(prefs, stored);
    QStringList offered;
    // The name is recorded before the path is formed, so the first file is out-1 and the second
    // out-2, and the two passes do not overwrite each other.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << QFileInfo(suggested).fileName();
        return dir.file(QStringLiteral("out-%1").arg(offered.size()));
    });
    // Declared after `prefs`, `offered` and `dir`, so its destructor runs while they still exist
    // and neither global is left pointing at a dead local.
    struct Restore {
        ~Restore() {
            ShareSheet::setSaveLocationChooser({});
            Preferences::setInstance(nullptr);
        }
    } restore;

    QWidget window;
    window.resize(900, 900);
    window.show();
    OverlayHost::attach(&window);
    // The first title gives a usable file name; the second has no character that survives the
    // filter and forces the fallback.
    for (const QString& title : {QStringLiteral("أذكار المساء"), QStringLiteral("***")}) {
        SCOPED_TRACE(title.toStdString());
        testing_support::Running<void> open(showDhikrCardStudio(
            &window, DhikrCard{title, QStringLiteral("سبحان الله"), QStringLiteral("البخاري"), {}}));
        MushafCardStudio* studio = nullptr;
        ASSERT_SOON((studio = window.findChild<MushafCardStudio*>()));
        EXPECT_EQ(studio->options().shape, MushafCardShape::square);
        EXPECT_EQ(studio->options().backgroundId, QStringLiteral("libya-isha_1"));
        EXPECT_DOUBLE_EQ(studio->options().dim, 0.45);
        EXPECT_TRUE(studio->findChildren<QAbstractButton*>(QStringLiteral("lookChip")).isEmpty());
        studio->choose(std::nullopt);  // plain ground: a PNG
        // The count from before the share shows that this pass offered exactly one file, since
        // `offered` keeps growing over both passes.
        const int before = offered.size();
        testing_support::Running<void> shared(studio->share(false));
        shared.wait(20000);
        ASSERT_EQ(offered.size(), before + 1);
        EXPECT_EQ(offered.back(),
                  title == QStringLiteral("***") ? QStringLiteral("ذكر.png") : QStringLiteral("أذكار-المساء.png"));
        const auto kept = loadMushafCardOptions(prefs);
        ASSERT_TRUE(kept);
        // The stored sea background has been replaced by plain ground, so the second pass again
        // starts with a stored look unlike the studio's default.
        EXPECT_FALSE(kept->backgroundId) << "the studio's look is stored for the next ayah share";
        SheetRoute::of(studio)->close();
        // Waits for the sheet's task to finish before the next pass, where findChild takes
        // whichever studio it meets under the window.
        open.wait(3000);
    }
}

// The choice sheet offers the text and a picture and completes with the
// row tapped, or with nothing when dismissed.
TEST(DhikrCardsTest, TheChoiceSheetCompletesWithTheRowTapped) {
    QWidget window;
    window.resize(700, 700);
    window.show();
    OverlayHost::attach(&window);
    for (const char* row : {"shareChoiceText", "shareChoiceImage"}) {
        testing_support::Running<std::optional<ShareChoice>> sheet(showDhikrShareChoiceSheet(&window));
        QAbstractButton* button = nullptr;
        ASSERT_SOON((button = window.findChild<QAbstractButton*>(QString::fromLatin1(row))) && button->isVisible());
        // Visible does not mean at rest: the pause gives the sheet time to settle before the click
        // is aimed at the row's centre.
        QTest::qWait(600);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(sheet.wait(3000),
                  QLatin1String(row) == QLatin1String("shareChoiceText") ? ShareChoice::text : ShareChoice::image);
        // The old sheet has to be gone before another opens, or the next search could find a row
        // that belongs to it.
        ASSERT_SOON(!window.findChild<SheetRoute*>());
    }
    testing_support::Running<std::optional<ShareChoice>> dismissed(showDhikrShareChoiceSheet(&window));
    SheetRoute* route = nullptr;
    ASSERT_SOON((route = window.findChild<SheetRoute*>()));
    route->close();
    // Tests for an absent choice, not for zero: an optional holding ShareChoice::text would still
    // count as true.
    EXPECT_FALSE(dismissed.wait(3000));
}
