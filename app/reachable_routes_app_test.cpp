#include "app/test_support/assembled_app.h"

#include "ui/widgets/settings/settings_row.h"
#include "features/shell/desktop_sidebar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Where a user enters a route: standing on `from` (the shell's page `tab`
// when `from` is "/home", the sidebar beside it for "sidebar"), a press on
// the control that reads `press`.
struct WayIn {
    const char* route;
    const char* from;
    int tab;
    const char* press;
};

// Each route of the table is entered one way or the other: by a press
// listed here (walked below), or on purpose only by a parameter or from
// another route (the second table, with the reason).
const WayIn kWaysIn[] = {
    // The adhkar page.
    {"/adhkar", "/home", 2, "الأذكار والأدعية"},
    {"/adhkar/detail", "/adhkar", -1, "أذكار الصباح"},
    {"/tasbih", "/home", 2, "المسبّحة"},
    // The sidebar, beside every page.
    {"/adhkar/v2/category", "sidebar", 0, "أذكار الصباح"},
    {"/qibla", "sidebar", 0, "القبلة"},
    {"/mosques", "sidebar", 0, "المساجد القريبة"},
    {"/zakat", "sidebar", 0, "حاسبة الزكاة"},
    {"/asma-husna", "sidebar", 0, "الأسماء الحسنى"},
    {"/asma-husna/detail", "/asma-husna", -1, "#asmaTile"},
    {"/asma-husna/viewer", "/asma-husna", -1, "التأمل التلقائي"},
    // The home page's cards.
    {"/settings", "/home", 0, "#home.settings"},
    {"/home/dua", "/home", 0, "#home.duaOfDay"},
    {"/home/verse", "/home", 0, "#home.verseOfDay"},
    {"/home/hadith", "/home", 0, "#home.hadithOfDay"},
    {"/home/moon", "/home", 0, "#home.moonPhase"},
    {"/calendar", "/home", 0, "#home.hijriCalendar"},
    // The Quran page.
    {"/quran/mushaf", "/home", 1, "#mushafEntry"},
    {"/quran/index", "/home", 1, "#quranIndexEntry"},
    {"/quran/reciters", "/home", 1, "#recitersEntry"},
    {"/study-tools", "/home", 1, "#studyToolsEntry"},
    {"/quran/search", "/home", 1, "بحث"},
    {"/quran/reader-settings", "/home", 1, "إعدادات القارئ"},
    {"/khatma", "/quran/mushaf", -1, "#mushafKhatma"},
    // The study tools.
    {"/quran/tafsir-books", "/study-tools", -1, "التفسير"},
    {"/quran/browse", "/study-tools", -1, "الإعراب"},
    {"/study/roots", "/study-tools", -1, "جذور القرآن"},
    {"/study/names", "/study-tools", -1, "أعلام القرآن"},
    {"/study/nahw", "/study-tools", -1, "قواعد النحو"},
    {"/study/qa", "/study-tools", -1, "القرآن سؤال وجواب"},
    {"/library/packs", "/study-tools", -1, "مكتبة التفاسير"},
    {"/study-tools/saved", "/study-tools", -1, "#studySavedEntry"},
    // The settings.
    {"/settings/notifications", "/settings", -1, "إعدادات الإشعارات"},
    {"/settings/notifications/before-athan", "/settings", -1, "قبل الأذان"},
    {"/settings/notifications/on-athan", "/settings", -1, "وقت الأذان"},
    {"/settings/notifications/after-athan", "/settings", -1, "بعد الأذان"},
    {"/settings/notifications/iqama-time", "/settings", -1, "وقت الإقامة"},
    {"/settings/notifications/other", "/settings", -1, "إشعارات أخرى"},
    {"/settings/notifications/adhkar", "/settings", -1, "تنبيهات الأذكار"},
    {"/settings/notifications/occasions", "/settings", -1, "المناسبات الإسلامية"},
    {"/settings/notifications/rawatib", "/settings", -1, "السنن الرواتب"},
    {"/settings/notifications/custom", "/settings/notifications/other", -1, "إدارة الإشعارات المخصصة"},
    {"/settings/prayer-times", "/settings", -1, "المواقيت"},
    {"/settings/prayer-times/manual", "/settings/prayer-times", -1, "التعديل اليدوي"},
    {"/settings/language", "/settings", -1, "اللغة، الأرقام والوقت"},
    {"/settings/date", "/settings", -1, "التاريخ"},
    {"/settings/appearance", "/settings", -1, "المظهر"},
    {"/settings/home-layout", "/settings", -1, "الصفحة الرئيسية"},
    {"/settings/about", "/settings", -1, "حول التطبيق"},
    {"/settings/help", "/settings", -1, "المساعدة"},
    {"/city-picker", "/settings", -1, "الموقع"},
};

struct OnPurpose {
    const char* route;
    const char* why;
};
const OnPurpose kOnPurpose[] = {
    {"/", "the splash: the start of every run"},
    {"/onboarding", "the first-start flow, which the splash opens"},
    {"/home", "the shell, which the splash and the first-start flow open"},
    {"/quran", "the Quran hub; the shell's Quran page (Ctrl+2) is the same hub"},
    {"/hadith", "the library; the shell's library page (Ctrl+5) is the same screen"},
    {"/hadith/list", "the library page opens this list as a page of its own; the name is for callers by name"},
    {"/hadith/favorites", "the library page opens the saved hadiths as a page of its own, likewise"},
    {"/hadith/detail", "a hadith's page, opened with the hadith from a collection's list (none ships)"},
    {"/quran/reciter", "a reciter's page, opened with the reciter's id from the reciters list"},
    {"/study/word-quiz", "the word quiz, opened from the reader's menu"},
    {"/home/ramadan", "the Ramadan page, from the Ramadan card, which shows in Ramadan only"},
    {"/settings/notifications/timing-wheel",
     "the minutes wheel, opened with a prayer and its minutes by the timing pages"},
    {"/settings/notifications/adhkar/frequency",
     "a reminder's frequency, opened with the reminder from its row once it is on"},
    {"/support",
     "the support chat; «تواصل معنا» opens it only where a support server is configured (none is built in)"},
    {"/settings/widgets", "the look of phone widgets that do nothing on the desktop"},
    {"/settings/alarms", "phone alarms, which this desktop build does not have"},
    {"/settings/prayer-silence", "silencing a phone's ringer, which a desktop has not"},
};

QString entryText(QWidget* w);

// Whether `w` reads `text`: its label, its accessible name (alone or
// before its state, "title. state"), or its tooltip.
bool reads(QWidget* w, const QString& text) {
    const QString name = w->accessibleName();
    return name == text || name.startsWith(text + QStringLiteral(". ")) || entryText(w) == text || w->toolTip() == text;
}

QString entryText(QWidget* w) {
    if (auto* row = qobject_cast<SettingsRow*>(w)) return row->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) return button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return {};
}

// The first control shown under `page` that reads `text`, by its label,
// its accessible name or its tooltip ("#name": by its object name, for a
// card that reads only its content). A label found is pressed as the
// control around it is.
QWidget* entryIn(QWidget* page, const QString& text) {
    const bool byName = text.startsWith(u'#');
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (byName ? w->objectName() == text.mid(1) : reads(w, text)) return w;
    }
    return nullptr;
}

QWidget* standOn(AssembledApp& app, const WayIn& way) {
    Router& router = app.router();
    while (router.canPop()) router.pop();
    if (!AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000)) return nullptr;
    if (std::strcmp(way.from, "/home") == 0 || std::strcmp(way.from, "sidebar") == 0) {
        QTest::keyClick(&app.window(), Qt::Key(Qt::Key_1 + way.tab), Qt::ControlModifier);
        if (!AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == way.tab; }, 4000))
            return nullptr;
        AssembledApp::pump(50);
        if (std::strcmp(way.from, "sidebar") == 0) return app.shell()->findChild<DesktopSidebar*>();
        return app.shell()->page(way.tab);
    }
    router.push(QString::fromLatin1(way.from));
    if (!AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String(way.from); }, 4000)) return nullptr;
    AssembledApp::pump(50);
    return router.currentPage();
}

}  // namespace

// Every route of the program's table has a control a user can press to
// reach it, unless it is entered on purpose only by a parameter or from
// another route; a route added without either fails here by name.
TEST(ReachableRoutesApp, EveryRouteHasAnEntryAUserCanPress) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const RouteDefinition& route : app.router().routes()) {
        const QByteArray path = route.path.toUtf8();
        const auto purpose = std::find_if(std::begin(kOnPurpose), std::end(kOnPurpose),
                                          [&](const OnPurpose& o) { return path == o.route; });
        const auto way =
            std::find_if(std::begin(kWaysIn), std::end(kWaysIn), [&](const WayIn& w) { return path == w.route; });
        if (purpose != std::end(kOnPurpose)) {
            EXPECT_EQ(way, std::end(kWaysIn)) << path.constData() << " is listed both ways";
            continue;
        }
        if (way == std::end(kWaysIn)) {
            ADD_FAILURE() << path.constData() << " has no entry a user can press";
            continue;
        }
        QWidget* page = standOn(app, *way);
        ASSERT_NE(page, nullptr) << "cannot stand on " << way->from << " for " << path.constData();
        // The page may still be reading its content.
        QWidget* entry = nullptr;
        AssembledApp::waitFor([&] { return (entry = entryIn(page, QString::fromUtf8(way->press))) != nullptr; }, 8000);
        if (!entry) {
            ADD_FAILURE() << path.constData() << ": no \"" << way->press << "\" on " << way->from;
            continue;
        }
        // As a real click: to whatever lies under the pointer there.
        QPoint at = entry->rect().center();
        QWidget* under = entry->childAt(at);
        if (under) at = under->mapFrom(entry, at);
        QTest::mouseClick(under ? under : entry, Qt::LeftButton, {}, at);
        EXPECT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == route.path; }, 4000))
            << "\"" << way->press << "\" on " << way->from << " led to " << app.router().currentPath().toStdString()
            << ", not " << path.constData();
    }
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}

namespace {

// Tab from wherever the focus is until it rests on a control that reads
// `text`; then Return. False when a whole round of Tab never reaches it.
bool tabToAndPress(QWidget& window, const QString& text) {
    for (int step = 0; step < 400; ++step) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus) continue;
        bool match = reads(focus, text);
        for (QWidget* w : focus->findChildren<QLabel*>()) match = match || entryText(w) == text;
        if (match) {
            QTest::keyClick(focus, Qt::Key_Return);
            return true;
        }
    }
    return false;
}

}  // namespace

// The two screens no one could reach, by keyboard as well: the classic
// adhkar from the adhkar page, the notification hub from the settings.
TEST(ReachableRoutesApp, TheClassicAdhkarAndTheNotificationHubOpenByKeyboard) {
    AssembledApp app({.windowSize = {1280, 860}, .activate = true});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 2; }, 4000));
    // The tiles come once the collections are read.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return entryIn(app.shell()->page(2), QStringLiteral("الأذكار والأدعية")) != nullptr; }, 10000));
    ASSERT_TRUE(tabToAndPress(app.window(), QStringLiteral("الأذكار والأدعية")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/adhkar"); }, 4000));
    AssembledApp::settleForShot(400);
    app.keep(QStringLiteral("h127"), QStringLiteral("classic_adhkar_by_keyboard"));

    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 4000));
    router.push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/settings"); }, 4000));
    AssembledApp::pump(100);
    app.keep(QStringLiteral("h127"), QStringLiteral("settings_hub"));
    ASSERT_TRUE(tabToAndPress(app.window(), QStringLiteral("إعدادات الإشعارات")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/settings/notifications"); }, 4000));
    AssembledApp::settleForShot(400);
    app.keep(QStringLiteral("h127"), QStringLiteral("notification_hub"));
}
