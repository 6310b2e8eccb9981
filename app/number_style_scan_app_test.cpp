#include "app/test_support/assembled_app.h"

#include "core/l10n/numerals.h"
#include "core/notifications/notification_service.h"
#include "core/services/appearance_settings.h"
#include "features/adhan/next_prayer_tray_tip.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>

namespace {

const QRegularExpression kWestern(QStringLiteral("[0-9]"));
const QRegularExpression kEastern(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"));
// A clock past noon on the 24-hour dial, read on the text brought back to
// Western digits.
const QRegularExpression k24Hour(QStringLiteral("(?<![0-9])(1[3-9]|2[0-3]):[0-5][0-9]"));

// Widgets whose digits stay Western whatever the choice, each for its own
// reason; matched on the widget or any of its parents.
const QSet<QString> kKeepsWesternDigits = {
    // The verse references of the Names' citation cards.
    QStringLiteral("asmaVerseReference"),
};
// Widgets whose spoken label keeps Western digits: the date card's block
// and the moon's disk.
const QSet<QString> kSpeaksWesternDigits = {QStringLiteral("dateBlock"), QStringLiteral("moonPhaseDisk")};

bool keepsWestern(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (kKeepsWesternDigits.contains(w->objectName())) return true;
    return false;
}

QString where(const QWidget* w) {
    QStringList path;
    for (; w && path.size() < 4; w = w->parentWidget())
        path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return path.join(u'/');
}

struct Shown {
    QString where;
    QString text;
};

// Every text a user can meet under `root`: what labels, buttons and the
// fitted lines show, their tooltips and their accessible names.
QList<Shown> shownTexts(QWidget* root) {
    QList<Shown> out;
    const auto add = [&](const QWidget* w, const QString& text) {
        if (!text.isEmpty() && !keepsWestern(w)) out.append({where(w), text});
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(w, QTextDocumentFragment::fromHtml(label->text()).toPlainText());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, button->text());
        if (auto* line = dynamic_cast<FittedTextLine*>(w)) add(w, line->text());
        add(w, w->toolTip());
        if (!kSpeaksWesternDigits.contains(w->objectName())) add(w, w->accessibleName());
    }
    return out;
}

// The shell's five pages, the zakat screen, the tray's tip and the planned
// adhan notices, as they read now.
QList<Shown> everythingShown(AssembledApp& app) {
    QList<Shown> out;
    for (int page = 0; page < 5; ++page) {
        app.shell()->applyPageIndex(page);
        AssembledApp::pump(300);
        for (const Shown& s : shownTexts(app.shell()->page(page)))
            out.append({QStringLiteral("page %1: ").arg(page) + s.where, s.text});
    }
    app.shell()->applyPageIndex(0);
    EXPECT_TRUE(app.router().push(QStringLiteral("/zakat")));
    AssembledApp::pump(300);
    QWidget* zakat = app.router().currentPage();
    EXPECT_NE(zakat->findChild<QWidget*>(QStringLiteral("zakatInfo")), nullptr) << "the zakat screen is not shown";
    for (const Shown& s : shownTexts(zakat)) out.append({QStringLiteral("zakat: ") + s.where, s.text});
    app.router().pop();
    AssembledApp::pump(100);
    out.append({QStringLiteral("tray tip"), Registry::instance().find<NextPrayerTrayTip>().lastSent()});
    for (const AdhanCopy& copy : NotificationService::instance().adhanCopies())
        out.append({QStringLiteral("adhan notice"), copy.title + u'\n' + copy.body});
    return out;
}

// Whether every planned adhan notice has been written anew in the digits
// now chosen (the planner rewrites them a moment after the choice).
bool noticesFree(const QRegularExpression& digits) {
    for (const AdhanCopy& copy : NotificationService::instance().adhanCopies())
        if ((copy.title + copy.body).contains(digits)) return false;
    return !NotificationService::instance().adhanCopies().isEmpty();
}

}  // namespace

// Eastern digits and the 12-hour clock, chosen on a running program: no
// screen, tip or notice keeps a Western digit or a 24-hour time; chosen
// back to Western, none keeps an Eastern digit. Nothing is rebuilt in
// between but what follows the choice.
TEST(NumberStyleScanApp, EveryShownNumberFollowsTheChosenDigitsAndDialLive) {
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 15), Qt::UTC));
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));

    auto& appearance = app.settings<AppearanceSettings>();
    appearance.setUseEasternNumerals(true);
    appearance.setUse24HourFormat(false);
    AssembledApp::waitFor([&] { return noticesFree(kWestern); }, 15000);
    AssembledApp::flush();
    int eastern = 0;
    for (const Shown& s : everythingShown(app)) {
        EXPECT_FALSE(s.text.contains(kWestern)) << s.where.toStdString() << ": " << s.text.toStdString();
        EXPECT_FALSE(toWesternNumerals(s.text).contains(k24Hour))
            << s.where.toStdString() << ": " << s.text.toStdString();
        if (s.text.contains(kEastern)) ++eastern;
    }
    EXPECT_GT(eastern, 20) << "the scan found too few numbers to mean anything";
    app.keep(QStringLiteral("h141"), QStringLiteral("eastern_12h_scan"));

    appearance.setUseEasternNumerals(false);
    AssembledApp::waitFor([&] { return noticesFree(kEastern); }, 15000);
    AssembledApp::flush();
    for (const Shown& s : everythingShown(app))
        EXPECT_FALSE(s.text.contains(kEastern)) << s.where.toStdString() << ": " << s.text.toStdString();
}

// A detail screen left open while the digits are chosen anew writes its
// figures in the new digits, without being opened again.
TEST(NumberStyleScanApp, AnOpenDetailScreenFollowsTheDigitsLive) {
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 15), Qt::UTC));
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.router().push(QStringLiteral("/home/moon")));
    AssembledApp::pump(300);
    QWidget* moon = app.router().currentPage();
    ASSERT_NE(moon->findChild<QWidget*>(QStringLiteral("moonLit")), nullptr) << "the moon detail is not shown";
    const auto count = [&](const QRegularExpression& digits) {
        int n = 0;
        for (const Shown& s : shownTexts(moon)) n += s.text.contains(digits) ? 1 : 0;
        return n;
    };
    ASSERT_GT(count(kWestern), 3);

    app.settings<AppearanceSettings>().setUseEasternNumerals(true);
    AssembledApp::flush();
    for (const Shown& s : shownTexts(moon))
        EXPECT_FALSE(s.text.contains(kWestern)) << s.where.toStdString() << ": " << s.text.toStdString();
    EXPECT_GT(count(kEastern), 3);

    app.settings<AppearanceSettings>().setUseEasternNumerals(false);
    AssembledApp::flush();
    EXPECT_EQ(count(kEastern), 0);
}
