/*
 * Drives the real chat screen, controller and store against a local HTTP server, with fakes for
 * the microphone, clock, pickers, vault and connectivity. A test usually calls makeController,
 * perhaps with a stored conversation, then makeScreen, then acts through buttons or the screen's
 * own coroutines and reads the result back from the screen or controller. Work that finishes
 * through the event loop is awaited with the ASSERT_SOON family; awaitTask runs one coroutine to
 * its end. The last test covers the video bubble alone, with a player that answers when told to.
 */
#include "features/support/support_screen.h"

#include "data/support/support_store.h"
#include "features/support/support_api.h"
#include "features/support/support_controller.h"
#include "features/support/support_media.h"
#include "features/support/support_push.h"
#include "features/support/support_tap_label.h"
#include "features/support/support_ui.h"
#include "platform/audio/audio_deferred.h"
#include "platform/audio_recorder/test_support/fake_audio_recorder.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fake_connectivity.h"
#include "testing/kept_renders.h"
#include "testing/fake_credential_vault.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Builds a reply from just a status and a body; the remaining fields keep their defaults.
LocalHttpResponse answer(int status, const QByteArray& body) {
    LocalHttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// A conversation over a small stand-in for the maker's service; the chat
// under test gets fake pickers, microphone and video preparation.
class SupportChatTest : public ::testing::Test {
protected:
    SupportChatTest() {
        // Covers opening a thread, reading it, marking it read and posting a message. The GET
        // reply has no messages, so the server reports a sent message only in its answer to the
        // POST.
        server.onRequest([this](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
            const QString t = QStringLiteral("/sync/v1/support/threads/t1");
            if (r.method == "POST" && r.path == QStringLiteral("/sync/v1/support/threads"))
                return answer(200, R"({"thread":{"id":"t1"},"token":"tok"})");
            if (r.method == "GET" && r.path == t) return answer(200, R"({"thread":{"messages":[],"status":"open"}})");
            if (r.method == "POST" && r.path == t + QStringLiteral("/read")) return answer(200, "{}");
            if (r.method == "POST" && r.path == t + QStringLiteral("/messages")) {
                const QJsonObject in = QJsonDocument::fromJson(r.body).object();
                // Echoes the clientId, which ties the stored message to the outbox entry it came
                // from. The sequence starts at 1 and grows with each post, giving ids m1, m2 and
                // so on.
                QJsonObject m{{"seq", ++seq},
                              {"id", QStringLiteral("m%1").arg(seq)},
                              {"clientId", in.value("clientId")},
                              {"from", "user"},
                              {"text", in.value("text")}};
                return answer(200, QJsonDocument(QJsonObject{{"message", m}}).toJson(QJsonDocument::Compact));
            }
            return std::nullopt;
        });
    }

    // Saves still on their way finish before the folder goes.
    void TearDown() override {
        // The controller goes before the wait, so it can start no further save afterwards. The
        // screen holds a reference to the controller, but it is a local of the test body and is
        // already gone by now.
        controller.reset();
        if (store) awaitTask(store->save());
    }

    // `state` is the stored conversation; `reachable` false points the
    // client at a port nothing listens on.
    void makeController(const QByteArray& state = {}, bool reachable = true) {
        // Written before the store is created, so the conversation is there when the store first
        // reads its folder.
        if (!state.isEmpty()) dir.write(QStringLiteral("support/state.json"), state);
        store = std::make_shared<SupportStore>(dir.file(QStringLiteral("support")), vault);
        const QString base =
            reachable ? server.url(QStringLiteral("/sync")).toString() : QStringLiteral("http://127.0.0.1:9/sync");
        // The two durations of an hour are far longer than any test here, so nothing timed by them
        // comes due during a run.
        controller = std::make_unique<SupportController>(
            std::make_shared<SupportApi>(base), store, SupportPush::instance(), connectivity,
            []() -> QCoro::Task<OrderedJsonFields> { co_return OrderedJsonFields{}; }, [] {},
            SupportControllerOptions{3600s, 3600s});
    }

    // The lambdas read the fixture's members when called, so a test can set pickedMedia or
    // holdVideos after the screen was made. voicePlayer is left empty, as no test here plays a
    // voice file.
    SupportScreenServices services() {
        SupportScreenServices s;
        s.pickMedia = [this](QWidget*) -> QCoro::Task<QList<SupportPickedMedia>> { co_return pickedMedia; };
        s.pickFiles = [this](QWidget*) -> QCoro::Task<std::optional<QList<SupportPickedFile>>> {
            co_return pickedFiles;
        };
        // Recorders are made on demand but share the one `mic` log, through which a test both
        // steers them and sees what they did.
        s.recorder = [this] { return std::make_unique<FakeAudioRecorder>(mic); };
        s.temporaryFolder = [this] { return dir.file(QStringLiteral("tmp")); };
        s.videoPlayer = std::make_shared<NativeSupportVideoPlayer>();
        s.compressor = std::make_shared<PluginSupportVideoCompressor>();
        s.prepareVideo = [this](QString file, std::function<bool()> cancelled, QString name,
                                QString mime) -> QCoro::Task<SupportVideoOutcome> {
            // Without the hold, the desktop's real preparation runs, so its size limit is tested
            // too. With it, each call waits until the test resolves its entry in heldVideos.
            if (!holdVideos) co_return co_await prepareSupportVideo(file, cancelled, name, mime);
            auto held = AudioDeferred<bool>::create();
            heldVideos << held;
            co_await held->wait();
            co_return SupportVideoReady{file, name, mime, false};
        };
        return s;
    }

    // Notices land in `toasts` instead of on screen. The window is really shown, because several
    // tests check visibility or grab what was painted. makeController must have run before this,
    // since the controller is dereferenced here.
    std::unique_ptr<SupportScreen> makeScreen(SupportScreen::Metadata metadata = {}) {
        SupportChrome chrome;
        chrome.toast = [this](QWidget*, const QString& text) { toasts << text; };
        auto screen = std::make_unique<SupportScreen>(*controller, SupportStyle{}, chrome, QStringLiteral("تواصل معنا"),
                                                      std::move(metadata), services());
        screen->resize(420, 760);
        screen->show();
        return screen;
    }

    // A file of `size` bytes that costs no disk (sparse).
    QString fileOf(const QString& name, qint64 size) {
        const QString path = dir.write(QStringLiteral("picked/") + name, QByteArray());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // Extending the empty file sets its size without writing data, which is what makes the
        // limits of 20 to 95 MiB cheap to test.
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    static QString labelText(QWidget* w) {
        auto* label = qobject_cast<QLabel*>(w);
        return label ? label->text() : QString();
    }

    // Declared first and so destroyed last: the store, the controller and the server are gone
    // before the folder is removed.
    TempDir dir;
    LocalHttpServer server;
    qint64 seq = 0;
    std::shared_ptr<FakeCredentialVault> vault = std::make_shared<FakeCredentialVault>();
    std::shared_ptr<FakeConnectivity> connectivity = std::make_shared<FakeConnectivity>();
    std::shared_ptr<SupportStore> store;
    std::unique_ptr<SupportController> controller;
    std::shared_ptr<FakeAudioRecorder::Log> mic = std::make_shared<FakeAudioRecorder::Log>();
    QList<SupportPickedMedia> pickedMedia;
    // Starts as none, which pickFiles reports as a cancelled dialog.
    std::optional<QList<SupportPickedFile>> pickedFiles;
    bool holdVideos = false;
    QList<std::shared_ptr<AudioDeferred<bool>>> heldVideos;
    QStringList toasts;
};

TEST_F(SupportChatTest, AnEmptyConversationShowsTheIntroAndTheMicUntilSomethingIsWritten) {
    makeController();
    auto screen = makeScreen();
    ASSERT_SOON(controller->isWatching());
    EXPECT_TRUE(screen->showsIntro());
    EXPECT_FALSE(screen->showsOfflineBanner());
    EXPECT_EQ(screen->action(), SupportScreen::Action::mic);
    // Spaces and line breaks alone do not count as something written, so the button stays a mic.
    screen->editor()->setPlainText(QStringLiteral("  \n "));
    EXPECT_EQ(screen->action(), SupportScreen::Action::mic);
    screen->editor()->setPlainText(QStringLiteral(" ق"));
    EXPECT_EQ(screen->action(), SupportScreen::Action::send);
    EXPECT_TRUE(screen->actionEnabled());

    // The send button queues the text as written and empties the composer.
    QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
    ASSERT_SOON_EQ(controller->messages().size(), 1);
    // The editor held a space before the letter, and the message arrives without it.
    EXPECT_EQ(controller->messages().first().text, QStringLiteral("ق"));
    EXPECT_TRUE(screen->editor()->toPlainText().isEmpty());
    EXPECT_FALSE(screen->showsIntro());
    ASSERT_SOON_EQ(screen->bubbles().size(), 1);
    // With the editor empty again the button returns to the mic.
    EXPECT_EQ(screen->action(), SupportScreen::Action::mic);

    // Destroying the screen is what must end the watching; the controller itself lives on.
    screen.reset();
    EXPECT_FALSE(controller->isWatching());
}

// The introduction of an empty chat shows whole and centred at the widths
// a desktop window takes; a wrapped label laid out by the wrong width loses
// its last lines.
TEST_F(SupportChatTest, TheIntroductionShowsWholeAtDesktopWidths) {
    makeController();
    auto screen = makeScreen();
    auto* text = screen->findChild<QLabel*>(QStringLiteral("supportIntroText"));
    auto* intro = screen->findChild<QWidget*>(QStringLiteral("supportIntro"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(intro, nullptr);
    for (const int width : {900, 1280}) {
        screen->resize(width, 800);
        // Layouts settle in posted events: wait for the paragraph to take its measure.
        (void)QTest::qWaitFor(
            [&] {
                return text->isVisible() && text->width() > 0 && text->width() <= 420 &&
                       text->height() >= text->heightForWidth(text->width());
            },
            3000);
        // The paragraph is capped at 420 pixels however wide the window is.
        EXPECT_LE(text->width(), 420) << width;
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << width << " px wide";
        // The text must need more than one line at this width, otherwise the height check above
        // would prove nothing about wrapping.
        EXPECT_GT(text->heightForWidth(text->width()), text->fontMetrics().lineSpacing()) << width;
        // Mapped into the screen's coordinates so the centre can be compared with the window's: at
        // a width of 900 it must lie within 2 pixels of 450.
        const QRect onScreen(text->mapTo(screen.get(), QPoint(0, 0)), text->size());
        EXPECT_LE(std::abs(onScreen.center().x() - width / 2), 2) << width;
        // Nothing of it lies outside the part of the chat that shows it.
        EXPECT_TRUE(QRect(intro->mapTo(screen.get(), QPoint(0, 0)), intro->size()).contains(onScreen)) << width;
    }
}

// The composer's hint reads right to left, at the right, in both interface
// languages, as the chat does.
TEST_F(SupportChatTest, TheComposerHintSitsAtTheRightWhateverTheInterfaceDirection) {
    makeController();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the screen is built, so the composer is created under that direction.
        QGuiApplication::setLayoutDirection(direction);
        auto screen = makeScreen();
        screen->resize(600, 760);
        QPlainTextEdit* editor = screen->editor();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible() && editor->viewport()->width() > 300; }, 3000));
        ASSERT_TRUE(editor->toPlainText().isEmpty());
        const QImage shot = editor->viewport()->grab().toImage();
        // The bottom right corner is taken as the background colour; whatever differs from it is
        // counted as part of the hint.
        const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
        // Starting values that any found pixel replaces. If nothing was painted, `right` stays at
        // -1 and the assertion after the loop reports it.
        int left = shot.width(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no hint painted";
        // Even the leftmost painted pixel must lie in the right half, and the next check wants the
        // rightmost within 40 pixels of the edge.
        EXPECT_GT(left, shot.width() / 2) << (direction == Qt::LeftToRight ? "left to right" : "right to left");
        EXPECT_GT(right, shot.width() - 40) << (direction == Qt::LeftToRight ? "left to right" : "right to left");
    }
    // The direction belongs to the whole application, so it is put back for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Each state of a message still in the outbox, with what its status offers.
TEST_F(SupportChatTest, PendingMessagesShowTheirStateAndOfferRetryAndDiscard) {
    makeController();
    // Builds an outbox message from the four values that decide its look. A fileSize of 0 means no
    // file; otherwise one video is attached, whose path need not exist because it is never opened
    // for the status.
    auto pending = [](int attempts, OutboxState state, std::optional<QString> error, qint64 fileSize) {
        OutboxMessage m;
        m.clientId = QStringLiteral("abcdefghij0123456789");
        m.text = QStringLiteral("نص");
        m.createdAt = QDateTime(QDate(2026, 3, 1), QTime(7, 5));
        m.attempts = attempts;
        m.state = state;
        m.error = error;
        if (fileSize > 0) {
            OutboxFile f;
            f.path = QStringLiteral("/nowhere/clip.mp4");
            f.name = QStringLiteral("clip.mp4");
            f.kind = SupportFileKind::video;
            f.size = fileSize;
            m.files << f;
        }
        return m;
    };
    const QString keepOpen = QStringLiteral("ملف كبير: أبقِ التطبيق مفتوحًا حتى يكتمل الرفع. إن أُغلق أكمل من حيث توقف.");
    const QString resumes = QStringLiteral("سيُكمل الرفع من حيث توقف حين يعود الاتصال أو تفتح هذه الصفحة.");
    // The rows run from plain waiting through uploading and stalled to failed. Progress 0.429 is
    // cut to 42, 11'000'000 bytes is over the large-file limit and 10'485'759 is one byte under
    // it. The last row is a failure whose reason is not known, so it offers a retry but has no
    // note.
    const struct {
        OutboxMessage message;
        std::optional<double> progress;
        QString status;  // empty: the clock sign
        bool tapRetries;
        QString note;
    } cases[] = {
        {pending(0, OutboxState::waiting, std::nullopt, 0), std::nullopt, QString(), false, QString()},
        {pending(0, OutboxState::waiting, std::nullopt, 0), 0.429, QStringLiteral("يُرفع 42٪"), false, QString()},
        {pending(2, OutboxState::waiting, std::nullopt, 0), std::nullopt, QStringLiteral("توقف الإرسال · أعد الآن"),
         true, QString()},
        {pending(1, OutboxState::waiting, std::nullopt, 11'000'000), 0.5,
         QStringLiteral("توقف الرفع عند 50٪ · أكمل الآن"), true, resumes},
        {pending(0, OutboxState::waiting, std::nullopt, 11'000'000), std::nullopt, QString(), false, keepOpen},
        {pending(0, OutboxState::waiting, std::nullopt, 10'485'759), std::nullopt, QString(), false, QString()},
        {pending(3, OutboxState::failed, QStringLiteral("file too large"), 11'000'000), std::nullopt,
         QStringLiteral("لم تُرسل · أعد المحاولة"), true,
         supportFailureText(QStringLiteral("file too large"), SupportFileKind::video).value()},
        {pending(1, OutboxState::failed, QStringLiteral("something else"), 0), std::nullopt,
         QStringLiteral("لم تُرسل · أعد المحاولة"), true, QString()},
    };
    SupportScreenServices s = services();
    for (const auto& c : cases) {
        // Built directly, without a screen, so each state can be shown without bringing the
        // controller into it.
        SupportBubble bubble(*controller, SupportStyle{}, std::nullopt, c.message, c.progress, s);
        EXPECT_FALSE(bubble.fromStaff());
        // Hours and minutes keep their leading zeros.
        EXPECT_EQ(bubble.timeText(), QStringLiteral("07:05"));
        EXPECT_EQ(bubble.status() ? bubble.status()->text() : QString(), c.status) << c.status.toStdString();
        if (bubble.status()) {
            EXPECT_EQ(bubble.status()->hasAction(), c.tapRetries) << c.status.toStdString();
        }
        EXPECT_EQ(bubble.note() ? bubble.note()->text() : QString(), c.note) << c.status.toStdString();
        // Discarding is offered in each state of the table, not just after a failure.
        ASSERT_NE(bubble.discardButton(), nullptr);
        EXPECT_TRUE(bubble.discardButton()->hasAction());
    }
}

TEST_F(SupportChatTest, RetryAndDiscardReachTheOutbox) {
    // Both messages are stored as failed and the server is out of reach, so neither can leave the
    // outbox by being sent while the test looks at it.
    makeController(R"({"threadId":"t1","pending":[
        {"clientId":"abcdefghij0123456789","text":"first","createdAt":1,"attempts":1,"state":"failed","error":"x"},
        {"clientId":"bbcdefghij0123456789","text":"second","createdAt":2,"attempts":1,"state":"failed","error":"x"}]})",
                   false);
    auto screen = makeScreen();
    ASSERT_SOON_EQ(screen->bubbles().size(), 2);
    // The cross discards the second; the red text retries the first.
    screen->bubbles().at(1)->discardButton()->trigger();
    ASSERT_SOON_EQ(controller->pending().size(), 1);
    EXPECT_EQ(controller->pending().first().text, QStringLiteral("first"));
    ASSERT_SOON_EQ(screen->bubbles().size(), 1);
    // The retry may already have run and failed again before the check below looks, so it accepts
    // either a waiting state or a higher attempt count.
    screen->bubbles().first()->status()->trigger();
    ASSERT_SOON(controller->pending().first().state == OutboxState::waiting ||
                controller->pending().first().attempts > 1);
}

TEST_F(SupportChatTest, TheOfflineBannerShowsOnlyWhileSomethingWaits) {
    // One message is queued and the port does not answer, which gives the banner both things it
    // needs: an error and something waiting.
    makeController(R"({"threadId":"t1","pending":[{"clientId":"abcdefghij0123456789","text":"queued","createdAt":1}]})",
                   false);
    // Stored before the screen is made, so the thread already has its token when watching starts.
    vault->secrets.insert(store->tokenName(), QStringLiteral("tok"));
    auto screen = makeScreen();
    ASSERT_SOON_EQ(controller->error(), std::optional<QString>(QStringLiteral("offline")));
    ASSERT_SOON(screen->showsOfflineBanner());
    EXPECT_FALSE(screen->showsIntro());
    // Removing the one waiting message must hide the banner although the error is still "offline",
    // as the last line confirms.
    awaitTask(controller->discard(QStringLiteral("abcdefghij0123456789")));
    ASSERT_SOON(!screen->showsOfflineBanner());
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral("offline")));
}

TEST_F(SupportChatTest, ABlockedThreadReplacesTheComposer) {
    makeController(
        R"({"threadId":"t1","blocked":true,"messages":[{"seq":1,"id":"m1","from":"user","text":"hi","at":1}]})", false);
    auto screen = makeScreen();
    // Checked without waiting: a conversation stored as blocked must show that way as soon as the
    // screen exists.
    EXPECT_TRUE(screen->showsBlockedNotice());
    // isHidden reports that the composer itself was hidden, not merely that a parent is out of
    // sight.
    EXPECT_TRUE(screen->composer()->isHidden());
}

// Staff replies are shown as written: markup in them is text, never
// formatting or links.
TEST_F(SupportChatTest, StaffRepliesAreLabelledAndShownAsPlainText) {
    // The three attachments cover a voice file with its length in the name, one without a length,
    // and an ordinary file. The server is out of reach, so what shows comes from the stored state.
    makeController(R"({"threadId":"t1","messages":[
        {"seq":1,"id":"m1","from":"staff","text":"<b>مرحبا</b> <a href='file:///etc'>x</a>","at":1,
         "attachments":[{"id":"a1","name":"voice-75s.m4a","type":"audio/mp4","size":1536,"kind":"voice"},
                        {"id":"a2","name":"memo.m4a","type":"audio/mp4","size":0,"kind":"voice"},
                        {"id":"a3","name":"log.txt","type":"text/plain","size":1048576,"kind":"file"}]}]})",
                   false);
    auto screen = makeScreen();
    ASSERT_EQ(screen->bubbles().size(), 1);
    SupportBubble* bubble = screen->bubbles().first();
    EXPECT_TRUE(bubble->fromStaff());
    ASSERT_NE(bubble->textLabel(), nullptr);
    EXPECT_EQ(bubble->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble->textLabel()->text(), QStringLiteral("<b>مرحبا</b> <a href='file:///etc'>x</a>"));
    // Even if a link were recognised, the label must not open it by itself.
    EXPECT_FALSE(bubble->textLabel()->openExternalLinks());
    bool labelled = false;
    for (QLabel* l : bubble->findChildren<QLabel*>()) labelled = labelled || l->text() == QStringLiteral("المطوّر");
    EXPECT_TRUE(labelled);
    ASSERT_EQ(bubble->fileViews().size(), 3);
    auto* voice = qobject_cast<SupportVoiceFile*>(bubble->fileViews().at(0));
    ASSERT_NE(voice, nullptr);
    // The length is taken from the name: 75 seconds reads as 1:15.
    EXPECT_EQ(voice->row()->title(), QStringLiteral("رسالة صوتية · 1:15"));
    // 1536 bytes is one and a half KB, shown rounded up to 2.
    EXPECT_EQ(voice->row()->sizeText(), QStringLiteral("2 KB"));
    // The name holds no length and the size is 0, so the title stands without a time.
    EXPECT_EQ(qobject_cast<SupportVoiceFile*>(bubble->fileViews().at(1))->row()->title(),
              QStringLiteral("رسالة صوتية"));
    auto* file = qobject_cast<SupportFileRow*>(bubble->fileViews().at(2));
    ASSERT_NE(file, nullptr);
    // From a megabyte on one decimal is shown: 1'048'576 bytes is exactly 1.0.
    EXPECT_EQ(file->sizeText(), QStringLiteral("1.0 MB"));
}

TEST_F(SupportChatTest, LongNamesAndTitlesEndInAnEllipsisOnOneLine) {
    const QString name = QStringLiteral("a-very-long-log-file-name-that-goes-on-and-on-and-on-and-on-and-on.txt");
    makeController(QStringLiteral(R"({"threadId":"t1","messages":[
        {"seq":1,"id":"m1","from":"staff","text":"","at":1,
         "attachments":[{"id":"a1","name":"%1","type":"text/plain","size":10,"kind":"file"}]}]})")
                       .arg(name)
                       .toUtf8(),
                   false);
    auto screen = makeScreen();
    // Narrower than makeScreen's 420, so the long name cannot fit on one line.
    screen->resize(300, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(screen->bubbles().size(), 1);
    auto* row = qobject_cast<SupportFileRow*>(screen->bubbles().first()->fileViews().at(0));
    ASSERT_NE(row, nullptr);
    // A bubble may take four fifths of the list: 0.8 of 300 is 240.
    EXPECT_LE(screen->bubbles().first()->width(), 240);
    // The characters 0x2068 and 0x2069 open and close a direction isolate, which keeps a Latin
    // file name from disturbing the Arabic text around it.
    EXPECT_EQ(row->title(), QChar(0x2068) + name + QChar(0x2069));
    // The name is cut inside its direction isolate, which stays closed.
    EXPECT_TRUE(row->shownTitle().contains(QChar(0x2026))) << row->shownTitle().toStdString();
    EXPECT_TRUE(row->shownTitle().endsWith(QChar(0x2069)));
    // title() stays complete; just the shown text is shortened.
    EXPECT_LT(row->shownTitle().size(), row->title().size());

    auto* title = screen->findChild<QLabel*>(QStringLiteral("supportTitle"));
    ASSERT_NE(title, nullptr);
    // Thirty repeats make the title far wider than the window, so it has to be cut.
    title->setText(QStringLiteral("تواصل معنا ") + QString(QStringLiteral("طويل ")).repeated(30));
    QCoreApplication::processEvents();
    auto* elided = dynamic_cast<support_ui::ElidedLabel*>(title);
    ASSERT_NE(elided, nullptr);
    // A long title must not push the window wider than its 300 pixels.
    EXPECT_LE(title->width(), 300);
    EXPECT_TRUE(elided->shownText().endsWith(QChar(0x2026)));
}

TEST_F(SupportChatTest, PickedFilesAreTypedAndHeldToTheirKindsLimits) {
    makeController();
    auto screen = makeScreen();
    // Four cases: exactly at the image limit of 20 MiB, one byte over, a file that does not exist,
    // and a name that says nothing while the picker reports an image type. The first and last
    // become drafts.
    pickedMedia = {{fileOf(QStringLiteral("exact.jpg"), 20'971'520), std::nullopt},
                   {fileOf(QStringLiteral("over.png"), 20'971'521), std::nullopt},
                   {dir.file(QStringLiteral("picked/gone.jpg")), std::nullopt},
                   {fileOf(QStringLiteral("odd.bin"), 10), QStringLiteral("image/webp")}};
    awaitTask(screen->pickMedia());
    ASSERT_EQ(screen->drafts().size(), 2);
    EXPECT_EQ(screen->drafts().at(0).name, QStringLiteral("exact.jpg"));
    EXPECT_EQ(screen->drafts().at(0).mime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(screen->drafts().at(1).mime, QStringLiteral("image/webp"));  // the picker's own type wins
    // One notice for the oversized picture; the missing file is passed over silently.
    EXPECT_EQ(toasts, QStringList{supportTooLargeText(SupportFileKind::image, 20'971'521)});
    EXPECT_TRUE(toasts.first().contains(QStringLiteral("21")));

    // Type and kind follow the given name, not the path: "REPORT.PDF" is recognised in capitals
    // and "notes" falls back to a general type. The two sound files lie at the audio limit of 40
    // MiB and one byte beyond it.
    pickedFiles = QList<SupportPickedFile>{{fileOf(QStringLiteral("a"), 5), QStringLiteral("REPORT.PDF")},
                                           {fileOf(QStringLiteral("b"), 5), QStringLiteral("notes")},
                                           {fileOf(QStringLiteral("c"), 41'943'040), QStringLiteral("talk.m4a")},
                                           {fileOf(QStringLiteral("d"), 41'943'041), QStringLiteral("big.m4a")}};
    awaitTask(screen->pickFiles());
    // The two pictures from before plus three accepted files; a second pick adds to the drafts and
    // does not replace them.
    ASSERT_EQ(screen->drafts().size(), 5);
    EXPECT_EQ(screen->drafts().at(2).mime, QStringLiteral("application/pdf"));
    EXPECT_EQ(screen->drafts().at(2).kind, SupportFileKind::file);
    EXPECT_EQ(screen->drafts().at(3).mime, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(screen->drafts().at(4).kind, SupportFileKind::audio);
    EXPECT_EQ(toasts.size(), 2);
    EXPECT_EQ(screen->chips().size(), 5);
    // Drafts alone are enough to turn the mic into a send button, with nothing written.
    EXPECT_EQ(screen->action(), SupportScreen::Action::send);

    // A cancelled file picker changes nothing.
    pickedFiles.reset();
    awaitTask(screen->pickFiles());
    EXPECT_EQ(screen->drafts().size(), 5);

    // The second chip's cross removes that one only.
    screen->chips().at(1)->removeButton()->trigger();
    ASSERT_EQ(screen->drafts().size(), 4);
    EXPECT_EQ(screen->drafts().at(0).name, QStringLiteral("exact.jpg"));
    EXPECT_EQ(screen->drafts().at(1).name, QStringLiteral("REPORT.PDF"));
}

TEST_F(SupportChatTest, VideosArePreparedInTurnAndSendWaitsForTheLast) {
    makeController();
    auto screen = makeScreen();
    // From here on a video stays in preparation until the test resolves it, which lets each step
    // be observed.
    holdVideos = true;
    pickedMedia = {{fileOf(QStringLiteral("v1.mp4"), 10), std::nullopt},
                   {fileOf(QStringLiteral("p.jpg"), 10), std::nullopt},
                   {fileOf(QStringLiteral("v2.mov"), 10), std::nullopt},
                   {fileOf(QStringLiteral("v3.webm"), 10), std::nullopt}};
    screen->editor()->setPlainText(QStringLiteral("مع مقاطع"));
    // pickMedia returns while the videos are still being prepared; they go on in the background.
    awaitTask(screen->pickMedia());
    ASSERT_EQ(screen->drafts().size(), 1);  // the photo at once
    for (int i = 0; i < 3; ++i) {
        // The count must be exactly one more each round. Were the videos prepared side by side, it
        // would jump to 3 and never match 1.
        ASSERT_SOON_EQ(heldVideos.size(), i + 1);
        EXPECT_EQ(screen->preparationProgress(), std::optional<double>(0.0));
        if (i == 0) {
            // Lets the composer's layout settle before the picture is taken.
            QCoreApplication::processEvents();
            kept_renders::keep(screen->composer()->grab().toImage(), QStringLiteral("support_chat"),
                               QStringLiteral("preparing_video"));
        }
        EXPECT_EQ(screen->action(), SupportScreen::Action::send);
        // Text and a photo are ready, but sending now would leave the videos behind, so the button
        // is disabled.
        EXPECT_FALSE(screen->actionEnabled());
        heldVideos.at(i)->resolve(true);
    }
    ASSERT_SOON(!screen->preparationProgress());
    EXPECT_TRUE(screen->actionEnabled());
    QStringList names;
    for (const SupportDraftFile& d : screen->drafts()) names << d.name;
    // Drafts appear in the order they became ready: the photo first although it was picked second,
    // then the videos in the order picked.
    EXPECT_EQ(names, (QStringList{"p.jpg", "v1.mp4", "v2.mov", "v3.webm"}));
    EXPECT_EQ(screen->drafts().at(3).kind, SupportFileKind::video);
    EXPECT_EQ(screen->drafts().at(3).mime, QStringLiteral("video/webm"));

    // Cancelling drops the queued videos; the one being prepared still comes.
    heldVideos.clear();
    pickedMedia = {{fileOf(QStringLiteral("w1.mp4"), 10), std::nullopt},
                   {fileOf(QStringLiteral("w2.mp4"), 10), std::nullopt}};
    awaitTask(screen->pickMedia());
    ASSERT_SOON_EQ(heldVideos.size(), 1);
    // Called while w1 is held and w2 still queued.
    screen->cancelPreparation();
    heldVideos.first()->resolve(true);
    ASSERT_SOON(!screen->preparationProgress());
    // Still one: w2 never reached preparation.
    EXPECT_EQ(heldVideos.size(), 1);
    EXPECT_EQ(screen->drafts().last().name, QStringLiteral("w1.mp4"));
    // The four drafts from before plus w1.
    EXPECT_EQ(screen->drafts().size(), 5);
}

TEST_F(SupportChatTest, VideosOverTheLimitAreRefused) {
    makeController();
    auto screen = makeScreen();
    // The second file is exactly 95 MiB and passes; the first is larger and is refused with its
    // size in the notice.
    pickedMedia = {{fileOf(QStringLiteral("big.mp4"), 100'000'000), std::nullopt},
                   {fileOf(QStringLiteral("edge.mp4"), 99'614'720), std::nullopt}};
    awaitTask(screen->pickMedia());
    ASSERT_SOON(!screen->preparationProgress() && screen->drafts().size() == 1);
    EXPECT_EQ(screen->drafts().first().name, QStringLiteral("edge.mp4"));
    EXPECT_EQ(toasts, QStringList{supportTooLargeText(SupportFileKind::video, 100'000'000)});
}

TEST_F(SupportChatTest, ARecordingBecomesAVoiceDraftWhenItLastsASecond) {
    // Lives for the whole test and stands in for the time that the running clock and the draft's
    // length are read from.
    FakeClock clock;
    makeController();
    auto screen = makeScreen();

    // Two presses before the first start answers: one recording.
    mic->holdPermission = true;
    testing_support::Running<void> first(screen->toggleRecording());
    testing_support::Running<void> second(screen->toggleRecording());
    ASSERT_SOON(mic->heldPermission != nullptr);
    mic->heldPermission->resolve(true);
    first.wait();
    second.wait();
    EXPECT_EQ(mic->starts, 1);
    EXPECT_TRUE(screen->isRecording());
    EXPECT_EQ(screen->action(), SupportScreen::Action::stop);
    // Nothing can be attached while recording.
    EXPECT_FALSE(screen->attachEnabled());
    EXPECT_EQ(screen->recordingText(), QStringLiteral("يُسجَّل… 0:00"));

    // 600 ms counts as 0 whole seconds, so the stop leaves no draft and the mic returns.
    clock.advanceMs(600);
    awaitTask(screen->toggleRecording());
    EXPECT_FALSE(screen->isRecording());
    EXPECT_TRUE(screen->drafts().isEmpty());
    EXPECT_EQ(screen->action(), SupportScreen::Action::mic);

    mic->holdPermission = false;
    awaitTask(screen->toggleRecording());
    // 75 seconds show as 1:15, and the same number goes into the draft's name below.
    clock.advanceSecs(75);
    EXPECT_EQ(screen->recordingText(), QStringLiteral("يُسجَّل… 1:15"));
    awaitTask(screen->toggleRecording());
    ASSERT_EQ(screen->drafts().size(), 1);
    EXPECT_EQ(screen->drafts().first().name, QStringLiteral("voice-75s.m4a"));
    EXPECT_EQ(screen->drafts().first().kind, SupportFileKind::voice);
    // The draft points at the very file the recorder wrote.
    EXPECT_EQ(screen->drafts().first().file, mic->lastPath);

    // The cancel button attaches nothing.
    awaitTask(screen->toggleRecording());
    awaitTask(screen->cancelRecording());
    EXPECT_FALSE(screen->isRecording());
    EXPECT_EQ(mic->cancels, 1);
    // Still the one draft from before; the cancelled recording added none.
    EXPECT_EQ(screen->drafts().size(), 1);
}

TEST_F(SupportChatTest, ARecordingLeftRunningStopsAtFiveMinutes) {
    FakeClock clock;
    makeController();
    auto screen = makeScreen();
    awaitTask(screen->toggleRecording());
    ASSERT_TRUE(screen->isRecording());
    // Exactly the limit of five minutes, the first second at which a tick stops the recording.
    clock.advanceSecs(300);
    // The fake clock moves the time but does not make a tick happen, so the test waits for the
    // next real one.
    ASSERT_SOON_WITHIN(!screen->isRecording(), 4000);
    // Reaching the limit keeps what was recorded, unlike a cancel.
    ASSERT_EQ(screen->drafts().size(), 1);
    EXPECT_EQ(screen->drafts().first().name, QStringLiteral("voice-300s.m4a"));
}

TEST_F(SupportChatTest, ARefusedMicrophoneIsExplained) {
    makeController();
    auto screen = makeScreen();
    // A refusal is not an error of the recorder: the screen answers with the notice asking for
    // permission.
    mic->permitted = false;
    awaitTask(screen->toggleRecording());
    EXPECT_FALSE(screen->isRecording());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("اسمح للتطبيق باستعمال الميكروفون لتسجيل رسالة صوتية.")});
}

// A start that fails says why and leaves the composer as it was; only a
// missing recording tool takes the mic away.
TEST_F(SupportChatTest, AMicrophoneThatCannotStartIsExplained) {
    // `failure` is the named reason the fake reports; none stands for a start that fails without a
    // reason. `micStays` tells whether the mic is still offered afterwards.
    struct Case {
        std::optional<AudioRecordFailure> failure;
        QString notice;
        bool micStays;
    };
    const Case cases[] = {
        {AudioRecordFailure::noInput, QStringLiteral("تعذّر فتح أي ميكروفون على هذا الجهاز."), true},
        {AudioRecordFailure::recorderFailed, QStringLiteral("تعذّر تشغيل أداة تسجيل الصوت."), true},
        {std::nullopt, QStringLiteral("تعذّر بدء التسجيل الصوتي."), true},
        {AudioRecordFailure::noRecorder, QStringLiteral("لا توجد على هذا الجهاز أداة لتسجيل الصوت."), false},
    };
    makeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        mic->startFailure = c.failure;
        // Set just for the case without a named reason, to reach the general notice.
        mic->failStart = !c.failure;
        toasts.clear();
        // A fresh screen for each case, because a missing tool takes the mic away from the screen
        // that discovered it.
        auto screen = makeScreen();
        ASSERT_EQ(screen->action(), SupportScreen::Action::mic);
        QTest::mouseClick(screen->actionButton(), Qt::LeftButton);
        ASSERT_SOON(!toasts.isEmpty());
        EXPECT_EQ(toasts, QStringList{c.notice});
        EXPECT_FALSE(screen->isRecording());
        EXPECT_TRUE(screen->recordingText().isEmpty());
        EXPECT_TRUE(screen->attachEnabled());
        EXPECT_TRUE(screen->editor()->isVisibleTo(screen.get()));
        EXPECT_TRUE(screen->drafts().isEmpty());
        EXPECT_EQ(screen->offersMic(), c.micStays);
        // Without the mic an empty composer falls back to a send button, which is disabled because
        // there is nothing to send.
        EXPECT_EQ(screen->action(), c.micStays ? SupportScreen::Action::mic : SupportScreen::Action::send);
        EXPECT_EQ(screen->actionEnabled(), c.micStays);
    }
}

// Where nothing can record, the mic is never offered: the send button
// stands in its place, faded until something is written.
TEST_F(SupportChatTest, NoMicIsOfferedWhereNothingCanRecord) {
    makeController();
    const auto introText = [](SupportScreen& screen) {
        auto* text = screen.findChild<QLabel*>(QStringLiteral("supportIntroText"));
        return text ? text->text() : QString();
    };
    // The same question is asked first with a working microphone, so the later absence of these
    // words means something.
    EXPECT_TRUE(introText(*makeScreen()).contains(QStringLiteral("رسالة صوتية")));
    // Changed before the second screen is made: the mic must be missing from the start, not after
    // a failed press.
    mic->available = false;
    auto screen = makeScreen();
    EXPECT_FALSE(screen->offersMic());
    // Nor are voice messages promised.
    EXPECT_FALSE(introText(*screen).isEmpty());
    EXPECT_FALSE(introText(*screen).contains(QStringLiteral("رسالة صوتية")));
    EXPECT_EQ(screen->action(), SupportScreen::Action::send);
    EXPECT_FALSE(screen->actionEnabled());
    screen->editor()->setPlainText(QStringLiteral("ق"));
    EXPECT_EQ(screen->action(), SupportScreen::Action::send);
    EXPECT_TRUE(screen->actionEnabled());
    screen->editor()->clear();
    EXPECT_FALSE(screen->actionEnabled());
    // Finding out that nothing can record must not start a recording.
    EXPECT_EQ(mic->starts, 0);
}

TEST_F(SupportChatTest, ClosingTheChatDuringAStartLetsTheMicrophoneGo) {
    makeController();
    auto screen = makeScreen();
    // Holds the start at the permission question, so the screen can be destroyed in the middle of
    // it.
    mic->holdPermission = true;
    testing_support::Running<void> press(screen->toggleRecording());
    ASSERT_SOON(mic->heldPermission != nullptr);
    // Keeps the recorder alive past the screen, so its final state can still be read.
    const std::shared_ptr<SupportVoiceRecorder> recorder = screen->recorder();
    screen.reset();
    // Permission arrives after the screen is gone. The waiting press must end without touching the
    // screen, and the microphone must still be released.
    mic->heldPermission->resolve(true);
    press.wait();
    ASSERT_SOON(mic->released);
    EXPECT_FALSE(mic->recording);
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(SupportChatTest, TheFactsSheetListsWhatTravelsWithAMessage) {
    makeController();
    // A number, a null and a boolean beside a string, to show how each is written out. The lines
    // keep the order of the fields: 1.0 becomes "1" and the null value is listed, not skipped.
    auto screen = makeScreen([]() -> QCoro::Task<std::optional<OrderedJsonFields>> {
        co_return OrderedJsonFields{{QStringLiteral("platform"), QStringLiteral("linux")},
                                    {QStringLiteral("textScale"), 1.0},
                                    {QStringLiteral("city"), QJsonValue()},
                                    {QStringLiteral("signedIn"), false}};
    });
    // showMetadata ends when the sheet closes, so it is left running while the test looks at the
    // sheet.
    testing_support::Running<void> sheet(screen->showMetadata());
    QWidget* content = nullptr;
    ASSERT_SOON((content = screen->findChild<QWidget*>(QStringLiteral("supportMetadataSheet"))) != nullptr);
    QStringList lines;
    for (QLabel* l : content->findChildren<QLabel*>(QStringLiteral("supportMetadataLine"))) lines << l->text();
    EXPECT_EQ(lines, (QStringList{"platform: linux", "textScale: 1", "city: null", "signedIn: false"}));
    content->window()->setFocus();
    // Escape goes to the widget two levels above the content; the wait after it returns only if
    // that closed the sheet.
    QTest::keyClick(content->parentWidget()->parentWidget(), Qt::Key_Escape);
    sheet.wait();

    // With no facts to give, the sheet still opens but lists no lines.
    auto bare = makeScreen([]() -> QCoro::Task<std::optional<OrderedJsonFields>> { co_return std::nullopt; });
    testing_support::Running<void> empty(bare->showMetadata());
    ASSERT_SOON((content = bare->findChild<QWidget*>(QStringLiteral("supportMetadataSheet"))) != nullptr);
    EXPECT_TRUE(content->findChildren<QLabel*>(QStringLiteral("supportMetadataLine")).isEmpty());
    // Closes the chat with its sheet still open. The waiting task must end by itself, or the wait
    // below would hang.
    bare.reset();
    empty.wait();
}

// A player that notes each address and answers when the test resolves `held`, so the time between
// a tap and the video's opening can be examined.
class HeldVideoPlayer : public SupportVideoPlayer {
public:
    QList<QUrl> asked;
    std::shared_ptr<AudioDeferred<SupportVideoPlayOutcome>> held;
    QCoro::Task<SupportVideoPlayOutcome> play(QUrl url, QString) override {
        asked << url;
        held = AudioDeferred<SupportVideoPlayOutcome>::create();
        // A copy for this call, because the next play replaces `held` while this one may still be
        // waiting.
        auto waiting = held;
        co_return co_await waiting->wait();
    }
};

TEST(SupportVideoBubbleTest, ATapOpensOnceAndAFailureOffersAnotherTry) {
    SupportAttachment a;
    a.id = QStringLiteral("v1");
    a.kind = SupportFileKind::video;
    a.size = 1'048'576;
    // Milliseconds: 125'000 is 2:05 in the caption.
    a.duration = 125'000;
    auto player = std::make_shared<HeldVideoPlayer>();
    int urlAsks = 0;
    SupportVideoBubble bubble(
        a, SupportStyle{},
        [&urlAsks]() -> QCoro::Task<QUrl> {
            ++urlAsks;
            co_return QUrl(QStringLiteral("https://f.example.org/v1"));
        },
        []() -> QCoro::Task<QUrl> { co_return QUrl(); }, player);
    bubble.setAvailableWidth(600);
    // Given 600 pixels, the bubble still keeps to 220 by 124.
    EXPECT_EQ(bubble.size(), QSize(220, 124));
    EXPECT_EQ(bubble.caption(), QStringLiteral("2:05 · 1.0 MB"));
    EXPECT_EQ(bubble.accessibleName(), QStringLiteral("فيديو مدته 2:05، اضغط للتشغيل"));
    bubble.show();

    QTest::mouseClick(&bubble, Qt::LeftButton);
    ASSERT_SOON_EQ(player->asked.size(), 1);
    EXPECT_EQ(bubble.phase(), SupportVideoBubble::Phase::opening);
    // The opening arc turns while the video is on its way.
    const QImage opening = bubble.grab().toImage();
    kept_renders::keep(opening, QStringLiteral("support_chat"), QStringLiteral("video_opening"));
    // Time for the arc to move on; the second grab must differ from the first.
    QTest::qWait(120);
    EXPECT_NE(bubble.grab().toImage(), opening);
    QTest::mouseClick(&bubble, Qt::LeftButton);
    // Handles events already posted, so a second play wrongly started by the tap would show in the
    // counts.
    QTest::qWait(0);
    EXPECT_EQ(player->asked.size(), 1);
    EXPECT_EQ(urlAsks, 1);

    player->held->resolve(SupportVideoPlayOutcome::failed);
    ASSERT_SOON_EQ(bubble.phase(), SupportVideoBubble::Phase::failed);
    EXPECT_TRUE(bubble.retryPill()->isVisible());
    QTest::mouseClick(&bubble, Qt::LeftButton);  // only the pill plays again
    QTest::qWait(0);
    EXPECT_EQ(player->asked.size(), 1);
    bubble.retryPill()->trigger();
    // The retry calls the player again, which also gives `held` a new answer to resolve.
    ASSERT_SOON_EQ(player->asked.size(), 2);
    player->held->resolve(SupportVideoPlayOutcome::played);
    ASSERT_SOON_EQ(bubble.phase(), SupportVideoBubble::Phase::idle);
    EXPECT_FALSE(bubble.retryPill()->isVisible());
    const QImage idle = bubble.grab().toImage();
    // The opposite of the check made while opening: once idle, nothing moves any more and two
    // grabs are equal.
    QTest::qWait(120);
    EXPECT_EQ(bubble.grab().toImage(), idle);
}

}  // namespace
