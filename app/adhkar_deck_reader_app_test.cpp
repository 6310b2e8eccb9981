#include "app/test_support/assembled_app.h"

#include "core/widgets/adaptive_button.h"
#include "core/widgets/glass_popup_menu.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_slider_sheet.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_menu_button.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>

namespace {

GlassMenuOverlay* shownMenu(const AssembledApp& app) {
    for (GlassMenuOverlay* m : app.window().findChildren<GlassMenuOverlay*>())
        if (m->isVisible()) return m;
    return nullptr;
}

constexpr const char* kShots = "adhkar_deck_reader";

AdhkarV2ReaderScreen* readerOn(const AssembledApp& app) {
    auto* page = dynamic_cast<AdhkarV2CategoryReaderScreen*>(app.router().currentPage());
    return page ? page->reader() : nullptr;
}

bool press(QWidget* w) {
    if (!w || !w->isVisible()) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(80);
    return true;
}

AdhkarSliderSheet* openSliderSheet(const AssembledApp& app) {
    AdhkarSliderSheet* sheet = nullptr;
    AssembledApp::waitFor(
        [&] {
            sheet = dynamic_cast<AdhkarSliderSheet*>(app.window().findChild<QWidget*>(QStringLiteral("adhkarSliderSheet")));
            return sheet && sheet->isVisible();
        },
        4000);
    return sheet;
}

bool sheetGone(const AssembledApp& app) {
    return AssembledApp::waitFor([&] { return app.window().findChild<SheetRoute*>() == nullptr; }, 4000);
}

// The morning adhkar opened from the route the tab and the home cards use:
// the deck reader over the shipped content, counted by taps, moved on by
// itself at the pace chosen in its sheet, its text resized, its theme
// forced, its menu, its saving to a personal collection and a swipe.
TEST(AdhkarDeckReaderApp, TheMorningAdhkarReadCountedAndSteeredFromTheReader) {
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& controller = Registry::instance().find<AdhkarV2Controller>();
    ASSERT_TRUE(app.router().push(QStringLiteral("/adhkar/v2/category"),
                                  QVariantMap{{QStringLiteral("categoryId"), QStringLiteral("cat_sabah")},
                                              {QStringLiteral("title"), QStringLiteral("أذكار الصباح")}}));
    AdhkarV2ReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 15000));
    ASSERT_GE(reader->count(), 3);
    ASSERT_TRUE(reader->deck()->card());
    AssembledApp::pump(500);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("reader_first_ar_light"));

    // The auto-advance button: off, then on again through the pace sheet.
    ASSERT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    ASSERT_TRUE(press(reader->toolbar()->autoAdvanceButton()));
    EXPECT_FALSE(AdhkarReaderPrefs::autoAdvance().value());
    ASSERT_TRUE(press(reader->toolbar()->autoAdvanceButton()));
    AdhkarSliderSheet* pace = openSliderSheet(app);
    ASSERT_TRUE(pace);
    EXPECT_TRUE(reader->sheetOpen());
    EXPECT_FALSE(reader->toolbar()->isVisible()) << "the toolbar steps aside while a sheet is open";
    EXPECT_EQ(pace->index(), 2);
    pace->slider()->setFocus();
    QTest::keyClick(pace->slider(), Qt::Key_Home);
    EXPECT_EQ(pace->index(), 0);
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("pace_sheet_ar_light"));
    ASSERT_TRUE(press(pace->button()));
    ASSERT_TRUE(sheetGone(app));
    EXPECT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::veryQuick);

    // Taps count the first entry to its target; the reader then moves on.
    const int target = reader->deck()->card()->options().target;
    for (int i = 0; i < target; ++i) {
        ASSERT_TRUE(press(reader->deck()->card()->body()));
        AssembledApp::waitFor([&] { return reader->deck()->card()->options().done == i + 1 || reader->index() > 0; }, 3000);
    }
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 1; }, 4000)) << "auto-advance";
    const auto entries = awaitTask(controller.loadCategoryEntries(QStringLiteral("cat_sabah")), 10000);
    EXPECT_EQ(controller.sessionState().doneCountForEntry(entries[0], QStringLiteral("cat_sabah")), target);

    // Text size: the slider resizes the card's text as it moves.
    ASSERT_TRUE(press(reader->toolbar()->textSizeButton()));
    AdhkarSliderSheet* size = openSliderSheet(app);
    ASSERT_TRUE(size);
    size->choose(2);
    EXPECT_DOUBLE_EQ(AdhkarReaderZoom::notifier().value(), 1.3);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return std::abs(reader->deck()->card()->fitView()->zoom() - 1.3) < 0.01; }, 2000));
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("text_size_sheet_ar_light"));
    ASSERT_TRUE(press(size->button()));
    ASSERT_TRUE(sheetGone(app));

    // The theme button forces the reader dark over the light program.
    ASSERT_FALSE(reader->isDark());
    ASSERT_TRUE(press(reader->toolbar()->themeButton()));
    EXPECT_EQ(AdhkarReaderPrefs::readerDark().value(), std::optional<bool>(true));
    EXPECT_TRUE(reader->isDark());
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("reader_forced_dark_ar"));
    ASSERT_TRUE(press(reader->toolbar()->themeButton()));
    EXPECT_FALSE(reader->isDark());

    // The menu by mouse: copying puts the entry's text on the clipboard.
    ASSERT_TRUE(press(reader->menuButton()->button()));
    GlassMenuOverlay* menu = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (menu = shownMenu(app)) != nullptr; }, 3000));
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("menu_ar_light"));
    EXPECT_EQ(menu->rows().value(0).label, QStringLiteral("نسخ النص"));
    QApplication::clipboard()->clear();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !QApplication::clipboard()->text().isEmpty(); }, 3000));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(entries[1].textAr.left(12)));

    // Saving to a new personal collection from the card.
    ASSERT_TRUE(press(reader->deck()->card()->saveButton()));
    QWidget* saveSheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (saveSheet = app.window().findChild<QWidget*>(QStringLiteral("adhkarV2SaveToCollectionsSheet"))) &&
                     saveSheet->isVisible(); }, 4000));
    QWidget* create = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (create = saveSheet->findChild<QWidget*>(QStringLiteral("adhkarV2NewCollection"))); }, 3000));
    AssembledApp::pump(400);
    ASSERT_TRUE(press(create));
    QWidget* nameSheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (nameSheet = app.window().findChild<QWidget*>(QStringLiteral("adhkarV2CollectionNameSheet"))) &&
                     nameSheet->isVisible(); }, 4000));
    auto* field = nameSheet->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->setFocus();
    for (const QChar ch : QStringLiteral("وردي")) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("name_sheet_ar_light"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return saveSheet->findChild<AdhkarV2AzkariCollectionPickRow*>() != nullptr; }, 5000));
    auto* row = saveSheet->findChild<AdhkarV2AzkariCollectionPickRow*>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return row->isVisible(); }, 3000));
    EXPECT_TRUE(row->isSelected()) << "the new collection is ticked";
    AssembledApp::pump(300);
    app.shot(QString::fromLatin1(kShots), QStringLiteral("save_sheet_ar_light"));
    ASSERT_TRUE(press(saveSheet->findChild<QWidget*>(QStringLiteral("adhkarV2SaveToCollections"))));
    ASSERT_TRUE(sheetGone(app));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return controller.sessionState().isSavedToAzkari(entries[1]); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->deck()->card()->saveButton()->accessibleName() == QStringLiteral("في أذكاري"); }, 3000));

    // The card's next button steps on; the keyboard steps back.
    ASSERT_TRUE(press(reader->deck()->card()->nextButton()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 2; }, 2000));
    reader->deck()->setFocus();
    QTest::keyClick(reader->deck(), Qt::Key_Up);
    EXPECT_EQ(reader->index(), 1);

    // The shots: both languages and themes, wide and narrow.
    for (const QSize sz : {QSize(1440, 900), QSize(760, 860)}) {
        app.resize(sz.width(), sz.height());
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            AdhkarReaderPrefs::setReaderDark(QLatin1String(theme) == QLatin1String("dark"));
            for (const bool arabic : {true, false}) {
                app.chooseLanguage(arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
                ASSERT_TRUE(AssembledApp::waitFor([&] { return (reader = readerOn(app)) && reader->isVisible(); }, 10000));
                AssembledApp::pump(500);
                EXPECT_EQ(reader->isDark(), QLatin1String(theme) == QLatin1String("dark"));
                app.shot(QString::fromLatin1(kShots), QStringLiteral("reader_%1_%2_%3")
                                                          .arg(sz.width())
                                                          .arg(arabic ? "ar" : "en", QString::fromLatin1(theme)));
            }
        }
    }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
    AdhkarReaderPrefs::resetForTesting();
    AdhkarReaderZoom::resetForTesting();
}

}  // namespace
