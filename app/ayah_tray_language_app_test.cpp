// The tray's language and context cards in the program as a user starts it,
// once the study material is installed on this computer: the i'rab and the
// difficult i'rab, the rhetoric notes, the word meanings, the questions,
// the rulings with the fatwas and abrogation, and the surah information,
// each filled from the installed files; the sayings, not installed, offer
// their download.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_reader_app.h"

#include "data/corpus/corpus_db.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/study_extras_db.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/study_cards/tray_card_texts.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

constexpr const char* kShots = "ayah_tray_language";

void installStudyMaterial() {
    const QDir databases(Sqlite::databasesPath());
    fixtures::buildDatabaseFromFile(databases.filePath(QLatin1String(StudyExtrasDb::kFileName)),
                                    QStringLiteral("data/study/study_fixture.sql"));
    fixtures::buildDatabaseFromFile(databases.filePath(QLatin1String(CorpusDb::kFileName)),
                                    QStringLiteral("data/corpus/corpus_fixture.sql"));
    const QDir documents(AppPaths::documents());
    fixtures::buildDatabaseFromFile(documents.filePath(QLatin1String(IrabClassicRepository::kFileName)),
                                    QStringLiteral("data/study/irab_full_fixture.sql"));
    QFile marker(documents.filePath(QLatin1String(IrabClassicRepository::kMarker)));
    if (marker.open(QIODevice::WriteOnly)) marker.write("1");
}

QWidget* cardOf(AyahActionCarouselOverlay* tray, TrayTool tool) {
    const qsizetype i = tray->cardTools().indexOf(tool);
    return i < 0 ? nullptr : tray->carousel()->pageWidget(static_cast<int>(i) + 1);
}

// The visible widgets of that name on the card that shows `tool`, the card
// of its merged head when it has one.
QList<QWidget*> shownOnCard(AyahActionCarouselOverlay* tray, TrayTool tool, const QString& name) {
    QList<QWidget*> found;
    for (TrayTool t : {tool, TrayTools::compactOf(tool)})
        if (QWidget* card = cardOf(tray, t))
            for (QWidget* w : card->findChildren<QWidget*>(name))
                if (w->isVisible() && !found.contains(w)) found << w;
    return found;
}

void showTool(AyahActionCarouselOverlay* tray, TrayTool tool) {
    tray->openTool(tool);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::pump(150);
}

// The same for a picture of the card, which only a run that keeps renders
// waits for.
void showToolForShot(AyahActionCarouselOverlay* tray, TrayTool tool) {
    tray->openTool(tool);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::settleForShot(150);
}

MushafReaderScreen* readerAt(AssembledApp& app, int surah, int ayah, AyahActionCarouselOverlay** tray) {
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader) return nullptr;
    auto& quran = Registry::instance().find<QuranController>();
    const MushafAyahRegionRef region = awaitTask(quran.ayahRegion(surah, ayah), 20000);
    if (!region) return nullptr;
    MushafPage* page = readyMushafPage(reader, region->startPage());
    *tray = openTrayOn(reader, page, region);
    return *tray ? reader : nullptr;
}

TEST(AyahTrayLanguageApp, InstalledStudyMaterialFillsTheCardsOfAnAyah) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    installStudyMaterial();
    AyahActionCarouselOverlay* tray = nullptr;
    // The first ayah of Al-Baqarah in this mushaf covers two ayahs of the
    // other numbering; the installed files answer for both.
    ASSERT_TRUE(readerAt(app, 2, 1, &tray));

    struct Shown {
        TrayTool tool;
        const char* widget;
    };
    for (const Shown& s : {Shown{TrayTool::irab, "tray-irab-text"}, Shown{TrayTool::sarf, "tray-sarf-entry"},
                           Shown{TrayTool::balagha, "tray-balagha-note"},
                           Shown{TrayTool::wordMeanings, "tray-meaning-word"}, Shown{TrayTool::qa, "tray-qa-card"},
                           Shown{TrayTool::nasekh, "tray-study-note"}, Shown{TrayTool::surahInfo, "tray-surah-info"}}) {
        SCOPED_TRACE(trayToolName(s.tool).toStdString());
        showTool(tray, s.tool);
        EXPECT_FALSE(shownOnCard(tray, s.tool, QString::fromLatin1(s.widget)).isEmpty());
        EXPECT_TRUE(shownOnCard(tray, s.tool, QStringLiteral("tray-card-unavailable")).isEmpty());
    }
    // The i'rab names its work; the text is the installed file's.
    showTool(tray, TrayTool::irab);
    const QList<QWidget*> irab = shownOnCard(tray, TrayTool::irab, QStringLiteral("tray-irab-text"));
    ASSERT_FALSE(irab.isEmpty());
    EXPECT_TRUE(static_cast<QLabel*>(irab.first())->text().contains(QStringLiteral("نص واحد")));
    const QList<QWidget*> credit = shownOnCard(tray, TrayTool::irab, QStringLiteral("tray-irab-source"));
    ASSERT_FALSE(credit.isEmpty());
    EXPECT_EQ(static_cast<QLabel*>(credit.first())->text(), QStringLiteral("المصدر: ") + trayIrabCredit());
    // No sayings pack is installed: the card offers to fetch it.
    showTool(tray, TrayTool::sayings);
    EXPECT_FALSE(shownOnCard(tray, TrayTool::sayings, QStringLiteral("tray-sayings-download")).isEmpty());
    EXPECT_FALSE(tray->sayingsInstalled());
}

// The cards as they look in each language and theme, wide and narrow. Each
// look is a test of its own, on a program of its own, so that the four run
// side by side.
class AyahTrayLooks : public ::testing::TestWithParam<ReaderLook> {};

TEST_P(AyahTrayLooks, TheCardsRenderWideAndNarrow) {
    const ReaderLook& look = GetParam();
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    installStudyMaterial();
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_TRUE(readerAt(app, 2, 1, &tray));
    QPointer<AyahActionCarouselOverlay> shown(tray);
    // The look is chosen with the tray open, as a user would from the reader.
    if (look.language == QLatin1String("en")) app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(look.theme);
    for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
        SCOPED_TRACE(size.width());
        const int cardBefore = shown ? shown->currentPage() : -1;
        app.resize(size.width(), size.height());
        AssembledApp::pump(200);
        if (shown && size.width() < 600) {
            // The spread gave way to one page: the tray is one page's now,
            // on the same ayah and card.
            EXPECT_FALSE(shown->config().spread);
            EXPECT_EQ(shown->config().ayah, 1);
            EXPECT_EQ(shown->currentPage(), cardBefore);
        }
        // A new language, look or size may build the reader again.
        if (!shown || !shown->isVisible()) {
            ASSERT_TRUE(readerAt(app, 2, 1, &tray));
            shown = tray;
        }
        for (const TrayTool tool : {TrayTool::irab, TrayTool::balagha, TrayTool::wordMeanings, TrayTool::ahkam}) {
            showToolForShot(shown, tool);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("%1_%2_%3x%4")
                                                      .arg(trayToolName(tool), look.suffix())
                                                      .arg(size.width())
                                                      .arg(size.height()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AyahTrayLanguageApp, AyahTrayLooks, ::testing::ValuesIn(readerLooks()),
                         [](const ::testing::TestParamInfo<ReaderLook>& info) {
                             return info.param.suffix().toStdString();
                         });

// The fifth ayah here is the sixth of the other numbering: its rulings,
// fatwas and questions.
TEST(AyahTrayLanguageApp, TheRulingsCardGathersRulingsAndFatwasOfTheAyah) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    installStudyMaterial();
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_TRUE(readerAt(app, 2, 5, &tray));
    showTool(tray, TrayTool::ahkam);
    EXPECT_GE(shownOnCard(tray, TrayTool::ahkam, QStringLiteral("tray-study-note")).size(), 2);
    showTool(tray, TrayTool::fatwas);
    EXPECT_GE(shownOnCard(tray, TrayTool::fatwas, QStringLiteral("tray-study-note")).size(), 2);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("fatwas_ar_light_480x860"));
}

}  // namespace
