// The reader's bars and its quiet page chrome in the assembled program, on
// the shipped pages: the bars hold the ways out of the reader and the page
// turns, a click off the text trades them for the page chrome (chips and the
// printed foot), the bars go by themselves after a while, and the return
// card offers the way back after a jump.

#include "app/test_support/mushaf_reader_app.h"
#include "features/quran_base/reader_settings.h"

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_return_card.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

const QSize kNarrow{480, 860};
const QSize kWide{1440, 900};

QuranController& quran() { return Registry::instance().find<QuranController>(); }

bool drawn(MushafPage* page) { return mushafPageDrawn(page); }

MushafReaderScreen* openReader(AssembledApp& app) { return openMushafReader(app); }

// A click on the page's margin, away from every ayah.
void clickMargin(MushafReaderScreen* reader) {
    QWidget* body = reader->page()->body();
    QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(2, body->height() / 2));
}

bool barsAtRest(MushafReaderScreen* reader) {
    return AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
}

TEST(QuranReaderChromeApp, TheBarsHoldTheWayOutAndThePageTurnsAndAClickTradesThemForThePageChrome) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));

    // Up on opening, with the ways out on top and the turns below.
    EXPECT_TRUE(reader->chrome().barsVisible());
    EXPECT_TRUE(reader->chrome().autoHidePending());
    ASSERT_TRUE(reader->topBar()->isVisible());
    ASSERT_TRUE(reader->bottomBar()->isVisible());
    for (const char* name : {"mushafBack", "mushafIndex", "mushafKhatma"}) {
        SCOPED_TRACE(name);
        auto* button = reader->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->parentWidget(), reader->topBar());
    }
    EXPECT_EQ(reader->findChild<QWidget*>(QStringLiteral("mushafNextPage"))->parentWidget(), reader->bottomBar());
    EXPECT_EQ(reader->bottomBar()->geometry().bottom(), reader->height() - 1) << "pinned to the bottom edge";
    EXPECT_EQ(reader->topBar()->y(), 0);
    ASSERT_TRUE(app.click(QStringLiteral("mushafNextPage")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 51; }, 3000));
    auto* readout = reader->findChild<QLabel*>(QStringLiteral("readerPageReadout"));
    ASSERT_TRUE(readout);
    EXPECT_EQ(readout->text(), QStringLiteral("صفحة 51"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    app.keep(QStringLiteral("quran_reader_chrome"), QStringLiteral("bars_ar_light_480x860"));

    // A click off the text: the quiet page.
    clickMargin(reader);
    EXPECT_FALSE(reader->chrome().barsVisible());
    ASSERT_TRUE(barsAtRest(reader));
    EXPECT_FALSE(reader->topBar()->isVisible());
    EXPECT_FALSE(reader->bottomBar()->isVisible());
    PersistentReaderChrome* quiet = reader->pageChrome();
    ASSERT_TRUE(quiet->isVisible());
    EXPECT_EQ(quiet->page(), 51);
    EXPECT_EQ(quiet->surahChip()->text(), QStringLiteral("سورة ") + quran().currentSurahName.value());
    EXPECT_FALSE(quiet->surahChip()->text() == QStringLiteral("سورة "));
    EXPECT_EQ(quiet->juzChip()->isVisible(), quran().currentJuz.value() >= 1);
    // No print labels ship: the page number is written out, with no
    // catchword or hizb mark beside it.
    EXPECT_FALSE(Registry::instance().find<MushafPrintLabels>().labelsLoaded());
    EXPECT_FALSE(quiet->foot()->plateInGlyphs());
    EXPECT_FALSE(quiet->foot()->catchwordShown());
    EXPECT_FALSE(quiet->foot()->hizbShown());
    EXPECT_EQ(quiet->foot()->plateText(), QStringLiteral("51"));
    // The chips along the top inside the window, the foot along the bottom.
    EXPECT_TRUE(reader->rect().contains(quiet->surahChip()->geometry()));
    EXPECT_LT(quiet->surahChip()->geometry().bottom(), 60);
    EXPECT_GT(quiet->surahChip()->x(), reader->width() / 2) << "the surah at the start of the row";
    EXPECT_LT(quiet->bookmark()->x(), reader->width() / 2);
    EXPECT_TRUE(reader->rect().contains(quiet->foot()->geometry()));
    EXPECT_GT(quiet->foot()->y(), reader->height() - 80);
    // The page prints its own heads and number: the chips and the plate over
    // them draw nothing, so no word shows twice.
    for (QWidget* over : {static_cast<QWidget*>(quiet->surahChip()), static_cast<QWidget*>(quiet->foot())}) {
        QImage drawn(over->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        over->render(&drawn, {}, {}, QWidget::DrawChildren);
        bool blank = true;
        for (int y = 0; y < drawn.height() && blank; ++y)
            for (int x = 0; x < drawn.width() && blank; ++x) blank = qAlpha(drawn.pixel(x, y)) == 0;
        EXPECT_TRUE(blank) << over->objectName().toStdString();
    }
    app.keep(QStringLiteral("quran_reader_chrome"), QStringLiteral("page_chrome_ar_light_480x860"));

    // The bookmark saves the page and shows it saved.
    QAbstractButton* bookmark = quiet->bookmark();
    EXPECT_EQ(bookmark->accessibleName(), QStringLiteral("حفظ الصفحة"));
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_EQ(bookmark->accessibleName(), QStringLiteral("إزالة علامة الصفحة"));
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_EQ(bookmark->accessibleName(), QStringLiteral("حفظ الصفحة"));

    // A chip opens the index over the reader, on its tab.
    QTest::mouseClick(quiet->surahChip(), Qt::LeftButton);
    SurahListScreen* index = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (index = app.window().findChild<SurahListScreen*>()) && index->isVisible(); }, 3000));
    EXPECT_EQ(index->tab(), FahrasTab::surah);
    EXPECT_EQ(app.router().currentPage(), reader);
    SmoothDraggableSheet::close(index);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SurahListScreen*>(); }, 3000));
    EXPECT_FALSE(reader->chrome().barsVisible()) << "the quiet page comes back as it was";
    EXPECT_TRUE(quiet->isVisible());

    // A second click brings the bars back; switched off, the page stays bare.
    clickMargin(reader);
    EXPECT_TRUE(reader->chrome().barsVisible());
    EXPECT_FALSE(quiet->isVisible());
    app.settings<ReaderSettings>().setReaderPageChrome(false);
    AssembledApp::pump(300);
    clickMargin(reader);
    ASSERT_TRUE(barsAtRest(reader));
    EXPECT_FALSE(quiet->isVisible());
    EXPECT_FALSE(reader->topBar()->isVisible());
    app.settings<ReaderSettings>().setReaderPageChrome(true);
    EXPECT_TRUE(quiet->isVisible());

    // After a while without a show the bars go by themselves.
    clickMargin(reader);
    ASSERT_TRUE(reader->chrome().barsVisible());
    EXPECT_EQ(reader->chrome().autoHideTimer().interval(), ReaderChrome::kAutoHideMs);
    reader->chrome().autoHideTimer().setInterval(50);
    reader->chrome().restartAutoHide();
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !reader->chrome().barsVisible(); }, 2000));
    app.settings<ReaderSettings>().setReaderAutoHideControls(false);
    clickMargin(reader);
    EXPECT_FALSE(reader->chrome().autoHidePending()) << "switched off, the bars stay until clicked";
    app.settings<ReaderSettings>().setReaderAutoHideControls(true);
}

TEST(QuranReaderChromeApp, AJumpLeavesAReturnCardThatLeadsBackOrIsDraggedAway) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow, .preferences = [](Preferences& p) {
                                               p.setBool(QStringLiteral("reader_return_card"), true);
                                           }});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(20));
    quran().settleReading();
    EXPECT_FALSE(reader->returnCard());
    awaitTask(reader->jumpToPage(200));
    ASSERT_TRUE(quran().returnAnchorPage.value());
    const int anchor = *quran().returnAnchorPage.value();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->returnCard() != nullptr; }, 2000));
    ReaderReturnCard* card = reader->returnCard();
    EXPECT_EQ(card->page(), anchor);
    // Moved past the return page: the card is on the right.
    EXPECT_GT(card->x(), reader->width() / 2);
    EXPECT_LT(card->geometry().bottom(), reader->bottomBar()->y()) << "above the bottom bar";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()); }, 20000));
    AssembledApp::pump(300);
    app.keep(QStringLiteral("quran_reader_chrome"), QStringLiteral("return_card_ar_light_480x860"));

    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == anchor; }, 3000));

    // A drag away accepts where the reader is.
    awaitTask(reader->jumpToPage(5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->returnCard() != nullptr; }, 2000));
    card = reader->returnCard();
    EXPECT_LT(card->x(), reader->width() / 2) << "before the return page: on the left";
    QTest::mousePress(card, Qt::LeftButton, {}, QPoint(20, 20));
    const QPointF start = card->mapToGlobal(QPointF(20, 20));
    for (int y = 6; y <= 60; y += 6) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), start + QPointF(0, y), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(card, &move);
    }
    QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(20, 80));
    EXPECT_FALSE(quran().returnAnchorPage.value());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->returnCard() == nullptr; }, 2000));
    EXPECT_EQ(quran().currentPage.value(), 5);

    // Assistive technology sends the card away by its own action.
    awaitTask(reader->jumpToPage(60));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->returnCard() != nullptr; }, 2000));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(reader->returnCard());
    ASSERT_TRUE(access && access->actionInterface());
    access->actionInterface()->doAction(QStringLiteral("أبعد البطاقة"));
    EXPECT_FALSE(quran().returnAnchorPage.value());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->returnCard() == nullptr; }, 2000));
    EXPECT_EQ(quran().currentPage.value(), 60);
}

// The bars, the page chrome and the return card in both languages and both
// themes, wide and narrow, for looking at.
TEST(QuranReaderChromeApp, RendersOfTheBarsAndThePageChrome) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide, .preferences = [](Preferences& p) {
                                               p.setBool(QStringLiteral("reader_return_card"), true);
                                           }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        const QString suffix = look.suffix();
        MushafReaderScreen* reader = openReader(app);
        ASSERT_TRUE(reader);
        awaitTask(reader->jumpToPage(30));
        quran().settleReading();
        awaitTask(reader->jumpToPage(77));
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            ASSERT_TRUE(AssembledApp::waitFor([&] { return drawn(reader->page()) && reader->returnCard(); }, 20000));
            reader->chrome().showBars();
            ASSERT_TRUE(barsAtRest(reader));
            AssembledApp::settleForShot(300);
            const QString dims = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            app.keep(QStringLiteral("quran_reader_chrome"), QStringLiteral("bars_%1_%2").arg(suffix, dims));
            clickMargin(reader);
            ASSERT_TRUE(barsAtRest(reader));
            AssembledApp::settleForShot(300);
            app.keep(QStringLiteral("quran_reader_chrome"), QStringLiteral("page_chrome_%1_%2").arg(suffix, dims));
        }
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
