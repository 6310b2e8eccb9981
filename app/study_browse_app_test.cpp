#include "app/test_support/assembled_app.h"
#include "core/services/study_text_scale.h"
#include "core/study_marks/study_marks.h"
#include "ui/widgets/app_toast.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_notes_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/study_browse/ayah_content_card.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_browse/feature_browse_screen.h"
#include "features/study_browse/saved_content_screens.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

constexpr const char* kShots = "study_browse";

QWidget* visibleNamed(QWidget* under, const QString& name) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

StudyTapCard* cellOf(FeatureBrowseScreen* screen, int surah) {
    for (StudyTapCard* cell : screen->shownSurahCells())
        if (cell->property("surah").toInt() == surah) return cell;
    return nullptr;
}

// The first card near the top that has material, once the cards in view
// have loaded.
AyahContentCard* firstWithMaterial(AyahListView* list) {
    AyahContentCard* found = nullptr;
    AssembledApp::waitFor(
        [&] {
            for (AyahContentCard* card : list->shownCards()) {
                if (!card->loadStarted()) break;
                if (card->isLoading()) return false;
                if (card->hasContent()) {
                    found = card;
                    return true;
                }
            }
            return false;
        },
        10000);
    return found;
}

// Closes the top page and lets its widget go at once, so that the next
// picture shows only the page that replaced it.
void popPage(Router& router) {
    router.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Up to the home page, its first frame drawn, in the light theme at
// 1440 x 900.
bool startWideAndLight(AssembledApp& app) {
    if (!app.untilHome()) return false;
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    app.resize(1440, 900);
    return true;
}

bool inView(QScrollArea* area, QWidget* item) {
    const QRect r(item->mapTo(area->viewport(), QPoint(0, 0)), item->size());
    return r.bottom() > 0 && r.top() < area->viewport()->height();
}

// From the study tools to a feature, a surah, an ayah's material, its save
// button and its reopening from the saved places, as a user does it.
TEST(StudyBrowseApp, AFeatureIsBrowsedSavedAndReopenedInTheAssembledProgram) {
    AssembledApp app;
    ASSERT_TRUE(startWideAndLight(app));
    Router& router = app.router();
    StudyMarks& marks = StudyMarks::instance();

    router.push(QStringLiteral("/study-tools"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
    StudyTapCard* tool = nullptr;
    AssembledApp::waitFor(
        [&] {
            for (auto* card : router.currentPage()->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard")))
                if (card->accessibleName() == QStringLiteral("المتشابهات")) tool = card;
            return tool != nullptr;
        },
        3000);
    ASSERT_TRUE(tool);
    tool->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tool, Qt::Key_Return);
    FeatureBrowseScreen* screen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage())) && screen->surahsLoaded(); },
        6000));
    EXPECT_EQ(screen->feature(), BrowseFeature::mutashabihat);
    EXPECT_EQ(screen->shownSurahCells().size(), 114);
    AssembledApp::settleForShot(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("surahs_light_ar_1440"));

    // The surah search finds the number exactly.
    auto* search = qobject_cast<BrowseSearchField*>(visibleNamed(screen, QStringLiteral("browseSearchField")));
    ASSERT_TRUE(search);
    QTest::keyClicks(search, QStringLiteral("2"));
    EXPECT_EQ(screen->shownSurahCells().size(), 1);
    search->clear();
    EXPECT_EQ(screen->shownSurahCells().size(), 114);

    // A surah opens its ayahs and records ayah 1 as the feature's place.
    ASSERT_TRUE(cellOf(screen, 2));
    clickCentre(cellOf(screen, 2));
    ASSERT_TRUE(screen->ayahList());
    AyahListView* list = screen->ayahList();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !list->isLoading(); }, 6000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return marks.lastIn(QStringLiteral("mutashabihat")).has_value(); }, 3000));
    EXPECT_EQ(marks.lastIn(QStringLiteral("mutashabihat"))->key, QStringLiteral("2:1"));
    EXPECT_GT(list->shownCards().size(), 200);
    EXPECT_FALSE(list->shownCards().last()->loadStarted()) << "cards far from the view do not load";

    // The first ayah with similar ayahs opens on a tap and becomes the place.
    AyahContentCard* card = firstWithMaterial(list);
    ASSERT_TRUE(card);
    const int ayah = card->ayah();
    EXPECT_FALSE(card->isExpanded());
    clickCentre(card);
    EXPECT_TRUE(card->isExpanded());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return marks.lastIn(QStringLiteral("mutashabihat"))->key == QStringLiteral("2:%1").arg(ayah); }, 3000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return card->findChild<QWidget*>(QStringLiteral("similarGroup")); }, 2000));
    EXPECT_EQ(marks.lastIn(QStringLiteral("mutashabihat"))->title,
              list->surah().nameAr + QStringLiteral(" · الآية %1").arg(ayah));
    auto* save = card->findChild<StudySaveButton*>(QStringLiteral("ayahSaveButton"));
    ASSERT_TRUE(save);
    clickCentre(save);
    const QString id = QStringLiteral("mutashabihat|2:%1").arg(ayah);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return marks.isSaved(id); }, 3000));
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("ayahs_light_ar_1440"));

    // Scrolling records the topmost card once the list rests, and the cards
    // that come into view load.
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    AssembledApp::pump(600);  // the opened card's material settles its height
    bar->setValue(bar->maximum() / 2);
    auto recordedAyah = [&] {
        return marks.lastIn(QStringLiteral("mutashabihat"))->key.section(QLatin1Char(':'), 1).toInt();
    };
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            AyahContentCard* top = list->card(recordedAyah());
            return recordedAyah() > ayah && top && inView(list->scrollArea(), top);
        },
        4000))
        << recordedAyah();
    EXPECT_TRUE(list->card(recordedAyah())->loadStarted());

    // An ayah search shows only that ayah's own card, and scrolling then
    // records nothing.
    QTest::keyClicks(list->searchField(), QString::number(ayah));
    const QString topmost = marks.lastIn(QStringLiteral("mutashabihat"))->key;
    ASSERT_EQ(list->shownCards().size(), 1);
    EXPECT_EQ(list->shownCards().first(), list->card(ayah));
    bar->setValue(0);
    AssembledApp::pump(600);
    EXPECT_EQ(marks.lastIn(QStringLiteral("mutashabihat"))->key, topmost);

    // Escape goes back to the surahs; the back button closes the screen.
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->selectedSurah(); }, 2000));
    QWidget* back = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (back = visibleNamed(screen, QStringLiteral("browseBack"))); }, 2000));
    clickCentre(back);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));

    // The saved place reopens the feature at its surah and ayah, open and
    // brought into view.
    router.push(QStringLiteral("/study-tools/saved"));
    QWidget* row = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (row = visibleNamed(router.currentPage(), QStringLiteral("studyPlaceRow"))) != nullptr; }, 4000));
    clickCentre(row);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage())) && screen->ayahList(); },
        6000));
    EXPECT_EQ(screen->selectedSurah(), 2);
    list = screen->ayahList();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->card(ayah) && list->card(ayah)->hasContent(); }, 8000));
    EXPECT_TRUE(list->card(ayah)->isExpanded());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return inView(list->scrollArea(), list->card(ayah)); }, 3000));
}

// Reading mode and the text size sheet of an ayah list: reading opens
// every card with material and is kept; the sheet steps the one study scale,
// the list follows it, and the ends of the ladder disable their button. A
// shorter surah of their own than the browsing test's: each switch rebuilds
// every card.
TEST(StudyBrowseApp, ReadingModeAndTheTextSizeSheetApplyToTheList) {
    AssembledApp app;
    ASSERT_TRUE(startWideAndLight(app));
    Router& router = app.router();
    router.push(
        QStringLiteral("/quran/browse"),
        QVariantMap{{QStringLiteral("feature"), QStringLiteral("mutashabihat")}, {QStringLiteral("surah"), 67}});
    auto* screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->ayahList() && !screen->ayahList()->isLoading(); }, 6000));
    AyahListView* list = screen->ayahList();
    ASSERT_GE(list->shownCards().size(), 30);
    ASSERT_TRUE(firstWithMaterial(list)) << "the surah has similar ayahs near its top";

    // Reading mode opens every card with material and is kept for later.
    clickCentre(list->modeToggle()->segment(true));
    EXPECT_TRUE(list->isReading());
    EXPECT_EQ(prefs::readBool(app.scope.prefs, QString::fromLatin1(kStudyBrowseReadingModeKey)), true);
    for (AyahContentCard* c : list->shownCards())
        if (c->hasContent()) {
            EXPECT_TRUE(c->isExpanded()) << c->ayah();
        }
    clickCentre(list->modeToggle()->segment(false));
    for (AyahContentCard* c : list->shownCards()) EXPECT_FALSE(c->isExpanded()) << c->ayah();
    AssembledApp::pump(300);

    // The text size sheet steps the one study scale; every card follows,
    // and the ends of the ladder disable their button.
    clickCentre(visibleNamed(list, QStringLiteral("browseTextSize")));
    QWidget* sheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (sheet = visibleNamed(&app.window(), QStringLiteral("browseTextSizeSheet"))); }, 3000));
    auto* value = sheet->findChild<QLabel*>(QStringLiteral("browseSizeValue"));
    auto* plus = sheet->findChild<QWidget*>(QStringLiteral("browseSizePlus"));
    auto* minus = sheet->findChild<QWidget*>(QStringLiteral("browseSizeMinus"));
    ASSERT_TRUE(value && plus && minus);
    EXPECT_EQ(value->text(), QStringLiteral("100٪"));
    clickCentre(plus);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.08);
    EXPECT_DOUBLE_EQ(list->fontScale(), 1.08);
    EXPECT_EQ(value->text(), QStringLiteral("108٪"));
    StudyTextScale::set(1.5);
    EXPECT_FALSE(plus->isEnabled());
    EXPECT_TRUE(minus->isEnabled());
    StudyTextScale::set(0.86);
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_EQ(value->text(), QStringLiteral("86٪"));
    StudyTextScale::set(1.0);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return !visibleNamed(&app.window(), QStringLiteral("browseTextSizeSheet")); }, 3000));
}

QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// The study database and the readings file do not ship: browsing their
// features says on each ayah that the content is not installed, and a tap
// says what is missing, where the list once showed a dot and ignored taps.
TEST(StudyBrowseApp, AFeatureWhoseContentIsNotInstalledSaysSoOnEveryAyah) {
    AssembledApp app;
    ASSERT_TRUE(startWideAndLight(app));
    Router& router = app.router();
    const struct {
        const char* feature;
        const char* sentence;
    } cases[] = {
        {"waqafat", "الوقفات غير مثبّتة على هذا الجهاز."},
        {"qiraat", "القراءات غير مثبّتة على هذا الجهاز."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        router.push(
            QStringLiteral("/quran/browse"),
            QVariantMap{{QStringLiteral("feature"), QString::fromLatin1(c.feature)}, {QStringLiteral("surah"), 2}});
        auto* screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return screen->ayahList() && !screen->ayahList()->isLoading(); }, 6000));
        AyahListView* list = screen->ayahList();
        QList<AyahContentCard*> loaded;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                loaded.clear();
                for (AyahContentCard* card : list->shownCards()) {
                    if (!card->loadStarted()) break;
                    if (card->isLoading()) return false;
                    loaded << card;
                }
                return loaded.size() >= 3;
            },
            10000));
        for (AyahContentCard* card : loaded) {
            EXPECT_TRUE(card->notInstalled()) << card->ayah();
            EXPECT_TRUE(visibleNamed(card, QStringLiteral("ayahNotInstalled"))) << card->ayah();
            EXPECT_FALSE(visibleNamed(card, QStringLiteral("ayahNoMaterial"))) << card->ayah();
        }
        clickCentre(loaded.first());
        EXPECT_TRUE(AssembledApp::waitFor([&] { return toastText() == QString::fromUtf8(c.sentence); }, 3000))
            << toastText().toStdString();
        EXPECT_FALSE(loaded.first()->isExpanded());
        AssembledApp::settleForShot(300);
        app.keep(QString::fromLatin1(kShots),
                 QStringLiteral("not_installed_%1_light_ar_1440").arg(QString::fromLatin1(c.feature)));
        popPage(router);
    }
}

// The saved pages and the notes, from the Quran page, in the program as it
// starts with a returning user's pages and a note.
TEST(StudyBrowseApp, SavedPagesAndNotesOpenFromTheQuranPage) {
    AssembledApp::Options options;
    options.preferences = [](Preferences& prefs) {
        prefs.setStringList(QString::fromLatin1(mushaf_bookmarks::kPagesKey),
                            {QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("50"),
                             QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90"),
                             QStringLiteral("100"), QStringLiteral("412")});
    };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    app.resize(1440, 900);
    Router& router = app.router();
    awaitTask(QuranNotesRepository::instance().saveNote(2, 255, QStringLiteral("آية الكرسي: تُقرأ بعد كل صلاة")));

    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 1; }, 4000));
    QWidget* entry = visibleNamed(app.shell(), QStringLiteral("hubBookmarksEntry"));
    ASSERT_TRUE(entry);
    clickCentre(entry);
    BookmarksScreen* pages = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (pages = qobject_cast<BookmarksScreen*>(router.currentPage())); }, 4000));
    EXPECT_EQ(pages->pages(), (QList<int>{3, 12, 50, 60, 70, 80, 90, 100, 412}));
    AssembledApp::settleForShot(400);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return pages->searchField()->isVisible(); }, 2000))
        << "nine pages bring the search";
    app.keep(QString::fromLatin1(kShots), QStringLiteral("pages_light_ar_1440"));
    // Typed as the Arabic keyboard gives it.
    pages->searchField()->insert(QStringLiteral("١٢"));
    EXPECT_EQ(pages->shownPages(), (QList<int>{12, 412}));
    pages->searchField()->clear();

    // A swipe from the start edge towards the end edge removes page 3; the
    // entry that is no number stays in the store.
    const int revision = mushafPageBookmarksRevision().value();
    QWidget* row3 = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (row3 = pages->row(3)) && row3->isVisible(); }, 2000));
    QWidget* face = row3->findChild<StudyTapCard*>();
    ASSERT_TRUE(face);
    const QPoint start(face->width() - 20, face->height() / 2);
    QTest::mousePress(face, Qt::LeftButton, {}, start);
    for (int dx = 20; dx <= face->width() / 2; dx += 20) {
        QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(dx, 0)),
                         face->mapToGlobal(QPointF(start - QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(face, &move);
    }
    QTest::mouseRelease(face, Qt::LeftButton, {}, start - QPoint(face->width() / 2, 0));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !pages->pages().contains(3); }, 2000));
    EXPECT_EQ(router.currentPage(), pages) << "a swipe is not a tap";
    const QStringList stored = prefs::readStringList(app.scope.prefs, QString::fromLatin1(mushaf_bookmarks::kPagesKey))
                                   .value_or(QStringList());
    EXPECT_FALSE(stored.contains(QStringLiteral("3")));
    EXPECT_TRUE(stored.contains(QStringLiteral("x")));
    EXPECT_GT(mushafPageBookmarksRevision().value(), revision);

    // From the Quran page a tap on a page closes the list and opens the
    // reader on that page; back leads to the Quran page again.
    QWidget* row12 = pages->row(12);
    ASSERT_TRUE(row12);
    ASSERT_TRUE(row12->findChild<StudyTapCard*>());
    clickCentre(row12->findChild<StudyTapCard*>());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 4000));
    EXPECT_EQ(Registry::instance().find<QuranController>().currentPage.value(), 12);
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));

    // The note is listed and leads to the reader.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (entry = visibleNamed(app.shell(), QStringLiteral("hubNotesEntry"))); }, 3000));
    clickCentre(entry);
    NotesScreen* notes = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (notes = qobject_cast<NotesScreen*>(router.currentPage())) && !notes->isLoading(); }, 4000));
    ASSERT_EQ(notes->shownNotes().size(), 1);
    EXPECT_FALSE(notes->searchField()->isVisible());
    AssembledApp::settleForShot(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("notes_light_ar_1440"));
    QWidget* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (card = visibleNamed(notes, QStringLiteral("noteCard"))); }, 2000));
    clickCentre(card);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 4000));
}

// The browsing screens, the saved pages and the notes in a language and
// both themes at a window size, as PNGs to look at. Each language and size
// is a test of its own, on a program of its own, so that they run side by
// side.
void rendersIn(bool english, QSize size) {
    AssembledApp::Options options;
    options.preferences = [](Preferences& prefs) {
        prefs.setStringList(QString::fromLatin1(mushaf_bookmarks::kPagesKey),
                            {QStringLiteral("3"), QStringLiteral("50")});
    };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    awaitTask(QuranNotesRepository::instance().saveNote(2, 255, QStringLiteral("آية الكرسي")));
    awaitTask(
        StudyMarks::instance().visit(StudyPlaces::browse(BrowseFeature::translation, 2, QStringLiteral("البقرة"), 3)));
    Router& router = app.router();
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 1; }, 15000));
    app.resize(size.width(), size.height());
    app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
    for (const bool dark : {false, true}) {
        app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString suffix = QString::fromLatin1(dark ? "_dark" : "_light") +
                               QString::fromLatin1(english ? "_en_" : "_ar_") + QString::number(size.width());
        router.push(QStringLiteral("/quran/browse"),
                    QVariantMap{{QStringLiteral("feature"), QStringLiteral("translation")}});
        auto* screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->surahsLoaded(); }, 15000));
        AssembledApp::settleForShot(400);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("surahs") + suffix);
        popPage(router);
        router.push(QStringLiteral("/quran/browse"),
                    QVariantMap{{QStringLiteral("feature"), QStringLiteral("mutashabihat")},
                                {QStringLiteral("surah"), 2},
                                {QStringLiteral("ayah"), 25}});
        screen = qobject_cast<FeatureBrowseScreen*>(router.currentPage());
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return screen->ayahList() && !screen->ayahList()->isLoading(); }, 15000));
        AyahListView* list = screen->ayahList();
        EXPECT_TRUE(AssembledApp::waitFor(
            [&] { return list->card(25) && list->card(25)->loadStarted() && !list->card(25)->isLoading(); }, 15000));
        AssembledApp::settleForShot(600);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("ayahs") + suffix);
        popPage(router);
        QWidget* entry = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (entry = visibleNamed(app.shell(), QStringLiteral("hubBookmarksEntry"))); }, 15000));
        clickCentre(entry);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<BookmarksScreen*>(router.currentPage()); }, 15000));
        AssembledApp::settleForShot(500);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("pages") + suffix);
        popPage(router);
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (entry = visibleNamed(app.shell(), QStringLiteral("hubNotesEntry"))); }, 15000));
        clickCentre(entry);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<NotesScreen*>(router.currentPage()); }, 15000));
        AssembledApp::settleForShot(500);
        app.keep(QString::fromLatin1(kShots), QStringLiteral("notes") + suffix);
        popPage(router);
        AssembledApp::flush();
    }
}

TEST(StudyBrowseApp, RendersInArabicInBothThemesWide) { rendersIn(false, QSize(1440, 900)); }
TEST(StudyBrowseApp, RendersInArabicInBothThemesNarrow) { rendersIn(false, QSize(900, 800)); }
TEST(StudyBrowseApp, RendersInEnglishInBothThemesWide) { rendersIn(true, QSize(1440, 900)); }
TEST(StudyBrowseApp, RendersInEnglishInBothThemesNarrow) { rendersIn(true, QSize(900, 800)); }

}  // namespace
