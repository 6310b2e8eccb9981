#include "app/test_support/assembled_app.h"

#include "app/app_notices.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/support/app_support.h"
#include "platform/base/platform_key.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/study_cards/note_images.h"
#include "features/tasbih/tasbih_screen.h"
#include "features/tasbih/tasbih_widgets.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "testing/env_scope.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "ui/widgets/app_toast.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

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

// Every text the window shows now, labels and settings texts alike.
QStringList textsOnScreen(const AssembledApp& app) {
    QStringList out;
    for (const QLabel* label : app.window().findChildren<QLabel*>())
        if (label->isVisible()) out << label->text();
    for (const SettingsText* text : app.window().findChildren<SettingsText*>())
        if (text->isVisible()) out << text->text();
    return out;
}

bool screenBlamesTheConnection(const AssembledApp& app) {
    for (const QString& text : textsOnScreen(app))
        if (blamesTheConnection(text)) return true;
    return false;
}

// The three states a named host can be in.
enum class Host { none, refusing, answering };

// What a preference names for each state: nothing, a port on this computer
// where nobody listens, or the stand-in.
QString hostFor(Host host, const LocalHttpServer& server) {
    if (host == Host::none) return {};
    if (host == Host::refusing) return QStringLiteral("http://127.0.0.1:9");
    return server.url(QString()).toString();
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
    EXPECT_EQ(store.state.value().message, std::optional<QString>(tasmee_texts::downloadFailed()));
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

// The maker's API serves support and broadcasts. Unnamed: nothing is asked,
// the support row says why and cannot be pressed, no broadcast is due. A
// host that refuses: support is offered, the broadcast check fails quietly
// and nothing on screen blames the connection. One that answers: its
// broadcast opens, asked for this platform.
TEST(ServerHostsApp, SupportAndBroadcastsFollowTheMakersApiHost) {
    const struct {
        const char* name;
        Host host;
    } cases[] = {{"no host", Host::none}, {"refusing", Host::refusing}, {"answering", Host::answering}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.on(QStringLiteral("/sync/v1/app-updates"), 204, {});
        server.on(QStringLiteral("/sync/v1/devices"), 200, "{}");
        server.on(QStringLiteral("/sync/v1/broadcasts"), 200,
                  QStringLiteral(R"({"broadcasts":[{"id":"hosts","title":"خبر","icon":"moon","body":"نص الخبر."}]})")
                      .toUtf8());
        AssembledApp app({.preferences = [&](Preferences& prefs) {
            const QString host = hostFor(c.host, server);
            if (!host.isEmpty()) prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), host);
        }});
        app.firstFrame();
        ASSERT_TRUE(app.untilHome());
        BroadcastNotice& broadcast = AppNotices::broadcast();
        const auto sheetShown = [&] {
            for (const BroadcastSheet* sheet : app.window().findChildren<BroadcastSheet*>())
                if (sheet->isVisible()) return true;
            return false;
        };
        if (c.host == Host::answering) {
            ASSERT_TRUE(app.waitFor(sheetShown, 15000));
            QString platform;
            for (const LocalHttpRequest& r : server.requests())
                if (r.path == QLatin1String("/sync/v1/broadcasts"))
                    platform = QUrlQuery(QUrl(QString::fromLatin1(r.target)).query())
                                   .queryItemValue(QStringLiteral("platform"));
            EXPECT_EQ(platform, platformKey());
            // The program's other calls to the stand-in end before it
            // closes: one still in flight then outlives it.
            AssembledApp::pump(3000);
            continue;
        }
        // A refused check marks itself failed; with no host there is nothing
        // to wait for but the moment the check would have come.
        if (c.host == Host::refusing)
            EXPECT_TRUE(app.waitFor([&] { return broadcast.failed(); }, 15000));
        else
            AssembledApp::pump(1500);
        EXPECT_EQ(broadcast.failed(), c.host == Host::refusing);
        EXPECT_FALSE(sheetShown());
        EXPECT_TRUE(server.requests().isEmpty());

        app.router().push(QStringLiteral("/settings"));
        ASSERT_TRUE(app.waitFor([&] { return app.router().currentPath() == QLatin1String("/settings"); }, 3000));
        AssembledApp::pump(100);
        const SettingsRow* support = nullptr;
        for (const SettingsRow* row : app.router().currentPage()->findChildren<SettingsRow*>())
            if (row->title() == QStringLiteral("تواصل معنا")) support = row;
        ASSERT_NE(support, nullptr);
        EXPECT_TRUE(support->isRowEnabled());
        ASSERT_NE(support->subtitleText(), nullptr);
        EXPECT_EQ(support->subtitleText()->text() == AppSupport::notConfiguredText(), c.host == Host::none);
        EXPECT_FALSE(screenBlamesTheConnection(app));
        EXPECT_FALSE(loggedConnectionBlame(app));
    }
}

// Word timings come from the word-timing server only once it is named: the
// maker's catalogue gives the recitation its folder, and the registry's
// repository asks nobody, asks and fails, or brings the surah's words.
TEST(ServerHostsApp, WordTimingsAreAskedOnlyFromANamedServer) {
    const struct {
        const char* name;
        Host host;
        bool words;
    } cases[] = {
        {"no host", Host::none, false}, {"refusing", Host::refusing, false}, {"answering", Host::answering, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer catalogue;
        catalogue.on(QStringLiteral("/api/v3/reciters"), 200,
                     fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/reciters_envelope.json")));
        LocalHttpServer timings;
        timings.on(
            QStringLiteral("/timing-data-nemo/self_e/001.json"), 200,
            fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/timing_alignment_001.json")));
        AssembledApp app({.preferences = [&](Preferences& prefs) {
            prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), catalogue.url(QString()).toString());
            const QString host = hostFor(c.host, timings);
            if (!host.isEmpty()) prefs.setString(QString::fromLatin1(kQuranWordTimingHostKey), host);
        }});
        ASSERT_TRUE(app.untilHome());
        auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
        ASSERT_TRUE(app.waitFor([&] { return provider.recitationOrNull(QStringLiteral("self_e")).has_value(); }, 8000));
        auto& repository = Registry::instance().find<ServerWordTimingRepository>();
        EXPECT_EQ(repository.serverCouldAnswer(QStringLiteral("self_e"), 1), c.host != Host::none);
        EXPECT_EQ(awaitTask(repository.getAlignment(QStringLiteral("self_e"), 1), 15000).has_value(), c.words);
        EXPECT_EQ(timings.requests().size(), c.host == Host::answering ? 1 : 0);
    }
}

// The packs list: unnamed, it says no server is set; a server that refuses
// is the connection; one that answers an empty list was reached, and the
// note says the list is empty, with nothing to press.
TEST(ServerHostsApp, TheLibraryPacksListSaysWhatTheServerGave) {
    const struct {
        const char* name;
        Host host;
        const char* note;  // the object name of the note under «للتنزيل»
        QString text;
    } cases[] = {
        {"no host", Host::none, "libraryPacksNoServer", {}},
        {"refusing", Host::refusing, "libraryPacksOfferedNote",
         QStringLiteral("تعذّر الوصول إلى القائمة. تحقّق من الاتصال.")},
        {"answering", Host::answering, "libraryPacksOfferedNote",
         QStringLiteral("لا يعرض خادم الحزم الآن أي تفسير للتنزيل.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200, "[]");
        AssembledApp app({.preferences = [&](Preferences& prefs) {
            const QString host = hostFor(c.host, server);
            if (!host.isEmpty()) prefs.setString(QStringLiteral("library_packs_server"), host);
        }});
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(app.router().push(QStringLiteral("/library/packs")));
        const auto screen = [&] { return qobject_cast<LibraryPacksScreen*>(app.router().currentPage()); };
        ASSERT_TRUE(app.waitFor([&] { return screen() && !screen()->isLoading(); }, 25000));
        AssembledApp::pump(100);
        const QLabel* note = screen()->findChild<QLabel*>(QString::fromLatin1(c.note));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(note->text(), c.text);
        }
        EXPECT_TRUE(screen()->findChildren<QAbstractButton*>(QStringLiteral("libraryPackDownload")).isEmpty());
        EXPECT_EQ(screenBlamesTheConnection(app), c.host == Host::refusing);
        EXPECT_EQ(server.requests().size(), c.host == Host::answering ? 1 : 0);
    }
}

// The voice-counting microphone with no model on the computer: unnamed, a
// tap says at once that the model cannot be fetched, with no consent asked
// first; with a server named the consent comes first and then what the
// server did.
TEST(ServerHostsApp, TheMicrophoneAsksConsentOnlyWhenTheModelCanBeFetched) {
    const struct {
        const char* name;
        Host host;
        QString toast;
    } cases[] = {
        {"no host", Host::none, TasmeeModelStore::noServerText()},
        {"refusing", Host::refusing, tasmee_texts::connection()},
        {"answering", Host::answering, tasmee_texts::downloadFailed()},  // the stand-in has no model: 404
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        AssembledApp app({.preferences = [&](Preferences& prefs) {
            const QString host = hostFor(c.host, server);
            if (!host.isEmpty()) prefs.setString(QStringLiteral("content_server"), host);
        }});
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        ASSERT_TRUE(app.router().push(QStringLiteral("/tasbih")));
        auto* tasbih = qobject_cast<TasbihScreen*>(app.router().currentPage());
        ASSERT_NE(tasbih, nullptr);
        ASSERT_TRUE(app.waitFor([&] { return tasbih->micButton()->isVisible(); }, 3000));
        AssembledApp::pump(300);
        QTest::mouseClick(tasbih->micButton(), Qt::LeftButton, {}, tasbih->micButton()->rect().center());
        const auto shown = [&](const char* name) {
            for (QWidget* w : app.window().findChildren<QWidget*>(QString::fromLatin1(name)))
                if (w->isVisible()) return w;
            return static_cast<QWidget*>(nullptr);
        };
        const auto toast = [] {
            const OverlayEntryRef entry = AppToast::current();
            return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
        };
        if (c.host == Host::none) {
            ASSERT_TRUE(app.waitFor([&] { return toast() == c.toast; }, 3000)) << toast().toStdString();
            EXPECT_EQ(shown("tasbihVoicePrompt"), nullptr);
            EXPECT_FALSE(loggedConnectionBlame(app));
        } else {
            ASSERT_TRUE(app.waitFor([&] { return shown("tasbihPromptContinue") != nullptr; }, 3000));
            QWidget* go = shown("tasbihPromptContinue");
            QTest::mouseClick(go, Qt::LeftButton, {}, go->rect().center());
            EXPECT_TRUE(app.waitFor([&] { return toast() == c.toast; }, 40000)) << toast().toStdString();
        }
        EXPECT_FALSE(Registry::instance().find<AdhkarController>().tasbihVoiceActive.value());
        // The store lives for the process: the next program finds it untried.
        Registry::instance().find<TasbihVoiceEngine>().store().state.set(TasmeeModelState{});
    }
}

}  // namespace
