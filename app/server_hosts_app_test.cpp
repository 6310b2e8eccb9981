#include "app/test_support/assembled_app.h"

#include "features/adhan/adhan_voice_store.h"
#include "features/study_cards/note_images.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "testing/env_scope.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The words that blame the user's connection: they may be on screen only
// after a request to a named host failed.
bool blamesTheConnection(const QString& text) {
    return text.contains(QStringLiteral("تحقّق من الاتصال")) || text.contains(QStringLiteral("تحقق من الاتصال")) ||
           text.contains(QStringLiteral("تحقّق من الشبكة")) || text.contains(QStringLiteral("عند الاتصال بالإنترنت"));
}

bool loggedConnectionBlame(const AssembledApp& app) {
    for (const QString& line : app.log())
        if (blamesTheConnection(line)) return true;
    return false;
}

// The shipped pool with a later version, as a content server publishes it.
QByteArray newerPool(qint64* version) {
    QFile shipped(qEnvironmentVariable("SABELUNE_SOURCE_DIR") + QStringLiteral("/assets/data/daily_content.json"));
    if (!shipped.open(QIODevice::ReadOnly)) return {};
    QJsonObject pool = QJsonDocument::fromJson(shipped.readAll()).object();
    *version = pool.value(QStringLiteral("version")).toInteger() + 1;
    pool.insert(QStringLiteral("version"), *version);
    return QJsonDocument(pool).toJson(QJsonDocument::Compact);
}

QString storedPoolPath() { return AppPaths::applicationSupport() + QStringLiteral("/daily_content.json"); }

// With no content server named the launch asks nobody and says why once;
// with one named, the newer pool it publishes is kept for the next start.
TEST(ServerHostsApp, DailyContentIsAskedForOnlyFromANamedServer) {
    {
        AssembledApp app;
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(
            app.waitFor([&] { return app.logged(QStringLiteral("daily content: no content server named")); }, 10000));
        EXPECT_FALSE(app.logged(QStringLiteral("daily content: no update this launch")));
        EXPECT_FALSE(QFile::exists(storedPoolPath()));
        EXPECT_FALSE(loggedConnectionBlame(app));
    }
    LocalHttpServer server;
    qint64 version = 0;
    const QByteArray pool = newerPool(&version);
    ASSERT_FALSE(pool.isEmpty());
    server.on(QStringLiteral("/api/content/published"), 200, pool);
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QStringLiteral("content_server"), server.url(QString()).toString());
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([&] { return QFile::exists(storedPoolPath()); }, 15000))
        << app.log().join(u'\n').toStdString();
    QFile stored(storedPoolPath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(stored.readAll()).object().value(QStringLiteral("version")).toInteger(), version);
    EXPECT_FALSE(app.logged(QStringLiteral("no content server named")));
}

// The program's voice store follows the stored setting; a voice server
// named in the environment or in the preferences file is the one it asks.
TEST(ServerHostsApp, TheAdhanVoiceServerIsNamedByTheEnvironmentOrThePreferences) {
    struct Case {
        const char* name;
        const char* environment;
        QString stored;
        QString base;
    };
    const std::vector<Case> cases = {
        {"none", nullptr, QString(), QString()},
        {"environment", "http://127.0.0.1:8765", QString(), QStringLiteral("http://127.0.0.1:8765/duviz/v1/")},
        {"preferences", nullptr, QStringLiteral("voices.example"), QStringLiteral("https://voices.example/duviz/v1/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope env("SABELUNE_AUDIO_SERVER_URL", c.environment);
        AssembledApp app({.preferences = [&c](Preferences& prefs) {
            if (!c.stored.isEmpty()) prefs.setString(QStringLiteral("duviz_voice_server"), c.stored);
        }});
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        const AdhanVoiceStore& store = Registry::instance().find<AdhanVoiceStore>();
        EXPECT_EQ(store.options().baseUrl.toString(), c.base);
        EXPECT_EQ(store.hasServer(), !c.base.isEmpty());
    }
}

// The voice-counting model: with no content server named, asking for it
// makes no request and the store says so; with one named (here after
// start-up, in the preferences), the store asks it.
TEST(ServerHostsApp, TheVoiceModelIsAskedForOnlyFromANamedServer) {
    LocalHttpServer server;
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    TasmeeModelStore& store = Registry::instance().find<TasbihVoiceEngine>().store();
    EXPECT_FALSE(store.hasServer());
    EXPECT_FALSE(awaitTask(store.ensure()));
    EXPECT_EQ(store.state.value().message, std::optional<QString>(TasmeeModelStore::noServerText()));

    // The stand-in has no model: it answers 404, which is not the connection.
    app.scope.prefs.setString(QStringLiteral("content_server"), server.url(QString()).toString());
    EXPECT_TRUE(store.hasServer());
    EXPECT_FALSE(awaitTask(store.ensure(), 20000));
    EXPECT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().path, QStringLiteral("/tasmee/tokens.txt"));
    EXPECT_EQ(store.state.value().message, std::optional<QString>(QString::fromUtf8(tasmee_texts::kDownloadFailed)));
    // The store lives for the process: the next program finds it untried.
    store.state.set(TasmeeModelState{});
}

// Note images are off with no server named; the content server serves them
// once named, unless a server of their own is.
TEST(ServerHostsApp, NoteImagesComeFromTheContentServerOrTheirOwn) {
    LocalHttpServer content;
    LocalHttpServer own;
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    NoteImages& images = NoteImages::instance();
    EXPECT_FALSE(images.enabled());
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("host_states_1.webp"))));
    app.scope.prefs.setString(QStringLiteral("content_server"), content.url(QString()).toString());
    EXPECT_TRUE(images.enabled());
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("host_states_1.webp")), 10000));
    ASSERT_EQ(content.requests().size(), 1);
    EXPECT_EQ(content.requests().first().path, QStringLiteral("/divuvaveza/notes/host_states_1.webp"));
    app.scope.prefs.setString(QStringLiteral("note_images_server"), own.url(QString()).toString());
    EXPECT_FALSE(awaitTask(images.get(QStringLiteral("host_states_1.webp")), 10000));
    EXPECT_EQ(own.requests().size(), 1);
    EXPECT_EQ(content.requests().size(), 1);
}

}  // namespace
