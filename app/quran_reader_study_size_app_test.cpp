// In the assembled program, on the shipped content: the reader's settings
// sheet leads to the study text size page, which opens over the sheet and
// sets the size the study texts share, and to the study pages, which open
// at the surah being read once the sheet has gone; a short wide window gets
// the sideways bottom bar; the pages stay clear of the bars in a narrow one.

#include "app/test_support/mushaf_reader_app.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "core/services/appearance_settings.h"
#include "features/quran/reader/mushaf_palette_picker.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/quran_reader_settings.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/study_text_size_screen.h"
#include "features/study_browse/feature_browse_screen.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// Drives the assembled program through the reader's settings sheet, the study text size page, the
// sideways bars and the full-screen index, finding widgets by object name and sending them real
// mouse and key events. Each test builds its own app and waits for the home page before it opens
// anything. Slow changes are polled with waitFor, while fixed pumps let layout and animation
// settle. openSettings is the shared way to the sheet, and its result has to be checked by the
// caller. Within a test one app serves every look and size, so each pass has to put back what it
// changed and close what it opened before the next begins.
const QSize kNarrow{480, 860};
const QSize kWide{1440, 900};
// Short and wide enough for the reader to report phoneLandscapeBars, which it must not do at
// kNarrow.
const QSize kSideways{820, 390};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

// Delivers the click straight to the widget and returns without pumping events, so callers wait
// for whatever the click sets off.
void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Raises the bars first, because the gear stands on them, then clicks whichever gear the present
// bar shows and waits for the panel. The waits in here are not asserted: the result is null when
// there is no gear or no panel of this class turned up, so callers assert the pointer.
QuranReaderSettingsPanel* openSettings(AssembledApp& app, MushafReaderScreen* reader) {
    reader->chrome().showBars();
    AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
    QWidget* gear = reader->findChild<QWidget*>(QStringLiteral("readerSettingsButton"));
    // The upright bar's gear may exist but be hidden while the sideways bar is in use, so being
    // found is not enough; only a visible one is taken before falling back to the sideways gear.
    if (!gear || !gear->isVisible()) gear = reader->findChild<QWidget*>(QStringLiteral("readerLandscapeSettings"));
    if (!gear) return nullptr;
    clickCentre(gear);
    QuranReaderSettingsPanel* panel = nullptr;
    AssembledApp::waitFor(
        [&] {
            // Looked up afresh on each poll, by name first and then by class, so a panel that
            // appears late is still found.
            panel = dynamic_cast<QuranReaderSettingsPanel*>(
                app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings")));
            // The studyTafsir row has to be there too: callers search the panel for its rows as
            // soon as they get it, and a panel without its list would give them null.
            return panel && panel->isVisible() && panel->findChild<SettingsRow*>(QStringLiteral("studyTafsir"));
        },
        3000);
    // The sheet's way in.
    if (SheetRoute* route = panel ? SheetRoute::of(panel) : nullptr)
        AssembledApp::waitFor([&] { return route->progress() >= 1.0; }, 3000);
    else
        AssembledApp::pump(600);
    return panel;
}

// Each pass goes from the sheet to the size page, two steps larger, back to the sheet, then resets
// the size and closes the sheet. The same reader serves both window sizes of a look.
TEST(QuranReaderStudySizeApp, TheSizePageOpensOverTheSheetAndEveryStudyTextFollowsIt) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            const QString name = look.suffix() + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
            QuranReaderSettingsPanel* panel = openSettings(app, reader);
            ASSERT_TRUE(panel);
            auto* tile = panel->findChild<SettingsRow*>(QStringLiteral("studyTextScale"));
            ASSERT_TRUE(tile);
            tile->activate();
            // A QPointer turns null when the page is destroyed, which is how the wait after going
            // back knows that the page has really gone.
            QPointer<StudyTextSizeScreen> page;
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] {
                    page = dynamic_cast<StudyTextSizeScreen*>(
                        app.window().findChild<QWidget*>(QStringLiteral("studyTextSizeScreen")));
                    return page && page->isVisible();
                },
                3000));
            EXPECT_TRUE(reader->settingsOpen()) << "the sheet stays under the page";
            auto* larger = page->findChild<QAbstractButton*>(QStringLiteral("studyTextLarger"));
            ASSERT_TRUE(larger);
            // Two clicks have to take the scale from 1.0 to 1.16. That holds only if the pass
            // starts at 1.0, hence the reset before the sheet closes.
            clickCentre(larger);
            clickCentre(larger);
            EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.16);
            // Reads the stored value as well as the live one. A key that was never written gives 0
            // here and fails, so a size kept only in memory does not pass.
            EXPECT_DOUBLE_EQ(
                prefs::readDouble(Preferences::instance(), QString::fromLatin1(StudyTextScale::kScaleKey)).value_or(0),
                1.16);
            AssembledApp::settleForShot(500);
            app.keep(QStringLiteral("quran_study_text_size"), QStringLiteral("page_") + name);
            // Back leaves the sheet where it was, its tile naming the new size.
            ASSERT_TRUE(RouteNavigator::maybePop(page));
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !page; }, 2000));
            EXPECT_TRUE(reader->settingsOpen());
            // Fetched again instead of reusing the pointer from before the size page opened, and
            // so is the tile below, since the panel may have rebuilt its rows for the new size.
            panel = dynamic_cast<QuranReaderSettingsPanel*>(
                app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings")));
            ASSERT_TRUE(panel);
            AssembledApp::pump(100);
            tile = panel->findChild<SettingsRow*>(QStringLiteral("studyTextScale"));
            ASSERT_TRUE(tile);
            // The expected text is built with the page's own translation and numeral format, so
            // the check holds in each look's language: a scale of 1.16 becomes 116, then the
            // digits of that language, then the percent sign. Only the start is compared, which
            // leaves the rest of the subtitle free.
            EXPECT_TRUE(tile->subtitleText()->text().startsWith(
                QCoreApplication::translate("StudyTextSizeScreen", "%1٪").arg(formatNumerals(QStringLiteral("116")))));
            // The scale outlives the page and the sheet, so without this the next pass would start
            // its two clicks from 1.16.
            StudyTextScale::set(1.0);
            QTest::keyClick(panel, Qt::Key_Escape);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->settingsOpen(); }, 3000));
            // The closed sheet's panel is gone before the next one opens.
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return !app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings")); }, 3000));
        }
        // Leaves the reader before the next look is chosen, so each look opens a reader of its
        // own.
        ASSERT_TRUE(backToHome(app));
    }
}

TEST(QuranReaderStudySizeApp, ANarrowSheetShowsTheChosenPageColourInItsStrip) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // Chosen before the reader and its sheet exist, so the strip has to bring the chip into view
    // when it is first shown, with no click on a chip to help it.
    Registry::instance().find<AppearanceSettings>().setMushafPalette(QStringLiteral("turquoise"));
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    QuranReaderSettingsPanel* panel = openSettings(app, reader);
    ASSERT_TRUE(panel);
    auto* picker =
        dynamic_cast<MushafPalettePicker*>(panel->findChild<QWidget*>(QStringLiteral("mushafPalettePicker")));
    ASSERT_TRUE(picker);
    AssembledApp::pump(100);
    // The index the picker reports for turquoise is also the index of its chip in chips(), which
    // is used below.
    ASSERT_EQ(picker->selected(), 9);
    QScrollArea* strip = picker->strip();
    // Guards the check that follows: if all the chips fitted, the chosen one would be in view
    // without any scrolling and the test would prove nothing.
    ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0) << "the chips overflow a narrow sheet";
    QWidget* chip = picker->chips().value(9);
    // Mapping to the viewport takes the scroll position into account. Only the centre has to be
    // inside: a chip 60 wide mapped to x 400 has its centre at 429, and so counts as shown in a
    // viewport 440 wide although its end is cut off.
    const QRect shown(chip->mapTo(strip->viewport(), QPoint(0, 0)), chip->size());
    // The sheet settles a few pixels narrower after the strip has scrolled,
    // and a strip that has shown its chip does not scroll again.
    EXPECT_TRUE(strip->viewport()->rect().contains(shown.center())) << shown.x();
    AssembledApp::settleForShot(300);
    app.keep(QStringLiteral("quran_reader_settings"), QStringLiteral("palette_strip_narrow"));
}

TEST(QuranReaderStudySizeApp, AStudyTileClosesTheSheetAndBrowsesFromTheReadersSurah) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    // The surah number follows the page jump with some delay. Opening the sheet before it reads 3
    // could start the browsing from another surah.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentSurahNumber.value() == 3; }, 5000));
    QuranReaderSettingsPanel* panel = openSettings(app, reader);
    ASSERT_TRUE(panel);
    app.keep(QStringLiteral("quran_study_text_size"), QStringLiteral("sheet_study_section_ar_light_1440x900"));
    auto* irab = panel->findChild<SettingsRow*>(QStringLiteral("studyIrab"));
    ASSERT_TRUE(irab);
    irab->activate();
    FeatureBrowseScreen* browse = nullptr;
    // Two things have to come true, in either order: the browse page is on top and the sheet has
    // closed. Waiting for the page alone would let a sheet left open go unnoticed.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            browse = dynamic_cast<FeatureBrowseScreen*>(app.router().currentPage());
            return browse && !reader->settingsOpen();
        },
        5000));
    // Compared as an optional, so no selection at all fails just as a wrong surah does.
    EXPECT_EQ(browse->selectedSurah(), std::optional<int>(3)) << "browsing starts at the surah being read";
    AssembledApp::settleForShot(300);
    app.keep(QStringLiteral("quran_study_text_size"), QStringLiteral("browse_from_reader_ar_light_1440x900"));
    app.router().pop();
    // Compares the page itself and not its path, so a second reader opened in place of the first
    // would fail.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000))
        << "back from the study page lands in the reader";
}

TEST(QuranReaderStudySizeApp, ASidewaysWindowCarriesTheSliderOverSettingsAndRecitation) {
    AssembledApp app(AssembledApp::Options{.windowSize = kSideways});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        // The last look's reader goes first: the chrome made over it below
        // lives until the end of that look.
        ASSERT_TRUE(backToHome(app));
        // The ar_light pass ends in a narrow window, so the sideways size is set again for each
        // look before the reader opens.
        app.resize(kSideways.width(), kSideways.height());
        chooseLook(app, look);
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        reader->chrome().showBars();
        AssembledApp::pump(400);
        EXPECT_TRUE(reader->phoneLandscapeBars());
        // The pointer is used again after the window is turned upright, where the controls are
        // expected to be hidden but still there.
        QWidget* controls = reader->findChild<QWidget*>(QStringLiteral("readerLandscapeControls"));
        ASSERT_TRUE(controls);
        EXPECT_TRUE(controls->isVisible());
        // A button that was never built passes as well as a hidden one; only a visible one fails.
        for (const char* gone :
             {"readerListenButton", "readerSettingsButton", "mushafPreviousPage", "mushafNextPage"}) {
            QWidget* w = reader->findChild<QWidget*>(QString::fromLatin1(gone));
            EXPECT_TRUE(!w || !w->isVisible()) << gone;
        }
        app.keep(QStringLiteral("quran_reader_sideways"),
                 QStringLiteral("bars_") + look.suffix() +
                     QStringLiteral("_%1x%2").arg(kSideways.width()).arg(kSideways.height()));
        // The chip row over a sideways page and the printed foot under it.
        const int shown = quran().currentPage.value();
        // A local object with a parent has to be destroyed before that parent, which would
        // otherwise delete it a second time. This one and the foot below go at the end of the
        // pass, and the reader only when the next pass returns home.
        PersistentReaderChrome head(quran(), {}, reader);
        head.setLayout(PersistentReaderChrome::Layout::landscapeHeader);
        head.setSidePadding(24, 24);
        EXPECT_NEAR(head.bandHeight(), 60, 0.01) << "inset 10, the row 24, then 18 and 8 below it";
        head.setGeometry(0, 0, reader->width(), qCeil(head.bandHeight()));
        head.setPage(shown, {});
        head.show();
        EXPECT_FALSE(head.foot()->isVisible()) << "the foot stands under the page, not in the header";
        PersistentReaderChrome foot(quran(), {}, reader);
        foot.setLayout(PersistentReaderChrome::Layout::footer);
        foot.setSidePadding(24, 24);
        // Both the height and the offset round up the same value, so the band ends exactly on the
        // reader's lower edge: in a reader 390 high a band of 29.5 becomes 30 and starts at 360.
        foot.setGeometry(0, reader->height() - qCeil(foot.bandHeight()), reader->width(), qCeil(foot.bandHeight()));
        foot.setPage(shown, {});
        foot.show();
        EXPECT_TRUE(foot.foot()->isVisible());
        EXPECT_EQ(foot.foot()->page(), shown);
        EXPECT_FALSE(foot.surahChip()->isVisible());
        EXPECT_FALSE(foot.bookmark()->isVisible());
        EXPECT_FALSE(foot.prayerPill()->isVisible());
        if (look.suffix() == QLatin1String("ar_light")) {
            // Its gear opens the same settings; turned upright the bar is the usual one again.
            QuranReaderSettingsPanel* panel = openSettings(app, reader);
            ASSERT_TRUE(panel);
            QTest::keyClick(panel, Qt::Key_Escape);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->settingsOpen(); }, 3000));
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return !app.window().findChild<QWidget*>(QStringLiteral("quranReaderSettings")); }, 3000));
            app.resize(kNarrow.width(), kNarrow.height());
            AssembledApp::pump(300);
            // The bars have to be up for the next checks to mean anything: with them hidden the
            // sideways controls would be invisible anyway, and the upright gear would be too.
            reader->chrome().showBars();
            AssembledApp::pump(300);
            EXPECT_FALSE(reader->phoneLandscapeBars());
            EXPECT_FALSE(controls->isVisible());
            QWidget* gear = reader->findChild<QWidget*>(QStringLiteral("readerSettingsButton"));
            ASSERT_TRUE(gear);
            EXPECT_TRUE(gear->isVisible());
        }
    }
}

// In windows from narrow to wide the page stands between the bars while
// they are up, never under them. (A window shorter than the width-first page
// still lets the page overflow its band, as the page fit does: not checked.)
TEST(QuranReaderStudySizeApp, ThePageStaysClearOfTheBars) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    for (const QSize size : {QSize(400, 800), kNarrow, QSize(700, 900), kWide}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        app.resize(size.width(), size.height());
        AssembledApp::pump(300);
        reader->chrome().showBars();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000));
        AssembledApp::pump(300);
        MushafPage* page = reader->page();
        ASSERT_TRUE(page && page->body());
        // paperRect counts from the body's corner, so it is moved by the body's place in the
        // reader before it is compared with the bars. A paper top of 12 in a body at y 60 becomes
        // 72.
        const QRectF paper = page->paperRect().translated(page->body()->mapTo(reader, QPoint(0, 0)));
        auto* top = reader->findChild<ReaderBarBand*>(QStringLiteral("readerTopBar"));
        auto* bottom = reader->findChild<ReaderBarBand*>(QStringLiteral("readerBottomBar"));
        ASSERT_TRUE(top && bottom);
        // QRect's bottom is the last row inside, one less than the edge: a bar 60 high from 0 has
        // bottom 59, and the 1.0 brings the edge back to 60. With half a pixel of slack, a paper
        // top of 59.5 passes and 59.4 fails.
        EXPECT_GE(paper.top() + 0.5, top->geometry().bottom() + 1.0) << "paper " << paper.top();
        // A QRectF's bottom is the edge itself, so nothing is added here. With the bar's top at
        // 800 the paper may end at 800.5 at the lowest.
        EXPECT_LE(paper.bottom() - 0.5, bottom->geometry().top()) << "paper " << paper.bottom();
    }
}

// The full-screen index carries the way into the reader at its header's end.
TEST(QuranReaderStudySizeApp, TheIndexHeadersReaderButtonOpensTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            app.router().push(QStringLiteral("/quran/index"));
            // The path changes before the page's contents can be relied on, so the wait is for the
            // button itself. It is fetched again after the picture has settled, because this
            // lookup does not keep it.
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return app.router().currentPage()->findChild<QWidget*>(QStringLiteral("quranIndexReader")); },
                5000));
            AssembledApp::settleForShot(800);
            app.keep(QStringLiteral("quran_index_header"),
                     QStringLiteral("index_") + look.suffix() +
                         QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
            QWidget* button = app.router().currentPage()->findChild<QWidget*>(QStringLiteral("quranIndexReader"));
            AssembledApp::waitFor([&] { return button && button->isVisible(); }, 2000);
            ASSERT_TRUE(button && button->isVisible());
            clickCentre(button);
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return dynamic_cast<MushafReaderScreen*>(app.router().currentPage()) != nullptr; }, 5000));
            AssembledApp::flush();
            // Two pages lie over the starting one by now, the index and the reader opened from it.
            // Both are popped so that the stack does not grow from pass to pass.
            app.router().pop();
            AssembledApp::flush();
            app.router().pop();
            AssembledApp::flush();
        }
    }
}

}  // namespace
