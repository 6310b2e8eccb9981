#include "features/shell/shell_screen.h"

#include "core/services/registry.h"
#include "core/theme/app_theme.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "features/shell/shell_tab_index_service.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <memory>

namespace {

void useTheme(bool dark) { QApplication::setPalette(dark ? buildAppDarkTheme(false).palette() : lightTheme().palette()); }

void pump(int ms) { QTest::qWait(ms); }

// Saved under test-renders in the working folder for a person to look at.
QString saveRender(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral("test-renders"));
    const QString path = QDir(QStringLiteral("test-renders")).absoluteFilePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}

class ShellScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTheme(false);
        Registry::instance().clear();
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("preferences.json")));
        Preferences::setInstance(prefs.get());
    }
    void TearDown() override {
        Preferences::setInstance(nullptr);
        Registry::instance().clear();
    }

    std::unique_ptr<ShellScreen> shell(int width) {
        auto s = std::make_unique<ShellScreen>(hooks);
        s->resize(width, 640);
        s->show();
        pump(5);
        return s;
    }

    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    ShellScreen::Hooks hooks;
};

TEST_F(ShellScreenTest, CollapsesBelowTheWidthWhateverIsStored) {
    struct Case {
        int width;
        std::optional<bool> stored;
        bool collapsed;
    };
    const Case cases[] = {
        // Nothing stored yet comes first: the store keeps what a row sets.
        {1200, std::nullopt, false}, {919, false, true}, {920, false, false}, {920, true, true}, {600, true, true},
    };
    for (const auto& c : cases) {
        if (c.stored) prefs->setBool(ShellScreen::kCollapsedKey, *c.stored);
        auto s = shell(c.width);
        EXPECT_EQ(s->sidebar()->isCollapsed(), c.collapsed) << c.width;
        EXPECT_EQ(s->sidebar()->width(), c.collapsed ? MacSidebar::kCollapsedWidth : MacSidebar::kExpandedWidth);
        EXPECT_EQ(s->sidebar()->browser() == nullptr, c.collapsed) << c.width;
        EXPECT_EQ(s->sidebar()->toggleRow()->destination().label,
                  c.collapsed ? QStringLiteral("إظهار الأسماء") : QStringLiteral("إخفاء الأسماء"));
    }
}

TEST_F(ShellScreenTest, ToggleInANarrowWindowStoresButStaysCollapsedUntilWidened) {
    auto s = shell(800);
    s->toggleSidebarCollapsed();
    EXPECT_EQ(prefs->getBool(ShellScreen::kCollapsedKey), true);
    EXPECT_TRUE(s->sidebar()->isCollapsed());
    s->toggleSidebarCollapsed();
    EXPECT_EQ(prefs->getBool(ShellScreen::kCollapsedKey), false);
    EXPECT_TRUE(s->sidebar()->isCollapsed());
    s->resize(1000, 640);
    pump(5);
    EXPECT_FALSE(s->sidebar()->isCollapsed());
    // Reopening reads the stored value back.
    s.reset();
    prefs->setBool(ShellScreen::kCollapsedKey, true);
    EXPECT_TRUE(shell(1000)->sidebar()->isCollapsed());
}

TEST_F(ShellScreenTest, PagesSwitchFromKeysRowsAndTheService) {
    QStringList routes;
    int stops = 0;
    hooks.pushNamed = [&](const QString& r, const QVariantMap&) { routes << r; };
    hooks.stopDuviz = [&] { ++stops; };
    auto s = shell(1200);
    auto* field = new QLineEdit(s->page(0));
    field->show();
    field->setFocus();

    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(s->index(), 1);
    EXPECT_TRUE(s->sidebar()->destinationRows()[1]->isSelected());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.get(), Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(s->index(), 1);

    QTest::mouseClick(s->sidebar()->destinationRows()[3], Qt::LeftButton, {}, QPoint(20, 19));
    EXPECT_EQ(s->index(), 3);
    Registry::instance().find<ShellTabIndexService>().applyPageIndex(4);
    EXPECT_EQ(s->index(), 4);

    QTest::keyClick(s.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(s.get(), Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/settings")});
    EXPECT_EQ(stops, 1);
    QTest::keyClick(s.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(s->sidebar()->isCollapsed());

    s.reset();
    EXPECT_FALSE(static_cast<bool>(Registry::instance().find<ShellTabIndexService>().applyPageIndex));
}

TEST_F(ShellScreenTest, DestinationsAndHints) {
    const auto ar = ShellScreen::destinations(false);
    ASSERT_EQ(ar.size(), 5);
    EXPECT_EQ(ar[2].label, QStringLiteral("الأذكار"));
    EXPECT_EQ(ShellScreen::destinations(true)[4].label, QStringLiteral("Library"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*ar[i].shortcut, QChar(0x2066) + QStringLiteral("Ctrl+%1").arg(i + 1) + QChar(0x2069));
}

// The prayer entry follows the controller: hidden until today's times
// exist, then the countdown to the next prayer and six rows with it marked.
TEST_F(ShellScreenTest, SidebarPrayersFollowTheController) {
    auto controller = std::make_shared<PrayerTimesController>(std::make_shared<FakePrayerTimesSource>(), prefs.get());
    Registry::instance().put(controller);
    auto s = shell(1200);
    auto* prayers = s->sidebar()->findChild<MacSidebarPrayers*>();
    ASSERT_NE(prayers, nullptr);
    EXPECT_FALSE(prayers->isVisibleTo(s.get()));

    PrayerTimeModel today;
    today.fajr = QStringLiteral("04:50");
    today.shurouq = QStringLiteral("06:10");
    today.dhuhr = QStringLiteral("12:05");
    today.asr = QStringLiteral("15:30");
    today.maghrib = QStringLiteral("18:02");
    today.isha = QStringLiteral("19:20");
    controller->nextPrayer.set(PrayerName::asr);
    controller->countdown.set(QStringLiteral("01:02:03"));
    controller->todayPrayers.set(today);
    EXPECT_TRUE(prayers->isVisibleTo(s.get()));
    EXPECT_EQ(prayers->countdownText(), QStringLiteral("بقي على العصر 01:02:03"));
    const QStringList rows = prayers->rowTexts();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("الفجر ")));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("العصر ")) && rows[3].endsWith(QStringLiteral(" *")));
    EXPECT_EQ(rows.filter(QStringLiteral(" *")).size(), 1);
    EXPECT_TRUE(rows[3].contains(today.displayTime(PrayerName::asr)));

    controller->countdown.set(QStringLiteral("01:02:02"));
    EXPECT_EQ(prayers->countdownText(), QStringLiteral("بقي على العصر 01:02:02"));
    saveRender(s.get(), QStringLiteral("shell_sidebar_prayers"));
    s.reset();
}

TEST_F(ShellScreenTest, RendersEitherSideOfTheBreakpoint) {
    for (const int width : {919, 1100}) {
        for (const bool dark : {false, true}) {
            useTheme(dark);
            auto s = shell(width);
            s->applyPageIndex(2);
            const QString path = saveRender(
                s.get(), QStringLiteral("shell_%1_%2").arg(width).arg(dark ? u"dark" : u"light"));
            EXPECT_FALSE(path.isEmpty());
        }
    }
}

}  // namespace
