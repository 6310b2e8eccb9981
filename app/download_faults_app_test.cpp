// Downloads that go wrong, in the program as it starts: a recitation server
// that answers with far more than a catalogue, and packs that are larger
// than announced, damaged or cut off. Each is refused, nothing is kept, and
// the screen the user is on says why.

#include "app/test_support/assembled_app.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "data/library/library_packs.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/quran_audio/quran_audio_catalog_client.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "platform/compress/compression.h"
#include "testing/local_http_server.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes the file name from LibraryPacks itself, so the routes served here follow the same naming
// as the packs.
QString faultSurahPath(const QString& id, int surah) {
    return QStringLiteral("/divuvaveza/tafsir/%1/%2").arg(id, LibraryPacks::surahFileName(surah));
}

// Looks among the descendants of root, not at root itself. Several widgets can carry one object
// name while only some are on show, so the hidden ones are passed over. Null means no root, or
// nothing visible under that name.
QWidget* faultShownIn(QWidget* root, const QString& name) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Compares the whole text of a label, so a message that stands inside a longer text does not
// count.
bool faultShowsText(QWidget* root, const QString& text) {
    if (!root) return false;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

// Gives an empty string when no toast is up or when its widget is not an AppToastOverlay. The
// packs test polls on this: empty means that nothing has been said yet.
QString faultToastText() {
    auto e = AppToast::current();
    auto* t = e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
    return t ? t->lines().lines.join(QLatin1Char(' ')) : QString();
}

// The rows share their object names, so a row is told apart by its packId property and the button
// is then sought inside that row only. Null means that the row is absent or does not have that
// button at the moment. The screen must not be null.
QAbstractButton* faultControl(QWidget* screen, const QString& id, const QString& name) {
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
        if (row->property("packId").toString() == id) return row->findChild<QAbstractButton*>(name);
    return nullptr;
}

TEST(DownloadFaultsApp, AnOversizedCatalogueIsRefusedAndTheRecitersScreenSaysSo) {
    LocalHttpServer server;
    // One mebibyte over the client's limit. The body is blanks and no catalogue either, so the
    // check on the message further down is what tells a refusal for size from a failure to parse.
    LocalHttpResponse endless{200, {}, QByteArray(kQuranAudioCatalogMaxBytes + 1024 * 1024, ' '), false};
    endless.chunkSize = 512 * 1024;
    server.on(QStringLiteral("/api/v3/reciters"), endless);
    const QString host = server.url(QString()).toString();
    // The host is stored through the preferences hook because the test never asks for a refresh
    // itself: the one made as the program starts must already go to the local server.
    AssembledApp app(AssembledApp::Options{.windowSize = {1280, 800}, .preferences = [host](Preferences& prefs) {
                                               prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), host);
                                           }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    // Waits for the error and for the end of the refresh together, so that the values read next
    // belong to a refresh that is over.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return downloads.catalogError.value() && !downloads.isRefreshingCatalog.value(); }, 10000));
    EXPECT_EQ(downloads.catalogError.value(), quranAudioCatalogTooLargeMessage());
    EXPECT_TRUE(downloads.catalogUnavailable.value());

    // Ctrl+2 picks the second section of the shell, which is index 1 as the index counts from
    // zero.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QWidget* entry = faultShownIn(app.shell(), QStringLiteral("recitersEntry"));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    QuranRecitersScreen* screen = nullptr;
    // The built-in reciters stay listed, and the line under them says why
    // the server's list did not replace them.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The page is read again on each poll, and the assignment leaves the found screen in
            // place for the checks after the wait.
            return (screen = qobject_cast<QuranRecitersScreen*>(app.router().currentPage())) &&
                   faultShowsText(screen, quranAudioCatalogTooLargeMessage());
        },
        4000));
    EXPECT_TRUE(faultShownIn(screen, QStringLiteral("reciterCatalogueError")));
    app.keep(QStringLiteral("download_faults"), QStringLiteral("catalogue_too_large"));
}

TEST(DownloadFaultsApp, AFaultyPackIsNotInstalledAndThePacksScreenSaysWhy) {
    LocalHttpServer server;
    // Only "big" announces a size, 10 bytes; the other two entries give none.
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200,
              R"([{"id": "big", "title": "كبير", "bytes": 10}, {"id": "noise", "title": "مشوّش"},
                  {"id": "cut", "title": "مقطوع"}])");
    // A well-formed surah file with a single row, used for every surah that is not meant to fail.
    const QByteArray surah = Compression::brotliEncode(QStringLiteral(R"([[1, "تفسير"]])").toUtf8());
    // Each pack first gets all 114 good files. The faulty answers are registered after these for
    // the same paths and must take their place, so the order matters: each pack then has exactly
    // one bad file.
    for (const char* id : {"big", "noise", "cut"})
        for (int s = 1; s <= 114; ++s) server.on(faultSurahPath(QString::fromLatin1(id), s), 200, surah);
    // 256 KiB in one file, where the whole pack was announced as 10 bytes.
    server.on(faultSurahPath(QStringLiteral("big"), 2), 200, QByteArray(256 * 1024, 'x'));
    // Arrives complete and with status 200, so the fault lies in the content and not in the
    // transfer.
    server.on(faultSurahPath(QStringLiteral("noise"), 1), 200, QByteArray(3000, '\x7f'));
    LocalHttpResponse cut{200, {}, QByteArray(4000, 'c')};
    // The connection ends after 1000 of the 4000 body bytes, leaving 3000 that never come.
    cut.dropAfterBodyBytes = 1000;
    server.on(faultSurahPath(QStringLiteral("cut"), 2), cut);
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // Must be stored before the packs page is pushed, since the page loads its offers once it
    // opens.
    app.scope.prefs.setString(QStringLiteral("library_packs_server"), server.url(QStringLiteral("/")).toString());
    ASSERT_TRUE(app.router().push(QStringLiteral("/library/packs")));
    LibraryPacksScreen* screen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            screen = qobject_cast<LibraryPacksScreen*>(app.router().currentPage());
            return screen && !screen->isLoading() && screen->offered().size() == 3;
        },
        6000));

    // The cases run one after another on the same screen and the same LibraryPacks, so each has to
    // leave the screen ready for the next.
    const struct {
        const char* id;
        LibraryPackFailure failure;
    } cases[] = {{"big", LibraryPackFailure::tooLarge},
                 {"noise", LibraryPackFailure::damaged},
                 {"cut", LibraryPackFailure::connection}};
    LibraryPacks& packs = Registry::instance().find<LibraryPacks>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // A toast left from the case before would end the wait below at once, and its old message
        // would be compared with this pack's.
        if (auto e = AppToast::current()) e->remove();
        QAbstractButton* get = faultControl(screen, id, QStringLiteral("libraryPackDownload"));
        ASSERT_TRUE(get);
        QTest::mouseClick(get, Qt::LeftButton, {}, get->rect().center());
        // The toast marks the end of the attempt; the checks after it read the outcome.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !faultToastText().isEmpty(); }, 20000));
        LibraryPackInfo offered;
        // The expected message is built with the offered title and not the id, so for "cut" it is
        // given مقطوع.
        for (const LibraryPackInfo& p : screen->offered())
            if (p.id == id) offered = p;
        EXPECT_EQ(packs.lastFailure(id), c.failure);
        EXPECT_EQ(faultToastText(), libraryPackFailureMessage(c.failure, offered.title));
        // The list covers every tafsir pack, so it also shows that the cases before this one left
        // nothing installed.
        EXPECT_TRUE(packs.installed(LibraryPackKind::tafsir).isEmpty());
        // Good files fetched before the bad one must be gone too, so the folder itself may not
        // exist.
        EXPECT_FALSE(QFileInfo::exists(packs.folderOf(LibraryPackKind::tafsir, id)));
        // The download button has to come back, which lets the user try again and puts the row at
        // rest before the picture is kept.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return faultControl(screen, id, QStringLiteral("libraryPackDownload")) != nullptr; }, 4000));
        AssembledApp::pump(300);
        app.keep(QStringLiteral("download_faults"), QStringLiteral("pack_") + id);
    }
}

}  // namespace
