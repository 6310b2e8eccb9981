// More of the reader as a reader of the printed mushaf meets it, in the
// assembled program: a note opened from the notes list marks its ayah, from
// the hub and from the reader's menu alike, a double click on a zoomed page
// does one thing, and sharing says what it did and lets the studio go.

#include "app/test_support/ayah_tray_steps.h"
#include "features/quran_base/reader_settings.h"
#include "app/test_support/mushaf_reader_app.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/quran_notes_repository.h"
#include "features/quran/reader/reader_share.h"
#include "features/share/mushaf_card_studio.h"
#include "features/share/share_glass_menu.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_carousel.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/study_browse/saved_content_screens.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStandardPaths>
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
    return page && page->navigationHighlight().key().startsWith(lit->key() + QLatin1Char('-'));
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
            app.settings<ReaderSettings>().setReaderSinglePage(continuous);
            ReflowPrefs::instance().set(reflow);
            MushafReaderScreen* reader = openMushafReader(app);
            if (!reader) return false;
            awaitTask(reader->jumpToPage(300));
            reader->openMenu();
            ReaderMenuPanel* panel = nullptr;
            if (!AssembledApp::waitFor(
                    [&] {
                        return (panel = app.window().findChild<ReaderMenuPanel*>(QStringLiteral("readerMenuPanel")));
                    },
                    3000))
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
             if (!AssembledApp::waitFor(
                     [&] { return (entry = shownNamed(app.shell(), QStringLiteral("hubNotesEntry"))); }, 4000))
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
            [&] { return (notes = qobject_cast<NotesScreen*>(app.router().currentPage())) && !notes->isLoading(); },
            4000));
        QWidget* card = nullptr;
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return (card = shownNamed(notes, QStringLiteral("noteCard"))); }, 3000));
        clickCentre(card);
        EXPECT_TRUE(AssembledApp::waitFor([&] { return markedOnPage(app, 3, 92); }, 8000));
        AssembledApp::settleForShot(500);
        app.keep(QStringLiteral("reader_mends"), QStringLiteral("note_opened_%1").arg(&row - rows.data()));
    }
    ReflowPrefs::instance().resetForTesting();
}

// On a zoomed page a double click takes the page back to fit and does only
// that: the first click of the pair opens no tray. A single click there
// still opens its ayah's tray, once no second click followed.
TEST(ReaderMendsMoreApp, ADoubleClickOnAZoomedPageReturnsItToFitAndOpensNoTray) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1600, 1000}});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    MushafPage* page = readyMushafPage(reader, 50);
    ASSERT_TRUE(page);
    QWidget* body = page->body();
    const auto zoomed = [&] {
        MushafZoomController* zoom = reader->view()->zoomFor(50);
        return zoom && zoom->scale() > 1.01;
    };
    const auto zoomIn = [&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &app.window() ? focus : &app.window(), Qt::Key_Equal,
                        Qt::ControlModifier);
        return AssembledApp::waitFor(zoomed, 3000);
    };
    // The middle of the text stays where it is under a zoom step.
    const QPoint at = body->rect().center();
    const auto click = [&](QEvent::Type type) {
        QMouseEvent e(type, QPointF(at), body->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body, &e);
    };
    ASSERT_TRUE(zoomIn());
    // The second press of a pair comes as the double click.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        click(t);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !zoomed(); }, 3000));
    AssembledApp::pump(QApplication::doubleClickInterval() + 150);
    EXPECT_FALSE(reader->trayHost()->tray()) << "the double click opened the tray too";

    ASSERT_TRUE(zoomIn());
    click(QEvent::MouseButtonPress);
    click(QEvent::MouseButtonRelease);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->trayHost()->tray() != nullptr; }, 3000));
    EXPECT_TRUE(zoomed());
}

// Sharing from the tray: the text says it went to the clipboard; the
// picture studio offers the user's pictures folder, closes once the card is
// saved, and the next save starts where the last one went.
TEST(ReaderMendsMoreApp, ShareSaysWhatItDidAndTheStudioClosesOnceSaved) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1600, 1000}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();  // the toasts' layer comes with the first frame
    QStringList offered;
    const QString chosen = app.scope.dir.file(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << QFileInfo(suggested).absolutePath();
        return QDir(chosen).filePath(QStringLiteral("card-%1.png").arg(offered.size()));
    });
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    MushafPage* page = readyMushafPage(reader, 50);
    const auto toastText = [] {
        const OverlayEntryRef entry = AppToast::current();
        return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
    };
    // Shares the ayah of a fresh tray, taking the menu's row.
    const auto share = [&](ShareChoice choice) -> bool {
        AyahActionCarouselOverlay* tray = openTrayOn(reader, page, page ? ayahOnPage(page, 1) : nullptr);
        if (!tray) return false;
        tray->config().onShare();
        share_menu::GlassMenuRoute* menu = nullptr;
        if (!AssembledApp::waitFor([&] { return (menu = app.window().findChild<share_menu::GlassMenuRoute*>()); },
                                   3000))
            return false;
        const QList<share_menu::GlassMenuAction<ShareChoice>> rows = ayahShareActions();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].value == choice) menu->close(i);
        return true;
    };

    ASSERT_TRUE(share(ShareChoice::text));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return toastText() == ShareSheet::copiedMessage(); }, 3000));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        AssembledApp::waitFor([&] { return !app.window().findChild<share_menu::GlassMenuRoute*>(); }, 3000);
        ASSERT_TRUE(share(ShareChoice::studio));
        QPointer<MushafCardStudio> studio;
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return (studio = app.window().findChild<MushafCardStudio*>()); }, 5000));
        startDetached(studio->share(false));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return offered.size() == round; }, 20000));
        EXPECT_TRUE(AssembledApp::waitFor(
            [&] { return !studio || !SheetRoute::of(studio) || SheetRoute::of(studio)->isClosing(); }, 3000))
            << "the studio stays open after the save";
        EXPECT_TRUE(QFileInfo::exists(QDir(chosen).filePath(QStringLiteral("card-%1.png").arg(round))));
        AssembledApp::waitFor([&] { return !studio; }, 3000);
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(offered.value(0), QDir(pictures).absolutePath()) << "a picture is offered the pictures folder";
    EXPECT_EQ(offered.value(1), QDir(chosen).absolutePath()) << "the next save starts where the last went";
}

}  // namespace reader_mends_more

namespace reader_mends_more {

// The tray's cards beside the current one take the pointer: a click on one
// brings it to the middle (at the small window, where they show least).
TEST(ReaderMendsMoreApp, AClickOnASideCardOfTheTrayBringsItToTheMiddle) {
    for (QSize size : {QSize(1100, 800)}) {
        SCOPED_TRACE(size.width());
        AssembledApp app(AssembledApp::Options{.windowSize = size});
        ASSERT_TRUE(app.untilHome());
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        MushafPage* page = readyMushafPage(reader, 50);
        AyahActionCarouselOverlay* tray = openTrayOn(reader, page, page ? ayahOnPage(page, 1) : nullptr);
        ASSERT_TRUE(tray);
        TrayCarousel* carousel = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                carousel = tray->carousel();
                return carousel && carousel->pageCount() > 1;
            },
            5000));
        const int from = static_cast<int>(std::lround(carousel->position()));
        // The middle of the part of the next card that shows in the window.
        const int next = from + 1 < carousel->pageCount() ? from + 1 : from - 1;
        const QRect shown =
            carousel->pageWidget(next)
                ->geometry()
                .intersected(carousel->rect())
                .intersected(QRect(carousel->mapFrom(&app.window(), QPoint(0, 0)), app.window().size()));
        ASSERT_FALSE(shown.isEmpty()) << "the next card shows beside the current one";
        const QPoint at = carousel->mapTo(tray, shown.center());
        ASSERT_TRUE(tray->mask().contains(at)) << "the pointer reaches the side card";
        QWidget* under = tray->childAt(at);
        ASSERT_TRUE(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(tray, at));
        EXPECT_TRUE(AssembledApp::waitFor([&] { return std::abs(carousel->position() - next) < 1e-6; }, 3000));
        EXPECT_EQ(reader->trayHost()->tray(), tray) << "the tray stays";
        AssembledApp::settleForShot(400);
        app.keep(QStringLiteral("reader_mends"), QStringLiteral("tray_side_card_%1").arg(size.width()));
    }
}

}  // namespace reader_mends_more
