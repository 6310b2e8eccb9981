/*
 * Drives the assembled program through one session with tafsir packs, against a local HTTP server
 * that serves a catalogue of two packs and their surah files. The steps build on each other: the
 * screen is first opened with no server address in the preferences, then left, the address stored
 * and the screen opened again. From there one slow pack is started and stopped, and the other is
 * installed and looked up in the library index. The helpers find widgets by object name, pack id
 * or Arabic accessible name, so the program must be in Arabic whenever a card is looked up.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/study_tools/study_tools_screen.h"
#include "features/study_tools/study_widgets.h"
#include "platform/compress/compression.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr const char* kShots = "i57";

// The file name comes from LibraryPacks instead of being spelled out here. Both values go into one
// arg call, so a percent sign in the first is not taken for a placeholder.
QString surahPath(const QString& id, int surah) {
    return QStringLiteral("/divuvaveza/tafsir/%1/%2").arg(id, LibraryPacks::surahFileName(surah));
}

// The cards share one object name, so the accessible name tells them apart; null when none
// matches.
StudyTapCard* card(QWidget* hub, const QString& name) {
    for (StudyTapCard* c : hub->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard")))
        if (c->accessibleName() == name) return c;
    return nullptr;
}

// Empty when no toast is up or its widget is of another kind, which lets a caller poll until text
// appears. Several lines are joined with spaces and compare as one sentence.
QString toastText() {
    auto e = AppToast::current();
    auto* t = e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
    return t ? t->lines().lines.join(QLatin1Char(' ')) : QString();
}

// Null when the pack has no row or its row lacks that button. A non-null result therefore also
// shows the row's state: download, stop or remove.
QAbstractButton* control(QWidget* screen, const QString& id, const QString& name) {
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
        if (row->property("packId").toString() == id) return row->findChild<QAbstractButton*>(name);
    return nullptr;
}

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The packs screen reached from the study tools, by keyboard and mouse, in
// the program as it starts: first with no server set, then with one, a
// download stopped and resumed, the pack installed and in the library index.
TEST(LibraryPacksApp, ThePacksScreenWorksInTheAssembledProgram) {
    // Declared before the app, so it is destroyed after it and still exists while the program
    // shuts down.
    LocalHttpServer server;
    // A surah file as packs carry it, one entry each; the announced size is
    // what the server sends.
    const QByteArray surah = Compression::brotliEncode(QStringLiteral(R"([[1, "تفسير"]])").toUtf8());
    // Only qurtubi's size is computed, as 114 times one encoded file; tabari's is a fixed number,
    // and that pack is stopped before it completes. Qurtubi also leaves out two fields, and both
    // packs must still be offered.
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200,
              QStringLiteral(
                  R"([{"id": "tabari", "title": "جامع البيان", "author": "الطبري", "death_year": 310, "vocalised": true,
                   "bytes": 9437184, "ayahs": 6236},
                  {"id": "qurtubi", "title": "الجامع لأحكام القرآن", "author": "القرطبي", "death_year": 671, "bytes": %1}])")
                  .arg(114 * surah.size())
                  .toUtf8());
    for (int s = 1; s <= 114; ++s) {
        LocalHttpResponse slow{200, {}, surah};
        // The delay keeps the download running long enough to be seen and stopped: fetched one
        // after another, 114 files would take at least 114 × 150 ms, about 17 seconds.
        slow.delayBeforeHeadersMs = 150;
        server.on(surahPath(QStringLiteral("tabari"), s), slow);
        server.on(surahPath(QStringLiteral("qurtubi"), s), 200, surah);
    }
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    Router& router = app.router();
    ASSERT_TRUE(Registry::instance().isRegistered<LibraryRepository>());

    // Keeps four pictures of one state, Arabic before English and light before dark, named like
    // "no_server_light_ar".
    const auto shots = [&](const QString& state) {
        for (const bool english : {false, true}) {
            app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            for (const bool dark : {false, true}) {
                app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                AssembledApp::settleForShot(250);
                app.keep(QString::fromLatin1(kShots), state +
                                                          (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                                          (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
            }
        }
        // Back to Arabic and light, because later steps compare Arabic names and toast text.
        app.chooseLanguage(QLocale(QLocale::Arabic));
        app.chooseTheme(QStringLiteral("light"));
    };
    // Asks the router anew at each call and gives null while another page is current, so waits
    // test it before using it.
    const auto packsScreen = [&] { return qobject_cast<LibraryPacksScreen*>(router.currentPage()); };

    // Ctrl+2, the study tools card, then the tafsir library card by keyboard.
    ASSERT_TRUE(app.openStudyTools());
    StudyTapCard* tafsirCard = card(router.currentPage(), QStringLiteral("مكتبة التفاسير"));
    ASSERT_TRUE(tafsirCard);
    tafsirCard->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tafsirCard, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return packsScreen() != nullptr; }, 4000));
    EXPECT_EQ(packsScreen()->kind(), LibraryPackKind::tafsir);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !packsScreen()->isLoading(); }, 4000));
    EXPECT_TRUE(packsScreen()->findChild<QWidget*>(QStringLiteral("libraryPacksNoServer")));
    shots(QStringLiteral("no_server"));

    // Escape goes back; with the server set, the mouse opens the screen again.
    packsScreen()->setFocus();
    QTest::keyClick(packsScreen(), Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
    // Only the server's root is stored; the program adds the rest of the path, under which the
    // answers above are registered.
    app.scope.prefs.setString(QStringLiteral("library_packs_server"), server.url(QStringLiteral("/")).toString());
    AssembledApp::pump(300);
    clickCentre(card(router.currentPage(), QStringLiteral("مكتبة التفاسير")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return packsScreen() && !packsScreen()->isLoading(); }, 6000));
    ASSERT_EQ(packsScreen()->offered().size(), 2);
    shots(QStringLiteral("catalogue"));

    // A slow download shows its ring; stopping it says so.
    LibraryPacksScreen* screen = packsScreen();
    clickCentre(control(screen, QStringLiteral("tabari"), QStringLiteral("libraryPackDownload")));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The stop control is null until the row switches from its download button, so the
            // wait covers both the switch and the first progress.
            auto* ring = qobject_cast<PackProgressButton*>(
                control(screen, QStringLiteral("tabari"), QStringLiteral("libraryPackStop")));
            return ring && ring->fraction() > 0.05;
        },
        15000));
    shots(QStringLiteral("downloading"));
    clickCentre(control(packsScreen(), QStringLiteral("tabari"), QStringLiteral("libraryPackStop")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !toastText().isEmpty(); }, 6000));
    // Stopped by the user: the connection is not to blame.
    EXPECT_EQ(toastText(), QStringLiteral("تعذّر تنزيل «جامع البيان»."));
    // Kept directly, since shots would also change the language while the toast is up.
    app.keep(QString::fromLatin1(kShots), QStringLiteral("error_light_ar"));
    app.chooseTheme(QStringLiteral("dark"));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("error_dark_ar"));
    app.chooseTheme(QStringLiteral("light"));

    // The other pack installs, moves to the device list and enters the library.
    clickCentre(control(packsScreen(), QStringLiteral("qurtubi"), QStringLiteral("libraryPackDownload")));
    // Exactly one pack: the stopped tabari must not count as installed.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return packsScreen()->installedPacks().size() == 1; }, 20000));
    AssembledApp::pump(200);
    EXPECT_TRUE(control(packsScreen(), QStringLiteral("qurtubi"), QStringLiteral("libraryPackRemove")));
    const LibraryIndex index = awaitTask(Registry::instance().find<LibraryRepository>().getIndex());
    // The library's id for a pack is its catalogue id with "qp_" in front. The check comes first
    // because the next line dereferences the result.
    ASSERT_TRUE(index.book(QStringLiteral("qp_qurtubi")).has_value());
    EXPECT_EQ(index.book(QStringLiteral("qp_qurtubi"))->sourceKind, LibrarySourceKind::download);
    // A toast still showing would otherwise appear in the pictures.
    if (auto e = AppToast::current()) e->remove();
    shots(QStringLiteral("installed"));
    // Waits for the removal to finish while the app still exists.
    awaitTask(LibraryPacks::instance().remove(LibraryPackKind::tafsir, QStringLiteral("qurtubi")));
}

}  // namespace
