/*
 * Drives the support chat inside the assembled program: a first conversation with a scripted
 * service, a stored conversation while offline, a blocked thread, recording that fails or is not
 * offered, and the introduction of a fresh chat. Each test first puts a FakePlatform in place,
 * then builds an AssembledApp whose preferences name the host, and where needed writes a
 * state.json for the controller to load. Pages are reached through the router or by clicking the
 * real entries, and results are polled for, since pages, requests and recording finish later. The
 * order matters: platform and stored state have to be there before the chat page opens, and a
 * pointer to the chat is stale once shoot() has closed and reopened the page.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"

#include "core/l10n/app_language.h"
#include "core/startup/detached_task.h"
#include "features/settings/about/app_about_screen.h"
#include "features/settings/about/support_page.h"
#include "features/settings/help/app_help_screen.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/support/app_support.h"
#include "features/support/app_support_screen.h"
#include "features/support/support_controller.h"
#include "platform/audio_recorder/test_support/fake_audio_recorder.h"
#include "platform/paths/app_paths.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr const char* kShots = "support_chat";

LocalHttpResponse answer(int status, const QByteArray& body) {
    LocalHttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// Gives the first match that is not itself hidden, or null when there is none. The title is
// compared as shown, so the tests look for the Arabic one and need the interface in Arabic.
SettingsRow* rowTitled(QWidget* page, const QString& title) {
    for (auto* row : page->findChildren<SettingsRow*>())
        if (row->title() == title && !row->isHidden()) return row;
    return nullptr;
}

// The chat's platform side for a machine without a microphone or a user to
// pick files: a recorder that writes a small file, pickers that pick nothing.
struct FakePlatform {
    // Shared with each recorder the factory makes, so a test can set a failure or read the number
    // of starts from outside while the screen owns the recorder.
    std::shared_ptr<FakeAudioRecorder::Log> mic = std::make_shared<FakeAudioRecorder::Log>();
    FakePlatform() {
        // Starts from the desktop's services and replaces three of them, so whatever else the
        // screen asks of the platform stays as in the program.
        SupportScreenServices s = SupportScreenServices::desktop();
        s.recorder = [log = mic] { return std::make_unique<FakeAudioRecorder>(log); };
        s.pickMedia = [](QWidget*) -> QCoro::Task<QList<SupportPickedMedia>> { co_return {}; };
        // The two pickers say "nothing" differently: the media picker with an empty list, the file
        // picker with no list at all.
        s.pickFiles = [](QWidget*) -> QCoro::Task<std::optional<QList<SupportPickedFile>>> { co_return std::nullopt; };
        // The services are set for the class and not for one screen, so they must be in place
        // before a chat page is built. That is why each test declares its FakePlatform before the
        // app.
        AppSupportScreen::setServices(s);
    }
    // Takes the replacement away again, so it does not reach into the next test. As the platform
    // is declared first it is destroyed last, after the app and its pages.
    ~FakePlatform() { AppSupportScreen::setServices(std::nullopt); }
};

// Puts a state file where the controller looks for it. The tests call it from the preferences
// hook, so that the file is there before the controller loads it; the file is flushed and closed
// when the function returns. A failed open ends only this function, not the calling test.
void writeState(const QByteArray& state) {
    const QString folder = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("support"));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(state);
}

// Empty when no toast is up, so it can be polled without a null check.
QString toastText() {
    const auto entry = AppToast::current();
    return entry && entry->isMounted() && entry->widget() ? entry->widget()->accessibleName() : QString();
}

// Null while any other page is on top, which lets the tests poll it to learn that the chat has
// opened.
AppSupportScreen* chatPage(AssembledApp& app) { return qobject_cast<AppSupportScreen*>(app.router().currentPage()); }

// Takes four pictures, Arabic then English, each light then dark, with names such as
// conversation_ar_light. The chat must be on top when this is called, because each round pops the
// top page and pushes the chat again. Pointers to the old page or its widgets must not be used
// afterwards.
void shoot(AssembledApp& app, const QString& what) {
    for (const bool english : {false, true})
        for (const bool dark : {false, true}) {
            AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
            app.settings<AppearanceSettings>().setThemeMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            // The page takes the theme it is built in: open it again.
            app.router().pop();
            AssembledApp::pump(60);
            app.router().push(QStringLiteral("/support"));
            AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000);
            // Gives the newly pushed page time to settle before the picture is taken.
            AssembledApp::pump(400);
            app.keep(QString::fromLatin1(kShots), what + (english ? QStringLiteral("_en") : QStringLiteral("_ar")) +
                                                      (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
    // Language and theme go back to Arabic and light, but the page still open was built in the
    // last round, English and dark. A test that goes on to look at it in Arabic light has to open
    // it once more.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("light"));
}

// A first conversation: the settings row opens the one chat page, a
// message typed there reaches the service with the device facts, the
// developer's answer comes back into the chat, and Escape goes back.
TEST(SupportChatInTheProgram, TheSettingsRowOpensTheChatAndAMessageGoesOut) {
    FakePlatform platform;
    LocalHttpServer server;
    // The service's own copy of the conversation. It fills when a message is posted and is handed
    // out whole when the thread is read.
    QList<QJsonObject> thread;
    server.onRequest([&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        const QString base = QStringLiteral("/sync/v1/support/threads");
        if (r.method == "POST" && r.path == base) return answer(200, R"({"thread":{"id":"t7"},"token":"tok-chat"})");
        if (r.method == "GET" && r.path == base + QStringLiteral("/t7")) {
            QJsonArray all;
            for (const QJsonObject& m : thread) all.append(m);
            return answer(200, QJsonDocument(QJsonObject{{"thread", QJsonObject{{"messages", all}}}}).toJson());
        }
        if (r.method == "POST" && r.path == base + QStringLiteral("/t7/read")) return answer(200, "{}");
        if (r.method == "POST" && r.path == base + QStringLiteral("/t7/messages")) {
            const QJsonObject in = QJsonDocument::fromJson(r.body).object();
            // The number is taken before the message is added, so on an empty thread the user's
            // message gets seq 1, and the staff answer built after it gets 2. The clientId is sent
            // back as it came in.
            QJsonObject mine{{"seq", thread.size() + 1},         {"id", "u1"},
                             {"clientId", in.value("clientId")}, {"from", "user"},
                             {"text", in.value("text")},         {"at", 1'767'261'600'000LL}};
            thread << mine;
            // The answer is stored at once but is not part of the reply below, so the chat can
            // learn of it only by reading the thread. Its text carries tags on purpose, and its
            // time is 400 seconds after the user's message.
            thread << QJsonObject{{"seq", thread.size() + 1},
                                  {"id", "s1"},
                                  {"from", "staff"},
                                  {"text", QStringLiteral("وعليكم السلام، <i>شكرًا</i> لك.")},
                                  {"at", 1'767'262'000'000LL}};
            return answer(200, QJsonDocument(QJsonObject{{"message", mine}}).toJson());
        }
        return std::nullopt;
    });
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    // A host alone, with nothing waiting in an outbox, does not make the controller on the way to
    // the home screen. It is opening the chat that does.
    EXPECT_FALSE(Registry::instance().isBuilt<SupportController>());

    app.router().push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings"); }, 3000));
    SettingsRow* row = rowTitled(app.router().currentPage(), QStringLiteral("تواصل معنا"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    EXPECT_EQ(app.router().currentPath(), QStringLiteral("/support"));
    SupportScreen* chat = chatPage(app)->chat();
    // The controller may not exist yet when the page appears, so the null check has to come first.
    ASSERT_TRUE(
        AssembledApp::waitFor([] { return AppSupport::current() && AppSupport::current()->isWatching(); }, 5000));
    EXPECT_TRUE(chat->showsIntro());
    // One button has two roles: with an empty editor it records, and as soon as there is text it
    // sends. The checks further down rely on this switch.
    EXPECT_EQ(chat->action(), SupportScreen::Action::mic);

    // A second request while the chat shows opens nothing more.
    int shows = 0;
    // The callback is what would show the chat. As the chat is already up, it must not be called,
    // so the count stays at 0.
    AppSupport::open(chat, [&shows] { ++shows; });
    EXPECT_EQ(shows, 0);

    chat->editor()->setFocus();
    // Typed key by key, as a keyboard with an Arabic layout sends it.
    for (const QChar ch : QStringLiteral("السلام عليكم")) {
        // The character travels in the event's text, with no key code to go by. QTest's own key
        // clicks work from Latin-1 characters and could not type these letters.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(chat->editor(), &press);
    }
    ASSERT_EQ(chat->action(), SupportScreen::Action::send);
    // Sending is the program's own round button, standing on the accent.
    const auto* send = qobject_cast<AdaptiveIconButton*>(chat->actionButton());
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->property("fillColor").value<QColor>(), AppColors::gold());
    QTest::mouseClick(chat->actionButton(), Qt::LeftButton);
    // Two entries mean that the post has arrived: the handler adds the user's message and the
    // answer together.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return thread.size() == 2; }, 8000));
    for (const LocalHttpRequest& r : server.requests())
        if (r.path.endsWith(QStringLiteral("/messages"))) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            EXPECT_EQ(body.value(QStringLiteral("text")).toString(), QStringLiteral("السلام عليكم"));
            EXPECT_TRUE(body.value(QStringLiteral("meta")).toObject().contains(QStringLiteral("appVersion")));
            // The chosen reciter travels too, between the prayer facts and
            // the sign-in flag.
            EXPECT_EQ(body.value(QStringLiteral("meta")).toObject().value(QStringLiteral("reciter")).toString(),
                      Registry::instance().find<QuranAudioDownloadController>().selectedReciterId.value());
            // The order is read from the raw bytes, because a parsed QJsonObject gives its keys
            // sorted and would hide the order they were sent in. A missing key has index -1: for
            // the last two the comparisons catch it, but a missing calcMethod would pass as
            // smaller than the rest, hence the check against 0.
            const qsizetype method = r.body.indexOf("\"calcMethod\""), reciter = r.body.indexOf("\"reciter\""),
                            signedIn = r.body.indexOf("\"signedIn\"");
            EXPECT_TRUE(method >= 0 && method < reciter && reciter < signedIn) << r.body.toStdString();
        }
    // Reads the thread now, as the answer does not come with the reply to the post. The task is
    // started detached because nothing here awaits it; the wait below sees its effect.
    startDetached(AppSupport::current()->refresh());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chat->bubbles().size() == 2; }, 8000));
    EXPECT_TRUE(chat->bubbles().at(1)->fromStaff());
    // The tags have to arrive as plain characters, since a message is text and not markup.
    EXPECT_EQ(chat->bubbles().at(1)->text(), QStringLiteral("وعليكم السلام، <i>شكرًا</i> لك."));
    EXPECT_TRUE(chat->editor()->toPlainText().isEmpty());

    // The voice button records through the platform's recorder.
    QTest::mouseClick(chat->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chat->isRecording(); }, 3000));
    EXPECT_EQ(platform.mic->starts, 1);
    // Attaching waits for the recording to end: the button refuses input
    // and is seen faded.
    QWidget* attach = chat->attachButton();
    EXPECT_FALSE(attach->isEnabled());
    const auto* faded = qobject_cast<QGraphicsOpacityEffect*>(attach->graphicsEffect());
    ASSERT_NE(faded, nullptr);
    EXPECT_DOUBLE_EQ(faded->opacity(), 0.4);
    // The composer's buttons are swapped on the next pass of the loop.
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("recording_ar_light"));
    // The recording is ended here and the end waited for, because the pictures that follow close
    // and reopen this page.
    startDetached(chat->cancelRecording());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !chat->isRecording(); }, 3000));

    shoot(app, QStringLiteral("conversation"));

    // The page has been reopened four times since the pointer was first taken, so the chat is
    // fetched again.
    chat = chatPage(app)->chat();
    chat->setFocus();
    QTest::keyClick(chat, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings"); }, 3000));
    // The page goes when the event loop deletes it, as the program's own loop does.
    EXPECT_TRUE(AssembledApp::waitFor(
        [] {
            // Deletions asked for with deleteLater() wait in the queue, so they are sent
            // explicitly on each try. The controller stops watching once the page has gone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !AppSupport::current()->isWatching();
        },
        3000));
}

// Starts from a conversation on disk and a host that cannot be reached, so what the chat shows
// comes from the stored state. It is opened from the about card, checked offline and in a narrow
// window, and then opened a second time from the help page.
TEST(SupportChatInTheProgram, TheAboutAndHelpEntriesOpenTheChatAndItShowsWhereItStands) {
    FakePlatform platform;
    AssembledApp app({.preferences = [](Preferences& prefs) {
        // Nothing listens on this port: every request fails as offline.
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("http://127.0.0.1:9"));
        // Two messages already on the thread, both read since seq and readSeq are 2, and two still
        // in the outbox. Of those, one has failed for good with a file whose path does not exist,
        // and the other has been tried once and still waits. The second message carries the long
        // file name the narrow window is checked with.
        writeState(R"({"threadId":"t1","seq":2,"readSeq":2,"messages":[
            {"seq":1,"id":"m1","from":"user","text":"التطبيق لا يؤذن في وقت العصر عندي.","at":1767254400000},
            {"seq":2,"id":"m2","from":"staff","text":"شكرًا لك. هل الإشعارات مفعّلة في إعدادات الجهاز؟","at":1767258000000,
             "attachments":[{"id":"a1","name":"notification-settings-guide-for-the-afternoon-prayer-2026.pdf",
                             "type":"application/pdf","size":48000,"kind":"file"}]}],
          "pending":[
            {"clientId":"abcdefghij0123456789","text":"نعم، مفعّلة.","createdAt":1767261600000,"attempts":3,"state":"failed","error":"file too large",
             "files":[{"path":"/nowhere/screen.mp4","name":"screen.mp4","type":"video/mp4","size":120000000,"kind":"video","uploadedId":null,"slotId":null}]},
            {"clientId":"bbcdefghij0123456789","text":"وهذه صورة الإعدادات.","createdAt":1767261700000,"attempts":1}]})");
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());

    app.router().push(QStringLiteral("/settings/about"));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings/about"); }, 3000));
    auto* about = qobject_cast<AppAboutScreen*>(app.router().currentPage());
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->contactCard(), Qt::LeftButton, {}, about->contactCard()->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    SupportScreen* chat = chatPage(app)->chat();
    // The banner needs a request to have failed first, so it is waited for and not expected at
    // once.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chat->showsOfflineBanner(); }, 8000));
    // Two stored messages and two from the outbox make four; the failed one keeps its bubble as
    // well.
    EXPECT_EQ(chat->bubbles().size(), 4);
    shoot(app, QStringLiteral("offline"));

    // In a narrow window a long file name keeps to one line and ends in an
    // ellipsis (the page opened again in the Arabic light look the shots
    // end with).
    app.router().pop();
    AssembledApp::pump(60);
    app.router().push(QStringLiteral("/support"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    app.resize(560, 800);
    chat = chatPage(app)->chat();
    // The bubble at index 1 is the staff message with the PDF. value(0) gives null where the
    // bubble has no file view, so the assertion below reports it instead of an index running past
    // the list.
    auto* guide = qobject_cast<SupportFileRow*>(chat->bubbles().at(1)->fileViews().value(0));
    ASSERT_NE(guide, nullptr);
    // The font's own ellipsis, or three dots where it has none.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            // A shorter text alone could be a name cut off without a sign, and an ellipsis alone
            // could stand beside the whole name, so both are asked for. It is polled because the
            // row is laid out again after the resize.
            const QString shown = guide->shownTitle();
            return shown.size() < guide->title().size() &&
                   (shown.contains(QChar(0x2026)) || shown.contains(QStringLiteral("...")));
        },
        3000))
        << guide->shownTitle().toStdString();
    app.keep(QString::fromLatin1(kShots), QStringLiteral("offline_560_ar_light"));

    // The first pop takes the chat away, the second the about page beneath it.
    app.router().pop();
    app.router().pop();
    // The chat page goes once its way out has played.
    ASSERT_TRUE(AssembledApp::waitFor(
        [] {
            // The old page must be gone before the help card is pressed: while a chat counts as
            // shown, a request to open it does nothing, and the last wait would run out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !AppSupportScreen::isShown();
        },
        3000));
    app.router().push(QStringLiteral("/settings/help"));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings/help"); }, 3000));
    auto* help = qobject_cast<AppHelpScreen*>(app.router().currentPage());
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->cards().isEmpty());
    // The closing card is the way to support.
    SupportCard* card = help->cards().last();
    // Checked before the click, so a card that cannot be pressed is told apart from a chat that
    // does not open.
    ASSERT_TRUE(card->isPressable());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
}

// The host cannot be reached, so the notice has to come from the blocked flag in the stored state.
TEST(SupportChatInTheProgram, ABlockedThreadShowsItsNotice) {
    FakePlatform platform;
    AssembledApp app({.preferences = [](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("http://127.0.0.1:9"));
        writeState(R"({"threadId":"t1","seq":1,"readSeq":1,"blocked":true,"messages":[
            {"seq":1,"id":"m1","from":"user","text":"رسالة قديمة.","at":1767254400000}]})");
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings"); }, 3000));
    SettingsRow* row = rowTitled(app.router().currentPage(), QStringLiteral("تواصل معنا"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    // Not polled: the notice has to be there as soon as the page is, without waiting for an answer
    // from the service.
    EXPECT_TRUE(chatPage(app)->chat()->showsBlockedNotice());
    shoot(app, QStringLiteral("blocked"));
}

// A microphone that cannot be opened is said so in the program's toast and
// the composer stays as it was; where nothing can record, no mic is offered.
TEST(SupportChatInTheProgram, AVoiceMessageThatCannotBeRecordedSaysWhy) {
    FakePlatform platform;
    // Set through the shared log before the chat exists; the recorder the screen gets from the
    // factory reads the same log.
    platform.mic->startFailure = AudioRecordFailure::noInput;
    AssembledApp app({.preferences = [](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("http://127.0.0.1:9"));
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/support"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    SupportScreen* chat = chatPage(app)->chat();
    ASSERT_EQ(chat->action(), SupportScreen::Action::mic);
    QTest::mouseClick(chat->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor(
        [] { return toastText() == QStringLiteral("تعذّر فتح أي ميكروفون على هذا الجهاز."); }, 3000))
        << toastText().toStdString();
    // The attempt that failed counts as a start, so 1 shows that the recorder was asked once and
    // not tried again.
    EXPECT_EQ(platform.mic->starts, 1);
    EXPECT_FALSE(chat->isRecording());
    EXPECT_EQ(chat->action(), SupportScreen::Action::mic);
    EXPECT_TRUE(chat->attachButton()->isEnabled());
    EXPECT_TRUE(chat->editor()->isVisible());
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("no_microphone_ar_light"));

    // The screen is closed and opened again below, so that a new one is built with no recorder
    // available.
    platform.mic->available = false;
    // The toast about the microphone may still be up, and it would stand in the next picture.
    if (auto toast = AppToast::current()) toast->remove();
    app.router().pop();
    AssembledApp::pump(60);
    app.router().push(QStringLiteral("/support"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    chat = chatPage(app)->chat();
    EXPECT_FALSE(chat->offersMic());
    // With no microphone to offer, the button stays in its sending role even though the editor is
    // empty, and is disabled because there is nothing to send.
    EXPECT_EQ(chat->action(), SupportScreen::Action::send);
    EXPECT_FALSE(chat->actionButton()->isEnabled());
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("no_recorder_ar_light"));
}

// Nothing is stored and the host cannot be reached, so the introduction has to show without any
// help from the service.
TEST(SupportChatInTheProgram, AFreshChatShowsItsIntroduction) {
    FakePlatform platform;
    AssembledApp app({.preferences = [](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), QStringLiteral("http://127.0.0.1:9"));
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/settings"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/settings"); }, 3000));
    QTest::mouseClick(rowTitled(app.router().currentPage(), QStringLiteral("تواصل معنا")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    EXPECT_TRUE(chatPage(app)->chat()->showsIntro());
    shoot(app, QStringLiteral("intro"));

    // The paragraph shows whole in the program's own fonts, wide or narrower
    // (the page opened again in the light theme the shots end with).
    app.router().pop();
    AssembledApp::pump(60);
    app.router().push(QStringLiteral("/support"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return chatPage(app) != nullptr; }, 3000));
    // Both widths are tried on the same open page, so the paragraph has to be laid out anew when
    // the window shrinks from 1280 to 900.
    for (const int width : {1280, 900}) {
        app.resize(width, 800);
        auto* text = chatPage(app)->chat()->findChild<QLabel*>(QStringLiteral("supportIntroText"));
        ASSERT_NE(text, nullptr);
        // Only gives the layout time to settle; whether it did is judged by the expectation below,
        // which prints both heights when it fails.
        AssembledApp::waitFor(
            [&] { return text->width() <= 420 && text->height() >= text->heightForWidth(text->width()); }, 3000);
        // heightForWidth() is the height the wrapped text needs at its present width. A label
        // lower than that would cut off its last lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << width << " px wide";
        if (width == 900) app.shot(QString::fromLatin1(kShots), QStringLiteral("intro_900_ar_light"));
    }
}

}  // namespace
