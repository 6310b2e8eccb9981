// The reflowed text in the assembled program, on the shipped pages: past
// ×1.1 the reader shows the page's words re-flowed into larger rows, opened
// at the reading position, moving the position as it scrolls, and a
// secondary click on a word opens the ayah tray for its ayah.

#include "app/test_support/mushaf_reader_app.h"

#include "core/l10n/app_language.h"
#include "core/services/settings_controller.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/quran/reflow/reflow_word_frame.h"
#include "features/quran/tray/ayah_tray_host.h"

#include <gtest/gtest.h>

namespace {

QuranController& quran() { return Registry::instance().find<QuranController>(); }

ReflowReaderView* reflowOf(MushafReaderScreen* reader) { return reader->reflow() ? reader->reflow()->view() : nullptr; }

bool textShown(ReflowReaderView* view) {
    return view && view->centreSurah() && !view->forward().empty() && !view->opening();
}

TEST(ReflowReaderApp, PastTheThresholdTheReaderShowsTheReflowedTextAtItsPage) {
    ReflowPrefs::instance().resetForTesting();
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(60));
    EXPECT_FALSE(reflowOf(reader)) << "the print below ×1.1";

    ReflowPrefs::instance().set(1.5);
    ReflowReaderView* view = reflowOf(reader);
    ASSERT_TRUE(view);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return textShown(view); }, 60000));
    EXPECT_TRUE(view->isVisible());
    // Page 60 is in the middle of a long surah: opened from a part, then
    // completed above without moving the text.
    EXPECT_EQ(*view->centreSurah(), 3);
    EXPECT_FALSE(view->partial(3));
    EXPECT_FALSE(view->backward().empty());
    AssembledApp::waitFor([] { return false; }, 100);
    // The row on the top line holds the page's first word; it may begin with
    // the page before's last words, and the reading line lies in it.
    EXPECT_GE(quran().currentPage.value(), 59);
    EXPECT_LE(quran().currentPage.value(), 60);
    app.keep(QStringLiteral("reflow_reader"), QStringLiteral("reflow_ar_light_1440x900"));

    // Scrolling down moves the reading position on.
    const int before = quran().currentPage.value();
    for (int i = 0; i < 40 && quran().currentPage.value() == before; ++i)
        view->jumpToOffset(view->offset() + 300, true);
    EXPECT_GT(quran().currentPage.value(), before);

    // A click beside the words shows or hides the bars, as off the ayahs of
    // a page (a click on a word opens its ayah, see reflow_mends).
    const bool bars = reader->chrome().barsVisible();
    const QPoint beside(12, view->height() / 2);
    ASSERT_FALSE(view->wordAt(view->mapToGlobal(QPointF(beside))));
    QTest::mouseClick(view, Qt::LeftButton, {}, beside);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->chrome().barsVisible() != bars; }, 2000));

    // A secondary click on a word selects it and opens its ayah's tray.
    const QPoint at = view->rect().center();
    const auto word = view->wordAt(view->mapToGlobal(QPointF(at)));
    ASSERT_TRUE(word);
    QTest::mouseClick(view, Qt::RightButton, {}, at);
    ASSERT_TRUE(view->selected());
    EXPECT_EQ(view->selected()->ayah, word->key.ayah);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->trayHost()->tray() != nullptr; }, 3000));
    app.keep(QStringLiteral("reflow_reader"), QStringLiteral("reflow_selected_ar_light_1440x900"));
    reader->trayHost()->dismiss();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !view->selected(); }, 3000)) << "the selection goes with the tray";

    // Back below the threshold: the print again.
    ReflowPrefs::instance().set(1.0);
    EXPECT_FALSE(reflowOf(reader));
    ReflowPrefs::instance().resetForTesting();
}

// The reflowed Fatiha in every look, with the recited ayah washed and one of
// its words framed as a recitation shows them: the text comes up, the frame
// glides to the word, and the theme and the program's language are in force.
// Each width is a test on a program of its own that goes through the looks,
// so the two run side by side.
class ReflowReaderLooks : public ::testing::TestWithParam<QSize> {};

TEST_P(ReflowReaderLooks, RendersInBothLanguagesAndThemes) {
    const QSize size = GetParam();
    ReflowPrefs::instance().resetForTesting();
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        ASSERT_TRUE(backToHome(app));
        ReflowPrefs::instance().resetForTesting();
        chooseLook(app, look);
        const bool english = look.language == QLatin1String("en");
        const bool dark = look.theme == QLatin1String("dark");
        ASSERT_EQ(app.root()->darkInForce(), dark);
        EXPECT_EQ(app.root()->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        awaitTask(reader->jumpToPage(1));
        ReflowPrefs::instance().set(size.width() > 1000 ? 1.5 : 2.0);
        ReflowReaderView* view = reflowOf(reader);
        ASSERT_TRUE(view);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return textShown(view); }, 60000));
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(*view->centreSurah(), 1);
        for (int y = view->height() / 3; y < view->height() && !view->recited(); y += 10)
            if (const auto w = view->wordAt(view->mapToGlobal(QPointF(view->width() / 2.0, y)))) {
                view->setAudioAyah(RecitedAyah{w->key.surah, w->key.ayah, true});
                view->setRecitedWord(w->key);
            }
        ASSERT_TRUE(view->recited()) << "a word lies under the middle of the text";
        EXPECT_EQ(view->recited()->surah, 1);
        EXPECT_TRUE(AssembledApp::waitFor([&] { return bool(view->glide().current); }, 3000));
        AssembledApp::settleForShot(400);
        app.keep(QStringLiteral("reflow_reader"),
                 QStringLiteral("fatiha_%1_%2x%3").arg(look.suffix()).arg(size.width()).arg(size.height()));
    }
    ReflowPrefs::instance().resetForTesting();
}

INSTANTIATE_TEST_SUITE_P(Widths, ReflowReaderLooks, ::testing::Values(QSize(1440, 900), QSize(480, 860)));

}  // namespace
