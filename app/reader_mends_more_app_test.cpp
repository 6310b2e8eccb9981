// More of the reader as a reader of the printed mushaf meets it, in the
// assembled program: a note opened from the notes list marks its ayah on
// the page, from the hub and from the reader's menu alike.

#include "app/test_support/mushaf_reader_app.h"

#include "data/quran/quran_notes_repository.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/study_browse/saved_content_screens.h"

#include <QTest>

#include <gtest/gtest.h>

namespace reader_mends_more {

QuranController& quran() { return Registry::instance().find<QuranController>(); }

QWidget* shownNamed(QWidget* under, const QString& name) {
    if (!under) return nullptr;
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The reader shows the ayah marked: the controller holds it, and the page
// in view plays its mark, or the reflowed text washes it on screen.
bool markedOnPage(AssembledApp& app, int surah, int ayah) {
    auto* reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage());
    const MushafAyahRegionRef& lit = quran().highlightedAyah.value();
    if (!reader || !lit || lit->surah != surah || lit->ayah != ayah) return false;
    if (ReflowReaderView* text = reader->reflow() ? reader->reflow()->view() : nullptr)
        return text->markedAyah() == std::pair(surah, ayah) && text->markedInView() && !text->opening();
    MushafPage* page = reader->view()->pageShowing(lit->startPage());
    return page && page->highlightKey().startsWith(lit->key() + QLatin1Char('-'));
}

TEST(ReaderMendsMoreApp, ANoteOpenedFromTheListMarksItsAyahOnThePage) {
    ReflowPrefs::instance().resetForTesting();
    AssembledApp app(AssembledApp::Options{.windowSize = {1600, 1000}});
    ASSERT_TRUE(app.untilHome());
    awaitTask(QuranNotesRepository::instance().saveNote(3, 92, QStringLiteral("البر")));
    // The notes list from the reader's menu, over the reader on a page far
    // away in the layout the settings give.
    const auto fromMenu = [&](bool continuous, double reflow) {
        return [&app, continuous, reflow] {
            app.settings().setReaderSinglePage(continuous);
            ReflowPrefs::instance().set(reflow);
            MushafReaderScreen* reader = openMushafReader(app);
            if (!reader) return false;
            awaitTask(reader->jumpToPage(300));
            reader->openMenu();
            ReaderMenuPanel* panel = nullptr;
            if (!AssembledApp::waitFor([&] {
                    return (panel = app.window().findChild<ReaderMenuPanel*>(QStringLiteral("readerMenuPanel")));
                }, 3000))
                return false;
            panel->choose(QStringLiteral("notes"));
            return true;
        };
    };
    struct Row {
        const char* name;
        std::function<bool()> openList;
    };
    const QList<Row> rows = {
        {"from the hub",
         [&] {
             QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
             QWidget* entry = nullptr;
             if (!AssembledApp::waitFor([&] { return (entry = shownNamed(app.shell(), QStringLiteral("hubNotesEntry"))); },
                                        4000))
                 return false;
             clickCentre(entry);
             return true;
         }},
        {"from the reader's menu, on a spread", fromMenu(false, 1.0)},
        {"from the reader's menu, in the continuous list", fromMenu(true, 1.0)},
        {"from the reader's menu, in the reflowed text", fromMenu(false, 1.8)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(backToHome(app));
        quran().clearHighlight();
        ASSERT_TRUE(row.openList());
        NotesScreen* notes = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (notes = qobject_cast<NotesScreen*>(app.router().currentPage())) && !notes->isLoading(); }, 4000));
        QWidget* card = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor([&] { return (card = shownNamed(notes, QStringLiteral("noteCard"))); }, 3000));
        clickCentre(card);
        EXPECT_TRUE(AssembledApp::waitFor([&] { return markedOnPage(app, 3, 92); }, 8000));
        AssembledApp::settleForShot(500);
        app.keep(QStringLiteral("reader_mends"), QStringLiteral("note_opened_%1").arg(&row - rows.data()));
    }
    ReflowPrefs::instance().resetForTesting();
}

}  // namespace reader_mends_more
