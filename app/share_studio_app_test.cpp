/*
 * Exercises sharing in three ways: by asking the export service directly, by opening the card
 * studio from the adhkar readers, and by choosing from the glass menu. Each test assembles the
 * program and waits for home first. The service test takes its objects from the registry, while
 * the interface tests find widgets by name or type, act on them and wait for the routes that open
 * and close as a result. An export from the studio ends in the test's own directory, because the
 * save dialog is replaced for the length of that test.
 */
#include "app/test_support/assembled_app.h"

#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/quran_repository.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/adhkar_home/adhkar_home_widgets.h"
#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/share/card_files.h"
#include "features/share/dhikr_cards.h"
#include "features/share/mushaf_export_service.h"
#include "features/share/share_glass_menu.h"
#include "testing/kept_renders.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kShots = QStringLiteral("share_studio");

const MushafPalette& paletteOf(const char* id) {
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        if (p->id == QLatin1String(id)) return *p;
    return MushafPalettes::defaultLight();
}

// Skips hidden widgets that carry the same name and returns the first visible one. The null result
// for no match makes it usable as a condition to wait on.
template <typename T = QWidget>
T* visibleNamed(QWidget* under, const QString& name) {
    for (T* w : under->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Share texts of the studio's card are never the card: count the pixels of
// one colour to tell that letters were drawn.
int pixelsNear(const QImage& image, QColor colour) {
    // Samples every third pixel in both directions, about one in nine.
    int n = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added before the comparison, and the
            // resulting true or false counts as 1 or 0. Against white, a pixel of 245, 245, 245
            // differs by 30 and counts; one of 240, 240, 240 differs by 45 and does not.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <
                 40;
        }
    return n;
}

}  // namespace

// Through the real start-up and registry: the export service cuts an ayah
// with its surah heading from the shipped page's ink, typesets a passage
// that runs on to the next page and an ayah of the opening pages, and plans
// a surah that starts under another one.
TEST(ShareStudioApp, TheExportServiceCutsShippedAyahsAndPlansSurahs) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    MushafExportService& service = registry.find<MushafExportService>();
    auto& geometry = registry.find<MushafGeometryRepository>();
    auto& quran = registry.find<QuranRepository>();

    // The first ayah of the third surah, under its printed heading.
    const MushafAyahRegionRef opening = awaitTask(geometry.getAyah(3, 1), 20000);
    ASSERT_TRUE(opening);
    const auto surah = awaitTask(quran.getSurah(3), 20000);
    ASSERT_TRUE(surah);
    const auto card = awaitTask(service.ayahSubject(3, 1, ayahCardCaption(surah->nameAr, 1)), 30000);
    ASSERT_TRUE(card);
    // isSet tells the two kinds of subject apart: false for one cut from the page's ink, true for
    // one typeset from text.
    EXPECT_FALSE(card->isSet()) << "cut from the page's own ink";
    ASSERT_TRUE(card->header) << "the surah's heading frame was found";
    EXPECT_LT(card->header->box.height(), 0.2);
    EXPECT_FALSE(card->header->paths.empty());
    EXPECT_FALSE(card->markerBoxes.empty());

    // A passage whose last ayah starts on the next page is typeset.
    const int page = opening->startPage();
    const QList<MushafAyahRegionRef> onPage = awaitTask(geometry.listAyahsOnPage(page), 20000);
    // Stays 0 when no ayah of the surah starts on the page, and the assertion after the loop then
    // fails.
    int lastHere = 0;
    // Ayahs of another surah and those carried over from an earlier page are left out, and taking
    // the maximum makes the order of the list irrelevant. If ayahs 1 to 9 started here, the result
    // would be 9 and ayah 10 would start on a later page.
    for (const MushafAyahRegionRef& r : onPage)
        if (r->surah == 3 && r->startPage() == page) lastHere = std::max(lastHere, r->ayah);
    ASSERT_GT(lastHere, 1);
    // The later ayah is passed before the earlier one and the surah comes last, unlike
    // ayahSubject, which takes surah and then ayah. The passage is the last ayah starting on this
    // page together with the one after it.
    const auto across = awaitTask(service.passageSubject(QStringLiteral("across"), lastHere + 1, lastHere, 3), 30000);
    ASSERT_TRUE(across);
    EXPECT_TRUE(across->isSet());
    ASSERT_TRUE(across->text);
    // Both ranges of Eastern digits are ruled out, U+0660 to U+0669 and U+06F0 to U+06F9, so no
    // verse number may be left in the typeset text.
    EXPECT_FALSE(
        across->text->contains(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"))));
    // An ayah of the opening pages is typeset too, and has no heading.
    const auto fatiha = awaitTask(service.ayahSubject(1, 2, ayahCardCaption(QStringLiteral("الفاتحة"), 2)), 30000);
    ASSERT_TRUE(fatiha);
    EXPECT_TRUE(fatiha->isSet());
    EXPECT_FALSE(fatiha->header);

    const struct {
        const char* name;
        // Points into the subjects awaited above, which have to stay alive and unchanged until the
        // loop is done.
        const MushafCardSubject* subject;
        const char* palette;
        std::optional<QString> background;
        bool header;
        MushafCardShape shape;
    } looks[] = {{"ayah_heading_light", &*card, "default_light", std::nullopt, true, suggestedMushafCardShape(*card)},
                 {"ayah_heading_dark", &*card, "midnight", std::nullopt, true, suggestedMushafCardShape(*card)},
                 {"ayah_heading_photo_portrait", &*card, "default_light", QStringLiteral("islamic-architecture_02"),
                  true, MushafCardShape::portrait},
                 {"passage_typeset_photo", &*across, "default_light", QStringLiteral("desert-dunes_01"), false,
                  MushafCardShape::square},
                 {"fatiha_typeset_story", &*fatiha, "default_light", QStringLiteral("night-sky_05"), false,
                  MushafCardShape::story}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        MushafCardOptions options;
        options.backgroundId = look.background;
        options.showHeader = look.header;
        options.shape = look.shape;
        const MushafInks inks = reflowInks(paletteOf(look.palette));
        const CardFile file = awaitTask(renderCardImage(options, inks, *look.subject), 30000);
        const QImage image = QImage::fromData(file.bytes);
        // Bytes that cannot be decoded give a null image of width 0, so this also stops a broken
        // file before its pixels are counted.
        ASSERT_EQ(image.width(), 2160);
        // A photo may contain the letters' colour by itself, so the count proves something only on
        // a plain card.
        if (!look.background) {
            EXPECT_GT(pixelsNear(image, inks.dark ? QColor(Qt::white) : inks.text), 1500);
        }
        kept_renders::keep(image, kShots, QString::fromLatin1(look.name));
    }

    // The last surahs start under the one before them: the first page is cut
    // under that ink, and the pages export as images with their progress.
    const auto range = awaitTask(geometry.pageRangeForSurah(97), 20000);
    ASSERT_TRUE(range);
    const auto plan = awaitTask(service.planner().planSurah(97, QStringLiteral("القدر")), 20000);
    ASSERT_TRUE(plan);
    // First and last page both count, hence the 1 added: a range from 5 to 6 would be 2 pages.
    ASSERT_EQ(int(plan->pages.size()), range->last - range->first + 1);
    // A top of 0 would mean a page that is not cut at its upper edge. The upper limit makes sure
    // that something of the page is left below the cut.
    EXPECT_GT(plan->pages.front().top, 0.0) << "cut under the previous surah's last line";
    EXPECT_LE(plan->pages.front().top, 0.92);
    // The service's own count has to agree with the plan, as both describe the same export.
    EXPECT_EQ(awaitTask(service.surahPageCount(97), 20000), int(plan->pages.size()));
    QList<int> progress;
    const auto images =
        awaitTask(service.surahImages([&](int done, int) { progress << done; },
                                      reflowInks(MushafPalettes::defaultLight()), 97, QStringLiteral("القدر")),
                  60000);
    ASSERT_EQ(images.size(), plan->pages.size());
    EXPECT_EQ(progress.size(), int(images.size()));
    const QImage slice = QImage::fromData(images.front());
    EXPECT_EQ(slice.width(), 1200);
    // At a width of 1200 the limit is 2040 pixels, which the cut first page has to stay below.
    EXPECT_LT(slice.height(), 1200 * 1.7) << "a slice, not the whole page";
    kept_renders::keep(slice, kShots, QStringLiteral("surah_97_first_page_slice"));
    const auto pdf =
        awaitTask(service.surahPdf(reflowInks(MushafPalettes::defaultLight()), 97, QStringLiteral("القدر")), 60000);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->count("/Type /Page "), qsizetype(plan->pages.size()));
}

// The classic reader's "share as a picture" opens the card studio with the
// dhikr on screen; the studio renders in both languages and themes, wide
// and narrow; its image export reaches the save dialog as a card file and
// stores the look. The collections reader opens the same studio.
TEST(ShareStudioApp, TheAdhkarReadersOpenTheCardStudioAndExportTheDhikr) {
    // The reading mode is stored before start-up, so that the reader opens in the state the loop
    // below waits for.
    AssembledApp app({.windowSize = {1440, 900}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    QStringList offered;
    // The number in the file name is taken after the suggestion was added to the list, so the
    // first export is written as card-1, the name read back below.
    ShareSheet::setSaveLocationChooser([&](QWidget*, const QString& suggested, const QString&) {
        offered << QFileInfo(suggested).fileName();
        return app.scope.dir.file(QStringLiteral("card-%1").arg(offered.size()));
    });
    // The chooser refers to locals of this test, so it has to be cleared on every way out, failed
    // assertions included.
    struct Restore {
        ~Restore() { ShareSheet::setSaveLocationChooser({}); }
    } restore;

    // Both languages in both themes at the wide size make four rounds; two narrow ones follow,
    // Arabic in light and English in dark.
    const struct {
        bool english;
        bool dark;
        QSize size;
    } looks[] = {{false, false, {1440, 900}}, {false, true, {1440, 900}}, {true, false, {1440, 900}},
                 {true, true, {1440, 900}},   {false, false, {420, 860}}, {true, true, {420, 860}}};
    // The export runs in the first round only, which is the Arabic light one; later rounds only
    // open and picture the studio.
    bool exported = false;
    for (const auto& look : looks) {
        app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        // Builds the picture's name from the round: English, dark and 420 wide gives
        // _en_dark_narrow. The 600 here only decides the name and does not change the layout.
        const QString suffix = QString(look.english ? QStringLiteral("_en") : QStringLiteral("_ar")) +
                               (look.dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                               (look.size.width() < 600 ? QStringLiteral("_narrow") : QString());
        SCOPED_TRACE(suffix.toStdString());
        Router& router = app.router();
        ASSERT_TRUE(router.push(QStringLiteral("/adhkar")));
        auto* page = qobject_cast<AdhkarCategoriesScreen*>(router.currentPage());
        ASSERT_NE(page, nullptr);
        // The cards can be searched only once the categories have loaded.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !page->showsProgress(); }, 5000));
        // Compared by the Arabic name even in the English rounds, since that field does not depend
        // on the interface language.
        AdhkarCategoryCard* morning = nullptr;
        for (auto* c : page->findChildren<AdhkarCategoryCard*>())
            if (c->category().nameAr == QStringLiteral("أذكار الصباح") && c->isVisible()) morning = c;
        ASSERT_NE(morning, nullptr);
        QTest::mouseClick(morning, Qt::LeftButton, {}, morning->rect().center());
        AdhkarDetailScreen* screen = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // The cast gives null while another page is current, so the wait ends only with
                // the reader on top and a card showing. The pointer set here is the one used
                // afterwards.
                screen = qobject_cast<AdhkarDetailScreen*>(router.currentPage());
                return screen && screen->shownState() == QLatin1String("card");
            },
            8000));

        // The share button's menu, then its picture row. The first card can
        // still be rebuilt just after the reader opens.
        QAbstractButton* share = nullptr;
        // The outcome of the wait is not checked here because the pointer tells the same: it stays
        // null if no visible button turned up in time.
        AssembledApp::waitFor(
            [&] { return (share = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarShareButton"))); }, 3000);
        ASSERT_NE(share, nullptr);
        QTest::mouseClick(share, Qt::LeftButton, {}, share->rect().center());
        GlassMenuOverlay* menu = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor([&] { return (menu = app.window().findChild<GlassMenuOverlay*>()); }, 3000));
        // Gives the menu time to settle before its row rectangles are read for the click.
        AssembledApp::pump(300);
        ASSERT_EQ(menu->rows().size(), 3) << "copy, share and picture: the classic reader has no PDF export";
        // The rows are areas of one overlay widget, so the click goes to the overlay at the middle
        // of the row with index 2, the third. The count asserted above makes that index valid.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(2).center().toPoint());
        MushafCardStudio* studio = nullptr;
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return (studio = app.window().findChild<MushafCardStudio*>()); }, 4000));
        // A subject without text and one with an empty text both fail here.
        EXPECT_FALSE(studio->subject().text.value_or(QString()).isEmpty());
        EXPECT_EQ(studio->options().shape, MushafCardShape::square);
        EXPECT_TRUE(studio->findChildren<QAbstractButton*>(QStringLiteral("lookChip")).isEmpty());
        // The studio opens before its image is there, so the picture is taken only after the first
        // one has been shown.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return studio->hasShownImage(); }, 8000));
        AssembledApp::settleForShot(700);
        app.keep(kShots, QStringLiteral("dhikr_studio") + suffix);

        if (!exported) {
            // The image export: a JPEG over the photo, under the category's name.
            auto* image = visibleNamed<QAbstractButton>(studio, QStringLiteral("studioShareImage"));
            ASSERT_NE(image, nullptr);
            QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
            // The chooser is called only after the card has been rendered, so a filled list is the
            // sign that the export got as far as the dialog.
            ASSERT_TRUE(AssembledApp::waitFor([&] { return !offered.isEmpty(); }, 30000));
            EXPECT_EQ(offered.front(), QStringLiteral("أذكار-الصباح.jpg"));
            QFile saved(app.scope.dir.file(QStringLiteral("card-1")));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            const QImage cardImage = QImage::fromData(saved.readAll());
            // The square shape the studio opened with gives equal sides.
            EXPECT_EQ(cardImage.size(), QSize(2160, 2160));
            kept_renders::keep(cardImage, kShots, QStringLiteral("dhikr_card_exported"));
            // Read back from the preferences rather than from the studio, which shows that the
            // export stored the look.
            const auto stored = loadMushafCardOptions(Preferences::instance());
            ASSERT_TRUE(stored) << "the look is kept for the next share";
            EXPECT_EQ(stored->backgroundId, QStringLiteral("libya-isha_1"));
            exported = true;
        }
        SheetRoute::of(studio)->close();
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // A widget released with deleteLater can still be found until its deferred delete
                // is delivered, so those events are sent before each search. Without this the next
                // round could pick up the old menu or studio.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !app.window().findChild<SheetRoute*>() && !app.window().findChild<GlassMenuOverlay*>();
            },
            4000));
        router.pop();
        AssembledApp::flush();
    }

    // The collections reader: a picture of its current entry.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    // The last round left English, dark and a narrow window, so language, theme and size are all
    // set again.
    app.chooseTheme(QStringLiteral("light"));
    app.resize(1440, 900);
    ASSERT_TRUE(app.router().push(QStringLiteral("/adhkar/v2/category"),
                                  QVariantMap{{QStringLiteral("categoryId"), QStringLiteral("cat_sabah")},
                                              {QStringLiteral("title"), QStringLiteral("أذكار الصباح")}}));
    AdhkarV2ReaderScreen* deck = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
            // The reader may not exist yet when the page does. Waiting for a count above zero
            // makes sure there is a current entry to share.
            deck = page ? page->reader() : nullptr;
            return deck && deck->isVisible() && deck->count() > 0;
        },
        15000));
    AssembledApp::pump(400);
    // Calls the menu's action directly, so this part tests the way from the action to the studio
    // and not the menu itself.
    deck->handleMenuAction(QStringLiteral("share:photo"));
    MushafCardStudio* studio = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (studio = app.window().findChild<MushafCardStudio*>()); }, 4000));
    EXPECT_FALSE(studio->subject().text.value_or(QString()).isEmpty());
    // Picks the background by its id, as a tap on it in the studio would, before the picture is
    // taken.
    studio->choose(QStringLiteral("forest-light_02"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return studio->hasShownImage(); }, 8000));
    AssembledApp::settleForShot(700);
    app.keep(kShots, QStringLiteral("deck_reader_studio_ar_light_bright_photo"));
    SheetRoute::of(studio)->close();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 4000));
}

// The glass menu over the assembled window: at most 300 wide with its
// title, note and a dimmed row, in both themes and a narrow window.
TEST(ShareStudioApp, TheGlassMenuShowsOverTheProgram) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    enum class Choice { pdf, images };
    const struct {
        bool dark;
        QSize size;
        const char* name;
    } looks[] = {{false, {1440, 900}, "glass_menu_ar_light"},
                 {true, {1440, 900}, "glass_menu_ar_dark"},
                 {false, {360, 700}, "glass_menu_ar_light_narrow"}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        AssembledApp::pump(300);
        // Taken from the root anew in each round, after the theme was chosen, so that the menu
        // gets the colours of that round.
        ShareStudioTheme theme = dhikrShareTheme(app.root());
        // The last value of the second row switches it off; its subtitle gives the reason. The
        // first row keeps the default and can be chosen.
        QList<share_menu::GlassMenuAction<Choice>> rows{
            {Choice::pdf, faRegular(0xF1C1), QStringLiteral("ملف PDF"), QStringLiteral("صور الصفحات في ملف واحد")},
            {Choice::images, faRegular(0xF302), QStringLiteral("صور الصفحات"),
             QStringLiteral("السورة أطول من ١٢ صفحات، اختر PDF"), false}};
        // Keeps the menu's task running while the test clicks; awaiting it here would block before
        // a choice could be made. The anchor is 40 wide and ends 40 short of the right edge, so it
        // spans 1360 to 1400 in a window of 1440 and 280 to 320 in one of 360.
        testing_support::Running<std::optional<Choice>> menu(share_menu::showGlassMenu<Choice>(
            app.root(), rows, theme, QStringLiteral("تصدير سورة البقرة"),
            QRectF(look.size.width() - 80.0, 40.0, 40.0, 40.0),
            QStringLiteral(
                "من أول صفحة في السورة إلى آخر آية فيها: ٤٨ صفحات\nسورة واحدة في كل تصدير، وصفحاتها صور بدقة الشاشة")));
        share_menu::GlassMenuRoute* route = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // The route is assigned before its card is asked for, so a route that does not
                // exist yet just keeps the wait going.
                return (route = app.window().findChild<share_menu::GlassMenuRoute*>()) && route->card()->isVisible();
            },
            3000));
        // The limit holds in the window of 360 as well as in the wide one.
        EXPECT_LE(route->cardRect().width(), 300);
        AssembledApp::settleForShot(100);
        app.keep(kShots, QString::fromLatin1(look.name));
        QTest::mouseClick(route->rowWidgets()[0], Qt::LeftButton, {}, route->rowWidgets()[0]->rect().center());
        // A menu closed without a choice would give an empty optional, which does not equal pdf.
        EXPECT_EQ(menu.wait(3000), Choice::pdf);
        // The route has to be gone before the next round, where the search by type could otherwise
        // return the old one.
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return !app.window().findChild<share_menu::GlassMenuRoute*>(); }, 3000));
    }
}
