/*
 * Runs the whole assembled program and follows the ways a user reaches the support chat: the
 * settings row, the about card, the help page's closing card, the warm-up after the first frame
 * and an opened notification. Each test builds an AssembledApp, and where a support host is wanted
 * it is written through the preferences hook, pointing at a LocalHttpServer that records what
 * arrives. The helpers push a route, read the widgets on the page and leave the popping to their
 * caller, so the router's stack has to be balanced by hand. Results come from the router's path,
 * the current toast, the registry's SupportController and the server's request list, and are
 * mostly polled for because pages and requests finish later.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "core/l10n/app_language.h"
#include "ui/widgets/app_toast.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/about/support_page.h"
#include "features/settings/help/app_help_screen.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"
#include "features/support/support_push.h"
#include "platform/paths/app_paths.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr const char* kShots = "support";

// An empty string stands for no toast, for one already unmounted and for one without a widget, so
// callers can compare the result without a null check.
QString toastText() {
    const auto entry = AppToast::current();
    return entry && entry->isMounted() && entry->widget() ? entry->widget()->accessibleName() : QString();
}

// What each support entry offers, looked up where the user meets it: the
// settings row, the about card and the help page's closing card.
struct SupportEntries {
    // The defaults describe an entry that was not found: when a page does not open or the row is
    // missing, they stay false and empty, and the expectations on them fail.
    bool rowEnabled = false;
    QString rowSubtitle;
    bool aboutPressable = false;
    QString aboutLine;
    bool helpPressable = false;
    QString helpBody;
};

// Waits for the router to report the route, then pumps a little longer before handing the page
// out. On a timeout the result is null; otherwise the page is left on the stack and the caller has
// to pop it.
QWidget* openPage(AssembledApp& app, const QString& route) {
    app.router().push(route);
    if (!AssembledApp::waitFor([&] { return app.router().currentPath() == route; }, 3000)) return nullptr;
    AssembledApp::pump(80);
    return app.router().currentPage();
}

QString textNamed(const QWidget* root, const QString& name) {
    const auto* t = root->findChild<SettingsText*>(name);
    return t ? t->text() : QStringLiteral("<none>");
}

// Visits the three pages one after the other and pops each before pushing the next, so the stack
// ends as it began. Nothing is pressed here; the entries are only read.
SupportEntries supportEntries(AssembledApp& app) {
    SupportEntries out;
    if (QWidget* settings = openPage(app, QStringLiteral("/settings"))) {
        // The row is found by its Arabic title, so the interface has to be in Arabic while this
        // runs.
        for (auto* row : settings->findChildren<SettingsRow*>())
            if (row->title() == QStringLiteral("تواصل معنا")) {
                out.rowEnabled = row->isRowEnabled();
                out.rowSubtitle = row->subtitleText() ? row->subtitleText()->text() : QString();
            }
        app.router().pop();
    }
    if (auto* about = qobject_cast<AppAboutScreen*>(openPage(app, QStringLiteral("/settings/about")))) {
        out.aboutPressable = about->contactCard()->isPressable();
        out.aboutLine = textNamed(about->contactCard(), QStringLiteral("aboutContactLine"));
        app.router().pop();
    }
    if (auto* help = qobject_cast<AppHelpScreen*>(openPage(app, QStringLiteral("/settings/help")))) {
        // The way to support is the last card on the help page, so a card added after it would be
        // read in its place. The list must not be empty, as last() needs an element.
        out.helpPressable = help->cards().last()->isPressable();
        out.helpBody = textNamed(help->cards().last(), QStringLiteral("helpCardBody"));
        app.router().pop();
    }
    return out;
}

// With no host every entry says, in one sentence, that no message goes and
// no reply comes, and pressed, by click or by Enter, says it again in a
// toast: nothing is made and nothing sent. Named, each entry leads to the
// chat, which talks to that server.
TEST(SupportInTheProgram, EveryEntryLeadsToTheChatOrSaysWhyThereIsNone) {
    // Compared as a whole, so the row, the about card, the help card and the toast must all carry
    // exactly the same words.
    const QString none = QStringLiteral("لا يتوفر خادم الدعم في هذه النسخة، فلا تصل الرسائل ولا الردود.");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "host named" : "no host");
        // Declared before the app, so the app is destroyed first and the server outlives whatever
        // the app still asks of it.
        LocalHttpServer server;
        server.on(QStringLiteral("/sync/v1/support/threads"), 200, R"({"thread":{"id":"t1"},"token":"tok"})");
        AssembledApp app({.preferences = [&](Preferences& prefs) {
            if (named)
                prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
        }});
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        // The log line belongs to the run without a host: named = false expects it, named = true
        // expects it to be absent.
        EXPECT_EQ(app.logged(QStringLiteral("support: not configured")), !named);

        const SupportEntries entries = supportEntries(app);
        EXPECT_TRUE(entries.rowEnabled);
        EXPECT_TRUE(entries.aboutPressable);
        EXPECT_TRUE(entries.helpPressable);
        for (const QString& said : {entries.rowSubtitle, entries.aboutLine, entries.helpBody}) {
            EXPECT_EQ(said == none, !named) << said.toStdString();
            // Looking for the word for reply is not enough, because the no-host sentence contains
            // it too, inside its last word. Without the second condition the run without a host
            // would find it and fail, although the text is right.
            EXPECT_EQ(said.contains(QStringLiteral("الرد")) && said != none, named) << said.toStdString();
        }

        // The hub's row and the about card, each by click and by Enter.
        const auto press = [&](const QString& route, bool byKey) {
            QWidget* page = openPage(app, route);
            // A page that did not open ends the press here. Nothing is opened and no new toast
            // comes, so the wait after the call records the failure.
            if (!page) return;
            QWidget* entry = nullptr;
            if (auto* about = qobject_cast<AppAboutScreen*>(page)) {
                entry = about->contactCard();
            } else {
                for (auto* row : page->findChildren<SettingsRow*>())
                    if (row->title() == QStringLiteral("تواصل معنا")) entry = row;
            }
            // A failed ASSERT leaves only this lambda, not the test, so the loop below goes on to
            // its own checks and pops.
            ASSERT_NE(entry, nullptr) << route.toStdString();
            if (byKey) {
                entry->setFocus();
                QTest::keyClick(entry, Qt::Key_Return);
            } else {
                QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
            }
        };
        for (const QString& route : {QStringLiteral("/settings"), QStringLiteral("/settings/about")})
            for (const bool byKey : {false, true}) {
                SCOPED_TRACE(
                    (route + (byKey ? QStringLiteral(" by Enter") : QStringLiteral(" by click"))).toStdString());
                // Gives the toast's widget and not its text, so that two toasts with the same
                // words can be told apart.
                const auto shownToast = [] {
                    const OverlayEntryRef entry = AppToast::current();
                    return entry && entry->isMounted() ? entry->widget() : nullptr;
                };
                // The toast of the press before can still be up with the same sentence. Only a
                // widget other than this one proves that the current press was answered; the text
                // alone would match the old toast.
                QWidget* before = shownToast();
                press(route, byKey);
                if (named) {
                    EXPECT_TRUE(AssembledApp::waitFor(
                        [&] { return app.router().currentPath() == QLatin1String("/support"); }, 3000));
                    EXPECT_TRUE(toastText().isEmpty()) << toastText().toStdString();
                    // With a host the stack now holds the route and the chat above it. This pop
                    // takes the chat away and the one after the branches takes the route; without
                    // a host only that second pop is needed.
                    app.router().pop();
                } else {
                    EXPECT_TRUE(AssembledApp::waitFor(
                        [&] { return shownToast() && shownToast() != before && toastText() == none; }, 3000))
                        << toastText().toStdString();
                    // The toast appears over the page the user was on; the router has not moved.
                    EXPECT_EQ(app.router().currentPath(), route);
                }
                app.router().pop();
                AssembledApp::pump(80);
            }
        // Four presses have been made by now. Without a host they must not have built the
        // controller, and with one it has to exist.
        EXPECT_EQ(Registry::instance().isBuilt<SupportController>(), named);
        if (!named) {
            EXPECT_TRUE(server.requests().isEmpty());
        }
    }
}

// The sentence reads in the interface's language.
TEST(SupportInTheProgram, TheNoServerSentenceFollowsTheLanguage) {
    // No host is put into the preferences, so the about card shows the sentence for that case.
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    // The language changes while the program runs, and the about page is opened only afterwards,
    // so the text read below was built in English.
    AppLanguage::adopt(QLocale(QLocale::English));
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("dark"));
    AssembledApp::pump(80);
    auto* about = qobject_cast<AppAboutScreen*>(openPage(app, QStringLiteral("/settings/about")));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(textNamed(about->contactCard(), QStringLiteral("aboutContactLine")),
              QStringLiteral("This build has no support server, so no message goes out and no reply comes back."));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("about_contact_not_configured_en_dark"));
}

// A returning user with a message still in the outbox: once the host is
// set, the warm-up after the first frame makes the registry's controller,
// starts it, and the message goes out through the real client.
TEST(SupportInTheProgram, TheWarmUpSendsAStoredOutboxMessage) {
    LocalHttpServer server;
    // The three answers follow the course of a first send: creating the thread gives the id t9 and
    // a token, the message is posted under t9, and reading the thread finds it empty. The reply to
    // the message repeats the clientId of the stored one.
    server.on(QStringLiteral("/sync/v1/support/threads"), 200, R"({"thread":{"id":"t9"},"token":"tok-app"})");
    server.on(QStringLiteral("/sync/v1/support/threads/t9/messages"), 200,
              R"({"message":{"seq":1,"id":"m1","clientId":"abcdefghij0123456789","text":"queued before"}})");
    server.on(QStringLiteral("/sync/v1/support/threads/t9"), 200, R"({"thread":{"messages":[]}})");
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
        // The state file is written from the hook so that it is on disk before the controller is
        // made. It names no thread, which means the controller has to create one before the
        // message can go.
        const QString folder = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("support"));
        QDir().mkpath(folder);
        QFile state(QDir(folder).filePath(QStringLiteral("state.json")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(R"({"pending":[{"clientId":"abcdefghij0123456789","text":"queued before","createdAt":1}]})");
    }});
    // The stored message alone builds nothing; the controller comes with the warm-up that
    // firstFrame() sets off.
    EXPECT_FALSE(Registry::instance().isBuilt<SupportController>());
    app.firstFrame();
    // Both halves are needed: current() is null until the warm-up has made the controller, and the
    // outbox is empty only once the message has been accepted.
    ASSERT_TRUE(AssembledApp::waitFor(
        [] { return AppSupport::current() && AppSupport::current()->pending().isEmpty(); }, 8000));
    EXPECT_TRUE(AppSupport::current()->isStarted());
    // The controller in use is the registry's own, so no second one works on the same state file.
    EXPECT_EQ(AppSupport::current(), Registry::instance().tryFind<SupportController>());
    QStringList paths;
    for (const LocalHttpRequest& r : server.requests()) paths << QString::fromLatin1(r.method) + u' ' + r.path;
    EXPECT_TRUE(paths.contains(QStringLiteral("POST /sync/v1/support/threads")));
    // On a failure the whole list of requests is printed, which shows how far the send got.
    ASSERT_TRUE(paths.contains(QStringLiteral("POST /sync/v1/support/threads/t9/messages")))
        << paths.join(u',').toStdString();
    for (const LocalHttpRequest& r : server.requests())
        if (r.path.endsWith(QStringLiteral("/messages"))) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            EXPECT_EQ(body.value(QStringLiteral("text")).toString(), QStringLiteral("queued before"));
            EXPECT_TRUE(body.value(QStringLiteral("meta")).toObject().contains(QStringLiteral("appVersion")));
            // The token handed out with the new thread has to come back as a header on the message
            // that follows it.
            EXPECT_EQ(r.header("x-support-token"), QByteArray("tok-app"));
            EXPECT_EQ(r.header("x-support-install").size(), 32);
        }
    // The file is opened anew on each try, because saving can come after the outbox empties. The
    // match has no space after the colon, so it relies on the state being written as compact JSON.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QFile f(QDir(AppSupport::supportFolder()).filePath(QStringLiteral("state.json")));
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"threadId\":\"t9\"");
        },
        4000));
    QFile saved(QDir(AppSupport::supportFolder()).filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The token must not be kept in the plain state file, and the log must not show it either.
    EXPECT_FALSE(saved.readAll().contains("tok-app"));
    EXPECT_FALSE(app.logged(QStringLiteral("tok-app")));
}

// An answer notification opened while the splash shows waits for the home
// screen and then opens the chat over it; opening more answers while the
// chat shows opens no second page.
TEST(SupportInTheProgram, AnAnswerOpenedBeforeTheHomeScreenOpensTheChatOnceItIsUp) {
    LocalHttpServer server;
    AssembledApp app({.preferences =
                          [&server](Preferences& prefs) {
                              prefs.setString(QString::fromLatin1(AppSupport::kHostPreference),
                                              server.url(QString()).toString());
                          },
                      .splashMinimumMs = 1000});
    app.firstFrame();
    ASSERT_EQ(app.shell(), nullptr) << "the home screen came before the answer could be opened";
    emit SupportPush::instance().opened(QStringLiteral("t1"));
    AssembledApp::pump(50);
    // Only 50 ms of the 1000 have been pumped, so the chat must still be waiting.
    EXPECT_NE(app.router().currentPath(), QStringLiteral("/support"));

    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/support"); }, 15000));
    // The chat stands on top of the home screen and does not replace it, so going back has
    // somewhere to lead.
    EXPECT_TRUE(app.router().stackPaths().contains(QStringLiteral("/home")));
    EXPECT_TRUE(AppSupport::current()->isStarted());

    emit SupportPush::instance().opened(QStringLiteral("t1"));
    emit SupportPush::instance().opened(QStringLiteral("t1"));
    // That no second page comes cannot be waited for, so the loop is given 200 ms in which a wrong
    // one would show up.
    AssembledApp::pump(200);
    EXPECT_EQ(app.router().stackPaths().count(QStringLiteral("/support")), 1);
}

}  // namespace
