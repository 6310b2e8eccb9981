// Content files that are on the computer but do not read (a study database
// that is not one, a tafsir pack whose surah file is noise) in the assembled
// program: the tray's cards say the content is not installed, never that the
// ayah has nothing.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_taps.h"

#include "data/library/library_packs.h"
#include "data/study/study_extras_db.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_tools.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

constexpr const char* kDamagedStoreShots = "study_damaged_store";

void writeDamagedFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList visibleCardTexts(QWidget* card, const QString& name) {
    QStringList said;
    if (card)
        for (QLabel* l : card->findChildren<QLabel*>(name))
            if (l->isVisible()) said << l->text();
    return said;
}

TEST(StudyDamagedStoreApp, TheTrayNamesWhatDoesNotReadInsteadOfSpeakingOfTheAyah) {
    AssembledApp app(AssembledApp::Options{.windowSize = QSize(1440, 900)});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    // Where the program keeps its copy of the study database, a file that is
    // not a database; and a tafsir pack of this computer whose surah files
    // are noise, chosen as the book to read.
    writeDamagedFile(QDir(Sqlite::databasesPath()).filePath(QString::fromLatin1(StudyExtrasDb::kFileName)),
                     QByteArray(64 * 1024, 'x'));
    const QString kind = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("library_packs/tafsir"));
    for (int surah = 1; surah <= 114; ++surah)
        writeDamagedFile(QDir(kind).filePath(QStringLiteral("trial/") + LibraryPacks::surahFileName(surah)),
                         "noise, not brotli");
    writeDamagedFile(QDir(kind).filePath(QStringLiteral("installed.json")),
                     R"([{"id": "trial", "title": "تفسير تجريبي", "author": "مؤلف تجريبي"}])");
    LibraryPacks::instance().revision.set(LibraryPacks::instance().revision.value() + 1);
    TafsirBookMemory::save(QStringLiteral("qp_trial"));

    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    MushafPage* page = readyMushafPage(screen, 50);
    ASSERT_TRUE(page);
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayahOnPage(page, 0));
    ASSERT_TRUE(tray);
    AssembledApp::flush();

    const struct {
        TrayTool tool;
        const char* message;
    } cards[] = {
        {TrayTool::balagha, "الملاحظات البلاغية غير مثبّتة على هذا الجهاز."},
        {TrayTool::waqafat, "الوقفات غير مثبّتة على هذا الجهاز."},
        {TrayTool::topics, "مواضيع الآيات غير مثبّتة على هذا الجهاز."},
        // The same database's encyclopedia cards, and the corpus, which does
        // not ship.
        {TrayTool::surahInfo, "معلومات السور غير مثبّتة على هذا الجهاز."},
        {TrayTool::qa, "الأسئلة والأجوبة غير مثبّتة على هذا الجهاز."},
        {TrayTool::corpus, "تحليل الكلمات غير مثبّت على هذا الجهاز."},
    };
    for (const auto& c : cards) {
        SCOPED_TRACE(trayToolName(c.tool).toStdString());
        tray->openTool(c.tool);
        QStringList said;
        EXPECT_TRUE(AssembledApp::waitFor(
            [&] {
                said.clear();
                for (TrayTool t : {c.tool, TrayTools::compactOf(c.tool)}) {
                    const qsizetype i = tray->cardTools().indexOf(t);
                    if (i >= 0)
                        said << visibleCardTexts(tray->carousel()->pageWidget(int(i) + 1),
                                                 QStringLiteral("tray-card-empty-text"));
                }
                return said.contains(QString::fromUtf8(c.message));
            },
            6000))
            << said.join(QStringLiteral(" | ")).toStdString();
    }
    tray->openTool(TrayTool::waqafat);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::settleForShot(200);
    app.keep(QString::fromLatin1(kDamagedStoreShots), QStringLiteral("waqafat_damaged_light_ar_1440"));
    tray->openTool(TrayTool::surahInfo);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::settleForShot(200);
    app.keep(QString::fromLatin1(kDamagedStoreShots), QStringLiteral("surah_info_damaged_light_ar_1440"));

    // The chosen book's surah does not read: the tafsir card names the book.
    tray->openTool(TrayTool::tafsir);
    const QString bookMissing = QStringLiteral("«تفسير تجريبي» غير مثبّت على هذا الجهاز.");
    QStringList said;
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            said.clear();
            for (QLabel* l : tray->findChildren<QLabel*>(QStringLiteral("tray-tafsir-none")))
                if (l->isVisible()) said << l->text();
            return said.contains(bookMissing);
        },
        6000))
        << said.join(QStringLiteral(" | ")).toStdString();
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::settleForShot(200);
    app.keep(QString::fromLatin1(kDamagedStoreShots), QStringLiteral("tafsir_damaged_light_ar_1440"));
}

}  // namespace
