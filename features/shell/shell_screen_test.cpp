/*
 * Drives a real ShellScreen in a window and checks its pages, sidebar, shortcuts and drawn pixels.
 * The fixture fills `hooks`, `shell(width)` builds and shows a window from them and waits for the
 * sidebar to settle, and each test then sends events or calls the shell and reads the widgets
 * back. Callbacks go into `hooks`, and fakes into the Registry, before `shell()` is called, so the
 * new window starts with them. Language, theme, layout direction and the Registry outlive a single
 * test, so whoever changes them puts them back.
 */
#include "features/shell/shell_screen.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/app_language.h"
#include "core/services/registry.h"
#include "ui/theme/app_theme.h"
#include "features/home/dates/home_date_insight_card.h"
#include "testing/home_render.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "features/shell/daily_adhkar_progress.h"
#include "features/shell/desktop_reader_commands.h"
#include "features/shell/shell_tab_index_service.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolTip>
#include <QtTest/QTest>

#include <memory>

namespace {

using home_render::useTheme;

// The predicate runs before the clock is read, so a condition that already holds returns without
// waiting. Between tries QTest::qWait processes events, which is what lets timers and animations
// move on. A timeout is a plain false, so callers wrap the call in EXPECT_TRUE or ASSERT_TRUE.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

bool saveRender(QWidget* widget, const QString& name) { return !home_render::save(widget, name).isNull(); }

// The collections' daily progress as a test sets it.
class FakeDailyAdhkar : public DailyAdhkarProgress {
public:
    // Keyed by the resolved category id; an id without an entry reads as 0.
    QMap<QString, double> progress;
    // One key maps to another id and the rest pass through. Progress for the after-prayer
    // collection must therefore be stored under "cat_after_salah_prayer", or the row would read 0.
    QString resolveReaderCategoryId(const QString& key) const override {
        return key == QLatin1String("cat_after_salah_daily") ? QStringLiteral("cat_after_salah_prayer") : key;
    }
    double progressForCategory(const QString& id) const override { return progress.value(id, 0); }
    FaGlyph iconForCategory(const QString&) const override { return faSolid(0xF518); }
};

// A loaded settings store and a prayer-times controller over a fake source
// at 13:00 on Tuesday 10 March 2026 in Tripoli (fixture).
class ShellScreenTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        useTheme(false);
        // Navigation is recorded instead of carried out, so a test can compare routes and
        // arguments in the order they were pushed.
        hooks.pushNamed = [this](const QString& r, const QVariantMap& a) { pushed.append({r, a}); };
    }
    // The theme goes back to light because a test may end in dark, as the rendering test's last
    // pass does.
    void TearDown() override {
        useTheme(false);
        PrayerTimesFixture::TearDown();
    }

    // Waits out the opening animation, so widths read afterwards are final. The wait uses EXPECT
    // because gtest's ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    std::unique_ptr<ShellScreen> shell(int width) {
        auto s = std::make_unique<ShellScreen>(hooks);
        s->resize(width, 720);
        s->show();
        EXPECT_TRUE(waitUntil([&] { return !s->sidebar()->isAnimating(); }));
        return s;
    }

    ShellScreen::Hooks hooks;
    QList<QPair<QString, QVariantMap>> pushed;
};

// The sidebar is collapsed when the window is narrower than 920 or the stored value is true. So
// 919 with a stored false collapses, 920 with the same value does not, and 920 with a stored true
// does.
TEST_F(ShellScreenTest, CollapsesBelowTheWidthWhateverIsStored) {
    struct Case {
        int width;
        // Empty means the row leaves the store as it is.
        std::optional<bool> stored;
        bool collapsed;
    };
    const Case cases[] = {
        // Nothing stored yet comes first: the store keeps what a row sets.
        {1200, std::nullopt, false}, {919, false, true}, {920, false, false}, {920, true, true}, {600, true, true},
    };
    for (const auto& c : cases) {
        // Written before the shell is built, since the test is about the state a new window opens
        // in.
        if (c.stored) prefs->setBool(ShellScreen::kCollapsedKey, *c.stored);
        auto s = shell(c.width);
        EXPECT_EQ(s->sidebar()->isCollapsed(), c.collapsed) << c.width;
        EXPECT_EQ(s->sidebar()->width(),
                  c.collapsed ? DesktopSidebar::kCollapsedWidth : DesktopSidebar::kExpandedWidth);
        // The browser part exists only in the expanded sidebar; collapsed, the pointer is null
        // rather than a hidden widget.
        EXPECT_EQ(s->sidebar()->browser() == nullptr, c.collapsed) << c.width;
        EXPECT_EQ(s->sidebar()->toggleRow()->destination().label,
                  c.collapsed ? QStringLiteral("إظهار الأسماء") : QStringLiteral("إخفاء الأسماء"));
    }
}

// At 800 pixels the toggle changes the stored choice (true, then false) while the sidebar stays
// collapsed. The last stored value, false, shows its effect once the window is wide enough.
TEST_F(ShellScreenTest, ToggleInANarrowWindowStoresButStaysCollapsedUntilWidened) {
    auto s = shell(800);
    s->toggleSidebarCollapsed();
    EXPECT_EQ(prefs::readBool(*prefs, ShellScreen::kCollapsedKey), true);
    EXPECT_TRUE(s->sidebar()->isCollapsed());
    s->toggleSidebarCollapsed();
    EXPECT_EQ(prefs::readBool(*prefs, ShellScreen::kCollapsedKey), false);
    EXPECT_TRUE(s->sidebar()->isCollapsed());
    // 1000 is above the breakpoint and the stored value is false by now, so the resize alone
    // expands the sidebar.
    s->resize(1000, 640);
    EXPECT_FALSE(s->sidebar()->isCollapsed());
    // The width follows over the sidebar's motion, not at once.
    EXPECT_TRUE(s->sidebar()->isAnimating());
    EXPECT_LT(s->sidebar()->width(), DesktopSidebar::kExpandedWidth);
    ASSERT_TRUE(waitUntil([&] { return s->sidebar()->width() == DesktopSidebar::kExpandedWidth; }));
    // Reopening reads the stored value back.
    s.reset();
    // Changed while no shell exists, so the next window can learn it only from the store.
    prefs->setBool(ShellScreen::kCollapsedKey, true);
    EXPECT_TRUE(shell(1000)->sidebar()->isCollapsed());
}

TEST_F(ShellScreenTest, PagesSwitchFromKeysRowsAndTheService) {
    int stops = 0;
    // Set before `shell()`, which hands the hooks to the screen's constructor.
    hooks.stopAdhan = [&] { ++stops; };
    auto s = shell(1200);
    // A focused text field on the first page shows that the shortcuts work while the user is
    // typing.
    auto* field = new QLineEdit(s->page(0));
    field->show();
    field->setFocus();

    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(s->index(), 1);
    EXPECT_TRUE(s->sidebar()->destinationRows()[1]->isSelected());
    EXPECT_FALSE(s->sidebar()->destinationRows()[0]->isSelected());
    // The switch hid the page holding the field, so focus may have moved or be nowhere; the shell
    // itself is the fallback target. Ctrl+7 has no page among the five, so the index must stay 1.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : s.get(), Qt::Key_7,
                    Qt::ControlModifier);
    EXPECT_EQ(s->index(), 1);

    QTest::mouseClick(s->sidebar()->destinationRows()[3], Qt::LeftButton, {}, QPoint(20, 19));
    EXPECT_EQ(s->index(), 3);
    // The same callback other parts of the application use, reached through the registry rather
    // than the shell pointer.
    Registry::instance().find<ShellTabIndexService>().applyPageIndex(4);
    EXPECT_EQ(s->index(), 4);
    // Compares the stack's visible page with the index, since the two could drift apart if only
    // the number changed.
    EXPECT_EQ(qobject_cast<QStackedWidget*>(s->page(4)->parentWidget())->currentIndex(), 4);

    // Between them the two shortcuts must push one route and stop the adhan once; the size check
    // also catches a second, unwanted push.
    QTest::keyClick(s.get(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(s.get(), Qt::Key_Period, Qt::ControlModifier);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0].first, QStringLiteral("/settings"));
    EXPECT_EQ(stops, 1);

    // Zoom reaches the reader opened last, and passes on without one.
    QStringList zooms;
    auto& readers = DesktopReaderCommands::instance();
    // Registers just the first of the three actions. `add` returns the id that `remove` needs
    // later.
    const int first = readers.add({[&] { zooms << "first"; }, {}, {}});
    // Added last, so it receives the next three keys and logs in, out, reset. Once it is removed,
    // Ctrl+= falls back to the earlier reader, which logs "first".
    const int second = readers.add({[&] { zooms << "in"; }, [&] { zooms << "out"; }, [&] { zooms << "reset"; }});
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_0, Qt::ControlModifier);
    readers.remove(second);
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    // The callbacks hold references to the local `zooms`, so both readers must be gone before this
    // test returns.
    readers.remove(first);
    EXPECT_EQ(zooms, QStringList({"in", "out", "reset", "first"}));
    field->setText(QString());
    QTest::keyClick(field, Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(readers.hasReader());

    QTest::keyClick(s.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(s->sidebar()->isCollapsed());

    // Destroying the shell must leave the callback empty, which a std::function reports as false;
    // a leftover one would call into a deleted window.
    s.reset();
    EXPECT_FALSE(static_cast<bool>(Registry::instance().find<ShellTabIndexService>().applyPageIndex));
}

// Covers the labels and shortcuts of the destinations, and that the first-frame hook fires once
// per window.
TEST_F(ShellScreenTest, DestinationsHintsAndFirstFrame) {
    const auto ar = ShellScreen::destinations();
    ASSERT_EQ(ar.size(), 5);
    EXPECT_EQ(ar[2].label, QStringLiteral("الأذكار"));
    // Labels are looked up at each call, so the list fetched earlier keeps its Arabic while a new
    // call answers in English. Arabic is restored straight after, because later checks expect it.
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_EQ(ShellScreen::destinations()[4].label, QStringLiteral("Library"));
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    // U+2066 and U+2069 isolate the shortcut as left-to-right text, so "Ctrl+1" keeps its order
    // inside an Arabic line. Index 0 gives Ctrl+1 and index 4 gives Ctrl+5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*ar[i].shortcut, QChar(0x2066) + QStringLiteral("Ctrl+%1").arg(i + 1) + QChar(0x2069));

    int firstFrames = 0;
    hooks.afterFirstFrame = [&](QWidget*) { ++firstFrames; };
    auto s = shell(1100);
    ASSERT_TRUE(waitUntil([&] { return firstFrames == 1; }));
    // Hiding and showing again would trigger a hook tied to every show; the short wait below gives
    // such a second call time to arrive.
    s->hide();
    s->show();
    QTest::qWait(20);
    EXPECT_EQ(firstFrames, 1);
}

// What the prayer card shows, from the controller's own load over the
// fixture's times: the countdown, the city with the weekday and Hijri
// date, and six rows whose times are drawn in full.
TEST_F(ShellScreenTest, SidebarPrayersShowTodaysTimesAndCountdown) {
    auto& c = start();
    auto s = shell(1100);
    auto* browser = qobject_cast<DesktopSidebarBrowser*>(s->sidebar()->browser());
    ASSERT_NE(browser, nullptr);
    DesktopSidebarPrayers* prayers = browser->prayers();
    ASSERT_TRUE(prayers->isVisibleTo(s.get()));
    // From the fixture's 13:00 to Asr at 15:45 is 2 hours 45 minutes.
    EXPECT_EQ(prayers->countdownText(), QStringLiteral("بقي على العصر 2:45:00"));
    const QString hijri = HomeDateInsightCard::weekdayAndHijri(kTuesday, hijriOf(kTuesday, 0));
    EXPECT_EQ(prayers->infoLine(), QStringLiteral("طرابلس · ") + hijri);
    // The star marks the next prayer, which is Asr at 13:00.
    EXPECT_EQ(prayers->rowTexts(), QStringList({"الفجر 05:10", "الشروق 06:35", "الظهر 12:30", "العصر 15:45 *",
                                                "المغرب 18:20", "العشاء 19:40"}));
    const QStringList times = {"05:10", "06:35", "12:30", "15:45", "18:20", "19:40"};
    const auto rows = prayers->rows();
    for (int i = 0; i < 6; ++i) {
        // Room for the whole time: a squeezed time would show one digit.
        EXPECT_GE(rows[i]->width(), rows[i]->fontMetrics().horizontalAdvance(times[i]) + 12) << i;
        EXPECT_GT(rows[i]->height(), 0);
    }
    saveRender(s.get(), QStringLiteral("shell_sidebar_prayers"));

    // 15:44:01 leaves 59 seconds until 15:45, and below an hour the text drops its hour part.
    tickAt(at(15, 44, 1));
    EXPECT_EQ(prayers->countdownText(), QStringLiteral("بقي على العصر 00:59"));
    // The new correction reaches the info line without a refresh of the prayer times.
    c.hijriCorrection.set(1);
    EXPECT_EQ(prayers->infoLine(),
              QStringLiteral("طرابلس · ") + HomeDateInsightCard::weekdayAndHijri(kTuesday, hijriOf(kTuesday, 1)));
    // The rows are read after a refresh, so they are written in the new format: 19:40 becomes
    // 07:40 with the evening mark.
    appearance->setUse24HourFormat(false);
    c.todayPrayers.refresh();
    EXPECT_EQ(prayers->rowTexts()[5], QStringLiteral("العشاء 07:40 م"));

    // No city and no subtitle: the countdown and the six rows only.
    c.selectedCity.set(std::nullopt);
    DesktopSidebarPrayers bare(&c, false);
    EXPECT_EQ(bare.infoLine(), QString());
    EXPECT_EQ(bare.rowTexts().size(), 6);
    EXPECT_FALSE(bare.countdownText().isEmpty());
    c.todayPrayers.set(std::nullopt);
    EXPECT_TRUE(bare.isHidden());
}

TEST_F(ShellScreenTest, DailyAdhkarFollowTheCollections) {
    auto adhkar = std::make_shared<FakeDailyAdhkar>();
    // Starts in the loading state, in which the section must stay hidden even though progress is
    // already there.
    adhkar->isLoading.set(true);
    adhkar->progress = {{"cat_sabah", 1.0}, {"cat_after_salah_prayer", 0.4}, {"cat_sleep", 0.999}};
    Registry::instance().put<DailyAdhkarProgress>(adhkar);
    auto s = shell(1100);
    auto* section = qobject_cast<DesktopSidebarBrowser*>(s->sidebar()->browser())->dailyAdhkar();
    EXPECT_FALSE(section->isVisibleTo(s.get()));
    EXPECT_EQ(section->refreshIntervalMs(), 20000);
    adhkar->isLoading.set(false);
    ASSERT_TRUE(section->isVisibleTo(s.get()));

    using K = AdhkarProgressMark::Kind;
    // Reads the rows afresh at each call, so the same helper serves before and after a change. It
    // relies on every row's trailing widget being a progress mark.
    const auto kinds = [&] {
        QList<K> out;
        for (DesktopSidebarRow* row : section->rows())
            out << qobject_cast<AdhkarProgressMark*>(row->trailing())->kind();
        return out;
    };
    ASSERT_EQ(section->rows().size(), 5);
    EXPECT_EQ(section->rows()[2]->destination().label, QStringLiteral("أذكار بعد الصلاة"));
    // Full progress gives a check, 0.4 a ring and a missing entry no mark. The 0.999 row also
    // counts as complete, so the comparison tolerates rounding.
    EXPECT_EQ(kinds(), QList<K>({K::check, K::none, K::ring, K::check, K::none}));

    QTest::mouseClick(section->rows()[4], Qt::LeftButton, {}, QPoint(40, 17));
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0].first, QStringLiteral("/adhkar/v2/category"));
    EXPECT_EQ(pushed[0].second, QVariantMap({{"categoryId", "cat_wakeup"}, {"title", "أذكار الاستيقاظ"}}));
    // Coming back from the category shows its progress at once.
    adhkar->progress[QStringLiteral("cat_wakeup")] = 0.5;
    // The fake's map announces no change, so the hide and show must make the section read it
    // again, well before its 20-second refresh.
    s->hide();
    s->show();
    EXPECT_EQ(kinds().last(), K::ring);

    adhkar->isLoading.set(true);
    EXPECT_FALSE(section->isVisibleTo(s.get()));
    // Removed so that later tests start without the collections; the tools test depends on that.
    Registry::instance().remove<DailyAdhkarProgress>(true);
}

TEST_F(ShellScreenTest, ToolsOpenTheirRoutes) {
    auto s = shell(1100);
    auto* browser = qobject_cast<DesktopSidebarBrowser*>(s->sidebar()->browser());
    // Without the collections there is no daily adhkar section.
    EXPECT_FALSE(browser->dailyAdhkar()->isVisibleTo(s.get()));
    const auto tools = browser->toolRows();
    ASSERT_EQ(tools.size(), 5);
    QStringList titles, routes;
    // Each tap pushes in turn, so the recorded routes line up with the titles by position.
    for (DesktopSidebarRow* row : tools) {
        titles << row->destination().label;
        row->tap();
    }
    for (const auto& p : pushed) {
        routes << p.first;
        EXPECT_TRUE(p.second.isEmpty());
    }
    EXPECT_EQ(titles, QStringList({"المسبحة", "القبلة", "المساجد القريبة", "حاسبة الزكاة", "الأسماء الحسنى"}));
    EXPECT_EQ(routes, QStringList({"/tasbih", "/qibla", "/mosques", "/zakat", "/asma-husna"}));
    EXPECT_NE(tools[0]->findChild<MisbahaIcon*>(), nullptr);
}

// Rows fade their labels, show a tooltip only when collapsed and after the
// pointer rests, and read as selectable buttons.
TEST_F(ShellScreenTest, RowsFadeAndShowTheirLabelWhenCollapsed) {
    auto s = shell(1100);
    DesktopSidebarRow* quran = s->sidebar()->destinationRows()[1];
    EXPECT_DOUBLE_EQ(quran->contentOpacity(), 1.0);
    s->toggleSidebarCollapsed();
    EXPECT_TRUE(quran->isAnimating());
    // Both conditions are needed: the label may reach zero opacity while the row is still moving,
    // and the padding below is read at rest.
    ASSERT_TRUE(waitUntil([&] { return quran->contentOpacity() == 0.0 && !quran->isAnimating(); }));
    EXPECT_DOUBLE_EQ(quran->startPadding(), 13.5);
    EXPECT_EQ(s->sidebar()->browser(), nullptr);

    // Clears a tooltip left by something else, which would make the next visibility check
    // meaningless.
    QToolTip::hideText();
    // Sending the event by hand makes the hover independent of the real pointer. Delivery is
    // immediate, so the row is hovered at once while the tooltip is still waiting for its delay.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), quran->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(quran, &enter);
    EXPECT_TRUE(quran->isHovered());
    EXPECT_FALSE(QToolTip::isVisible());
    ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("القرآن"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(quran, &leave);
    EXPECT_FALSE(quran->isHovered());

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(quran);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("القرآن"));
    // The shell opened on page 0, so row 1 is not selected until the page switch below. The same
    // interface object must report the change.
    EXPECT_FALSE(a->state().selected);
    s->applyPageIndex(1);
    EXPECT_TRUE(a->state().selected);
}

// The Arabic application runs right to left; rows place their texts by
// hand, so the painter must not mirror their alignment a second time (the
// labels were drawn outside their clip and vanished).
TEST_F(ShellScreenTest, RightToLeftApplicationStillDrawsRowLabels) {
    // Set before the shell is built and restored as soon as the image is taken, because the
    // direction belongs to the whole application.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    auto s = shell(1100);
    DesktopSidebarRow* home = s->sidebar()->destinationRows()[0];
    const QImage row = home->grab().toImage();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    const qreal right = home->width() - home->startPadding();
    // The label ends 34 pixels inside the row's reading edge.
    const QRect labelArea(int(right - 34 - 50), 0, 50, row.height());
    int ink = 0;
    for (int y = labelArea.top(); y <= labelArea.bottom(); ++y)
        for (int x = labelArea.left(); x <= labelArea.right(); ++x)
            if (QColor(row.pixel(x, y)).lightness() < 200) ++ink;
    EXPECT_GT(ink, 20);
}

// A row reads from the interface's start: the glyph at the right in Arabic,
// at the left in English, with the label after it.
TEST_F(ShellScreenTest, RowsReadFromTheInterfacesStart) {
    // Counts pixels that are both mostly opaque and dark, so the white background and faint edges
    // do not add up to ink. The area must lie inside the image.
    const auto inkIn = [](const QImage& image, const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128 && c.lightness() < 200) ++ink;
            }
        return ink;
    };
    for (const bool english : {false, true}) {
        AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
        auto s = shell(1100);
        auto* browser = qobject_cast<DesktopSidebarBrowser*>(s->sidebar()->browser());
        ASSERT_NE(browser, nullptr);
        // `value` gives null for a short list, which lets the assertion below report it instead of
        // an out-of-range access.
        DesktopSidebarRow* qibla = browser->toolRows().value(1);
        ASSERT_NE(qibla, nullptr);
        QImage row(qibla->size(), QImage::Format_ARGB32);
        row.fill(Qt::white);
        // DrawChildren without the window background keeps the white fill, so what is counted
        // comes from the row's own drawing.
        qibla->render(&row, {}, {}, QWidget::DrawChildren);
        const int pad = int(qibla->startPadding());
        const QRect atLeft(pad, 0, 24, row.height());
        const QRect atRight(row.width() - pad - 24, 0, 24, row.height());
        // The same two strips swap roles with the language, so a row that failed to mirror fails
        // on both counts: no ink at its start and some at its end.
        const QRect& start = english ? atLeft : atRight;
        const QRect& end = english ? atRight : atLeft;
        EXPECT_GT(inkIn(row, start), 20) << "glyph at the start, english " << english;
        EXPECT_EQ(inkIn(row, end), 0) << "nothing at the end, english " << english;
        // The label follows the glyph, 34 from the start.
        const QRect label =
            english ? QRect(pad + 34, 0, 30, row.height()) : QRect(row.width() - pad - 34 - 30, 0, 30, row.height());
        EXPECT_GT(inkIn(row, label), 20) << "label, english " << english;
    }
    AppLanguage::adopt(QLocale(QLocale::Arabic));
}

TEST_F(ShellScreenTest, RendersEitherSideOfTheBreakpoint) {
    start();
    auto adhkar = std::make_shared<FakeDailyAdhkar>();
    adhkar->progress = {{"cat_sabah", 1.0}, {"cat_masaa", 0.35}};
    Registry::instance().put<DailyAdhkarProgress>(adhkar);
    // One width on each side of the 920 breakpoint: the first has no browser part, the second has
    // one.
    for (const int width : {919, 1100}) {
        for (const bool dark : {false, true}) {
            useTheme(dark);
            auto s = shell(width);
            s->resize(width, 1040);  // tall enough to show every section
            s->applyPageIndex(2);
            // Lets the sidebar motion finish, with a small margin, so the saved picture does not
            // catch it halfway.
            QTest::qWait(DesktopSidebarMotion::kDurationMs + 30);
            auto* browser = qobject_cast<DesktopSidebarBrowser*>(s->sidebar()->browser());
            EXPECT_EQ(browser == nullptr, width < 920);
            if (browser) {
                EXPECT_EQ(browser->prayers()->rowTexts()[0], QStringLiteral("الفجر 05:10"));
                EXPECT_TRUE(browser->dailyAdhkar()->isVisibleTo(s.get()));
            }
            EXPECT_TRUE(saveRender(s.get(), QStringLiteral("shell_%1_%2").arg(width).arg(dark ? u"dark" : u"light")));
        }
    }
    Registry::instance().remove<DailyAdhkarProgress>(true);
}

}  // namespace
