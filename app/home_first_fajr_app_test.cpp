#include "app/test_support/assembled_app.h"

#include "features/home/first_fajr/first_fajr_thread.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QTextDocument>

namespace {

// The caption as its rich text lays out: the width its runs take.
qreal drawnWidth(const QLabel* caption) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(caption->font());
    doc.setHtml(caption->text());
    return doc.idealWidth();
}

}  // namespace

// Benghazi lists the second fajr, so the home's fajr cell carries the
// thread of the first adhan. In a wide window, the narrowest one, and where
// the grid's cells are at their narrowest, the caption stays whole on one
// line inside its cell; between the two adhans the marker is on the thread.
TEST(HomeFirstFajrApp, TheFirstAdhanCaptionFitsTheFajrCellAtEveryWidth) {
    // A December night in Benghazi (this computer keeps UTC), before fajr.
    const QDate day(2026, 12, 20);
    FakeClock clock(QDateTime(day, QTime(1, 0), Qt::UTC));
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [](Preferences& p) {
                          p.setString(QStringLiteral("selected_city_code"), QStringLiteral("LY.Benghazi"));
                          p.setInt(QStringLiteral("selected_city_id"), 10396);
                          p.setString(QStringLiteral("selected_city_name_ar"), QStringLiteral("بنغازي"));
                          p.setString(QStringLiteral("selected_country_code"), QStringLiteral("LY"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && prayers.selectedCity.value(); }, 15000));
    ASSERT_EQ(prayers.selectedCity.value()->cityCode, QStringLiteral("LY.Benghazi"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.todayPrayers.value().has_value(); }, 6000));
    const auto first = prayers.firstFajrFor(*prayers.todayPrayers.value(), day);
    ASSERT_TRUE(first) << "the first adhan is on by itself in a second-fajr city";
    const QDateTime listed = prayers.todayPrayers.value()->timeForPrayer(PrayerName::fajr, day);
    ASSERT_LT(*first, listed);
    // Half way between the two adhans; the one-second tick sees it.
    clock.set(first->addSecs(first->secsTo(listed) / 2));

    struct Look {
        int width;
        const char* theme;
        QLocale::Language language;
        const char* word;
        const char* name;
    };
    // A wide window, the narrowest one the host allows (one lane), and the
    // widths just past a lane's split, where the grid is at its narrowest,
    // the longer English word in one of them.
    const Look looks[] = {
        {1920, "light", QLocale::Arabic, "الأذان الأول ", "ar_light_1920"},
        {680, "light", QLocale::Arabic, "الأذان الأول ", "ar_light_680"},
        {1080, "light", QLocale::Arabic, "الأذان الأول ", "ar_light_1080"},
        {1440, "dark", QLocale::English, "First adhan ", "en_dark_1440"},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        if (QLocale().language() != look.language) app.chooseLanguage(QLocale(look.language));
        app.chooseTheme(QString::fromLatin1(look.theme));
        app.resize(look.width, 860);
        PrayerGridCard* grid = nullptr;
        FirstFajrThread* thread = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                grid = app.home()->findChild<PrayerGridCard*>();
                thread = grid ? grid->findChild<FirstFajrThread*>() : nullptr;
                return thread && thread->isVisible() && thread->progress();
            },
            6000))
            << "the fajr cell carries the thread, its marker running";
        for (QWidget* up = grid->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(grid, 0, 40);
                break;
            }
        AssembledApp::pump(kept_renders::enabled() ? 1500 : 100);  // the feed's entrance fade
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        auto* caption = thread->findChild<QLabel*>(QStringLiteral("firstFajrCaption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_TRUE(caption->text().contains(QString::fromUtf8(look.word))) << caption->text().toStdString();
        QWidget* fajr = grid->findChild<QWidget*>(QStringLiteral("cell.fajr"));
        ASSERT_NE(fajr, nullptr);
        const QRect inCell(caption->mapTo(fajr, QPoint(0, 0)), caption->size());
        EXPECT_TRUE(fajr->rect().contains(inCell))
            << "caption " << inCell.x() << "," << inCell.y() << " " << inCell.width() << "x" << inCell.height()
            << " in a cell " << fajr->width() << "x" << fajr->height();
        EXPECT_LE(drawnWidth(caption), caption->width() + 1) << "the caption is cut";
        // One line: no taller than the line it was laid out for.
        EXPECT_LE(caption->height(), caption->sizeHint().height());
        kept_renders::keep(grid->grab().toImage(), QStringLiteral("first_fajr"),
                           QStringLiteral("home_prayer_grid_%1").arg(QLatin1String(look.name)));
        app.keep(QStringLiteral("first_fajr"), QStringLiteral("home_window_%1").arg(QLatin1String(look.name)));
    }
}
