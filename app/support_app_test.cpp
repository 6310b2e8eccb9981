#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "core/l10n/app_language.h"
#include "ui/widgets/app_toast.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/about/support_page.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"
#include "platform/paths/app_paths.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr const char* kShots = "support";

QString toastText() {
    const auto entry = AppToast::current();
    return entry && entry->isMounted() && entry->widget() ? entry->widget()->accessibleName() : QString();
}

// With the default empty host, support is registered but never made: the
// warm-up says it is not configured and the contact row tells the user so.
TEST(SupportInTheProgram, WithoutAHostSupportSaysItIsNotConfigured) {
    AssembledApp app;
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return app.logged(QStringLiteral("support: not configured")); }, 3000));
    EXPECT_FALSE(app.logged(QStringLiteral("[startup] not in this build: support warm-up")));
    EXPECT_TRUE(Registry::instance().isRegistered<SupportController>());
    EXPECT_FALSE(Registry::instance().isBuilt<SupportController>());
    EXPECT_EQ(AppSupport::unread(), 0);

    for (const bool english : {false, true}) {
        AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
        app.settings<AppearanceSettings>().setThemeMode(english ? QStringLiteral("dark") : QStringLiteral("light"));
        AssembledApp::pump(80);
        app.router().push(QStringLiteral("/settings/about"));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return app.router().currentPath() == QLatin1String("/settings/about"); }, 3000));
        auto* about = qobject_cast<AppAboutScreen*>(app.router().currentPage());
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(about->contactCard()->isPressable());
        QTest::mouseClick(about->contactCard(), Qt::LeftButton, {}, about->contactCard()->rect().center());
        ASSERT_TRUE(AssembledApp::waitFor([] { return !toastText().isEmpty(); }, 3000));
        EXPECT_EQ(toastText(), english ? QStringLiteral("No support server is set in this build.")
                                       : QStringLiteral("لم يُضبط خادم الدعم في هذه النسخة."));
        AssembledApp::pump(350);
        app.keep(QString::fromLatin1(kShots), english ? QStringLiteral("about_contact_not_configured_en_dark")
                                                      : QStringLiteral("about_contact_not_configured_ar_light"));
        EXPECT_FALSE(Registry::instance().isBuilt<SupportController>());
        app.router().pop();
    }
}

// A returning user with a message still in the outbox: once the host is
// set, the warm-up after the first frame makes the registry's controller,
// starts it, and the message goes out through the real client.
TEST(SupportInTheProgram, TheWarmUpSendsAStoredOutboxMessage) {
    LocalHttpServer server;
    server.on(QStringLiteral("/sync/v1/support/threads"), 200, R"({"thread":{"id":"t9"},"token":"tok-app"})");
    server.on(QStringLiteral("/sync/v1/support/threads/t9/messages"), 200,
              R"({"message":{"seq":1,"id":"m1","clientId":"abcdefghij0123456789","text":"queued before"}})");
    server.on(QStringLiteral("/sync/v1/support/threads/t9"), 200, R"({"thread":{"messages":[]}})");
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
        const QString folder = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("support"));
        QDir().mkpath(folder);
        QFile state(QDir(folder).filePath(QStringLiteral("state.json")));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(R"({"pending":[{"clientId":"abcdefghij0123456789","text":"queued before","createdAt":1}]})");
    }});
    EXPECT_FALSE(Registry::instance().isBuilt<SupportController>());
    app.firstFrame();
    ASSERT_TRUE(AssembledApp::waitFor(
        [] { return AppSupport::current() && AppSupport::current()->pending().isEmpty(); }, 8000));
    EXPECT_TRUE(AppSupport::current()->isStarted());
    EXPECT_EQ(AppSupport::current(), Registry::instance().tryFind<SupportController>());
    QStringList paths;
    for (const LocalHttpRequest& r : server.requests()) paths << QString::fromLatin1(r.method) + u' ' + r.path;
    EXPECT_TRUE(paths.contains(QStringLiteral("POST /sync/v1/support/threads")));
    ASSERT_TRUE(paths.contains(QStringLiteral("POST /sync/v1/support/threads/t9/messages")))
        << paths.join(u',').toStdString();
    for (const LocalHttpRequest& r : server.requests())
        if (r.path.endsWith(QStringLiteral("/messages"))) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            EXPECT_EQ(body.value(QStringLiteral("text")).toString(), QStringLiteral("queued before"));
            EXPECT_TRUE(body.value(QStringLiteral("meta")).toObject().contains(QStringLiteral("appVersion")));
            EXPECT_EQ(r.header("x-support-token"), QByteArray("tok-app"));
            EXPECT_EQ(r.header("x-support-install").size(), 32);
        }
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QFile f(QDir(AppSupport::supportFolder()).filePath(QStringLiteral("state.json")));
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"threadId\":\"t9\"");
        },
        4000));
    QFile saved(QDir(AppSupport::supportFolder()).filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("tok-app"));
    EXPECT_FALSE(app.logged(QStringLiteral("tok-app")));
}

}  // namespace
