/*
 * Starts the whole program with seeded preferences and checks which launch notice opens, what it
 * shows and what its buttons leave behind. A local HTTP server, where a test has one, is declared
 * before the program so that it outlives it, and its address goes into the support host
 * preference. The tests draw the first frame and reach home before they look for a sheet. Shared
 * templates find a sheet by type, wait until it rests and take it through languages and themes.
 * The feedback tests also wait for the server notices to let go before they call goodMoment().
 */
#include "app/test_support/assembled_app.h"

#include "app/app_notices.h"
#include "ui/notices/notice_sheets.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/feedback_sheet.h"
#include "features/app_notices/server_notice_sheets.h"
#include "features/app_notices/update_notice.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/whats_new/whats_new_sheet.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"
#include "features/support/support_screen.h"
#include "testing/local_http_server.h"
#include "testing/url_recorder.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/base/platform_key.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

constexpr const char* kShots = "i61";

// Searches the window's widget tree anew on each call and passes over hidden sheets, sheets
// without a route and sheets already on their way out. Null means none is open now. The result is
// a snapshot, so callers look it up again after a change of language or theme.
template <typename Sheet>
Sheet* openSheet(const AssembledApp& app) {
    for (auto* sheet : app.window().findChildren<Sheet*>()) {
        SheetRoute* route = SheetRoute::of(sheet);
        if (sheet->isVisible() && route && !route->isClosing()) return sheet;
    }
    return nullptr;
}

// A sheet is at rest when its route is fully open, the route's motion has stopped and each row has
// finished rising. Renders and geometry checks wait for this, since a rectangle measured midway
// would be wrong.
template <typename Sheet>
bool settled(const AssembledApp& app) {
    Sheet* sheet = openSheet<Sheet>(app);
    if (!sheet) return false;
    SheetRoute* route = SheetRoute::of(sheet);
    if (route->progress() < 1 || route->motion().isAnimating()) return false;
    for (const WhatsNewRise* row : sheet->rows())
        if (row->progress() < 1) return false;
    return true;
}

// Stricter than openSheet() giving null: a route of whatever sheet type counts, even while
// closing, until its object has left the widget tree.
bool noSheet(const AssembledApp& app) { return app.window().findChildren<SheetRoute*>().isEmpty(); }

// The sheets name their main text differently (body() or text()), and these overloads let one
// template serve them. A further sheet type needs its overload here, ahead of the templates that
// call it.
QLabel* bodyOf(const UpdateSheet* sheet) { return sheet->body(); }
QLabel* bodyOf(const BroadcastSheet* sheet) { return sheet->body(); }
QLabel* bodyOf(const FeedbackSheet* sheet) { return sheet->text(); }

// The body text is whole on screen: inside the list's viewport, the viewport
// inside the open sheet on the window, and clear of every button.
template <typename Sheet>
void expectBodyInSight(const AssembledApp& app, Sheet* sheet) {
    const QLabel* body = bodyOf(sheet);
    ASSERT_NE(body, nullptr);
    const QWidget* window = &app.window();
    // Label, viewport and buttons have different parents, so their rectangles can be compared only
    // after mapping to window coordinates.
    const auto onWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    const QRect text = onWindow(body);
    const QRect viewport = onWindow(sheet->list()->viewport());
    // The open box is given in the route's own coordinates, hence the shift by the route's place
    // in the window.
    const QRect box =
        SheetRoute::of(sheet)->openBoxGeometry().translated(SheetRoute::of(sheet)->mapTo(window, QPoint(0, 0)));
    EXPECT_TRUE(body->isVisible());
    // A squeezed label keeps its width but loses lines: if the text wraps to 60 pixels at this
    // width and the label is 40 high, this fails although the label is visible.
    EXPECT_GE(text.height(), body->heightForWidth(text.width())) << "the text has the height its lines need";
    EXPECT_TRUE(viewport.contains(text)) << "text " << text.top() << ".." << text.bottom() << ", viewport "
                                         << viewport.top() << ".." << viewport.bottom();
    EXPECT_TRUE(box.contains(viewport)) << "list " << viewport.bottom() << ", sheet " << box.bottom();
    EXPECT_TRUE(window->rect().contains(box));
    // The template keyword is needed because the type of `sheet` depends on the template
    // parameter.
    for (const QAbstractButton* button : sheet->template findChildren<QAbstractButton*>()) {
        // A hidden button still has a geometry, which may lie over the text without covering
        // anything.
        if (!button->isVisible()) continue;
        EXPECT_FALSE(onWindow(button).intersects(text)) << button->objectName().toStdString();
    }
}

// The sheet in each language and theme, kept as renders.
template <typename Sheet>
void shootEveryLook(AssembledApp& app, const QString& name) {
    struct Look {
        const char* theme;
        bool english;
    };
    // Neighbouring looks differ in one setting only: the theme, then the language, then the theme
    // again.
    for (const Look look : {Look{"light", false}, Look{"dark", false}, Look{"dark", true}, Look{"light", true}}) {
        // Switches only on a difference. With Arabic active, an Arabic look compares false with
        // false and leaves the language alone; an English look compares true with false and
        // switches.
        if (look.english != !AppLanguage::isArabic())
            app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        app.chooseTheme(QString::fromLatin1(look.theme));
        ASSERT_TRUE(app.waitFor([&] { return settled<Sheet>(app); }, 10000)) << look.theme;
        const bool dark = QString::fromLatin1(look.theme) == QLatin1String("dark");
        // Lightness runs from 0 to 255, so the middle separates a dark window colour from a light
        // one.
        EXPECT_EQ(openSheet<Sheet>(app)->palette().color(QPalette::Window).lightness() < 128, dark);
        EXPECT_EQ(openSheet<Sheet>(app)->layoutDirection(), Qt::RightToLeft) << "Arabic sheets in either language";
        expectBodyInSight(app, openSheet<Sheet>(app));
        // The parts join to names such as update_ar_light or update_en_dark.
        app.keep(QString::fromLatin1(kShots), name + QLatin1Char('_') + (look.english ? "en_" : "ar_") + look.theme);
    }
    // The last look is English, so the caller's test is put back to Arabic and light before it
    // goes on.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

// Gives entries such as "GET /sync/v1/broadcasts" for failure messages, showing which requests had
// arrived when a wait ran out.
QStringList pathsOf(const LocalHttpServer& server) {
    QStringList paths;
    for (const LocalHttpRequest& r : server.requests()) paths << QString::fromLatin1(r.method) + u' ' + r.path;
    return paths;
}

// A user of a month and twelve days of use, whose support server (when
// there is one) answers nothing the notices want: the feedback prompt is due.
AssembledApp::Options settledUser(const LocalHttpServer* server) {
    // The time and address are worked out here and captured by value, so the preferences callback
    // does not hold on to the server pointer.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString url = server ? server->url(QString()).toString() : QString();
    return {.preferences = [url, now](Preferences& prefs) {
        // With a null server the host preference stays unset, which leaves the program without
        // support.
        if (!url.isEmpty()) prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), url);
        // Thirty days are 2,592,000,000 milliseconds, more than a 32-bit int holds; the LL suffix
        // makes the whole product 64-bit.
        prefs.setInt(QString::fromLatin1(FeedbackPrompt::kFirstOpenKey), now - 30LL * 24 * 3600 * 1000);
        prefs.setInt(QString::fromLatin1(FeedbackPrompt::kDaysUsedKey), 12);
    }};
}

// The reduced-motion switch is static, so TearDown clears it again; otherwise it would carry over
// into later tests of the same process.
class NoticesInTheProgram : public ::testing::Test {
protected:
    void SetUp() override { WhatsNewSheet::setReducedMotionForTesting(true); }
    void TearDown() override { WhatsNewSheet::setReducedMotionForTesting(std::nullopt); }
};

// A returning user whose server announces a newer version: after the home
// page is up the update sheet opens, the installation registers itself,
// and "later" closes the sheet and starts the snooze.
TEST_F(NoticesInTheProgram, TheUpdateSheetAppearsOnceDue) {
    LocalHttpServer server;
    // The announced version and build lie far above the running ones, so the update counts as
    // newer as the program's own version grows.
    server.on(QStringLiteral("/sync/v1/app-updates"), 200,
              QStringLiteral(R"({"id":"rel-99","latest":{"version":"99.0.0","build":99999},"title":"نسخة أسرع",
                   "body":"تحسينات في الأداء وإصلاحات.","items":[{"icon":"bolt","title":"فتح أسرع للمصحف",
                   "body":"تظهر الصفحات فور فتحها."}]})")
                  .toUtf8(),
              {{"ETag", "\"e1\""}});
    server.on(QStringLiteral("/sync/v1/devices"), 200, "{}");
    server.on(QStringLiteral("/sync/v1/broadcasts"), 204, {});
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([&] { return openSheet<UpdateSheet>(app) != nullptr; }, 15000))
        << pathsOf(server).join(u',').toStdString();
    UpdateSheet* sheet = openSheet<UpdateSheet>(app);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("نسخة أسرع"));
    EXPECT_TRUE(sheet->version()->text().startsWith(QStringLiteral("الإصدار ")));
    ASSERT_NE(sheet->laterButton(), nullptr);
    EXPECT_EQ(NoticeSheets::openCount().value(), 1);
    // The count is already stored while the sheet is open, not when it is answered.
    EXPECT_EQ(prefs::readInt(app.scope.prefs, QString::fromLatin1(UpdateNotice::kShownCountKey)),
              std::optional<qint64>(1));
    // Registration runs at its own pace beside the sheet. Waiting for its stored key also makes
    // sure its request is among those checked below.
    EXPECT_TRUE(
        app.waitFor([&] { return app.scope.prefs.contains(QString::fromLatin1(UpdateNotice::kDeviceSentKey)); }, 5000))
        << "the installation registered itself: " << pathsOf(server).join(u',').toStdString();
    // The update query, the broadcast query and the registration all name the
    // system this build runs on.
    int named = 0;
    // The registration carries the platform in its JSON body, the other requests in their query
    // string. A request that names none yields an empty string and fails.
    for (const LocalHttpRequest& r : server.requests()) {
        const QString sent =
            r.path == QStringLiteral("/sync/v1/devices")
                ? QJsonDocument::fromJson(r.body).object().value(QStringLiteral("platform")).toString()
                : QUrlQuery(QUrl(QString::fromLatin1(r.target)).query()).queryItemValue(QStringLiteral("platform"));
        EXPECT_EQ(sent, platformKey()) << r.path.toStdString();
        ++named;
    }
    // Keeps the loop from passing on an empty list. The update query and the registration have
    // surely arrived by now; the broadcast query may not have, so three are not demanded.
    EXPECT_GE(named, 2);

    shootEveryLook<UpdateSheet>(app, QStringLiteral("update"));

    // Looked up again, because the language and theme have changed since `sheet` was found.
    QTest::mouseClick(openSheet<UpdateSheet>(app)->laterButton(), Qt::LeftButton);
    ASSERT_TRUE(app.waitFor([&] { return noSheet(app); }, 5000)) << "later closes the sheet";
    EXPECT_EQ(NoticeSheets::openCount().value(), 0);
    EXPECT_TRUE(app.waitFor([&] { return app.home()->promptsDone(); }, 5000));
    // Still false after the sheet has closed: an update that was shown holds the feedback prompt
    // back for the rest of the launch.
    EXPECT_FALSE(FeedbackPrompt::defaultOthersClear()) << "the update took this launch";
}

// A broadcast with a web button: the sheet opens when no other notice took
// the launch, and its button hands the address to the desktop.
TEST_F(NoticesInTheProgram, TheBroadcastSheetOpensItsAddress) {
    LocalHttpServer server;
    // An empty answer leaves the update notice nothing to show, so the broadcast can have the
    // launch.
    server.on(QStringLiteral("/sync/v1/app-updates"), 204, {});
    server.on(QStringLiteral("/sync/v1/devices"), 200, "{}");
    server.on(QStringLiteral("/sync/v1/broadcasts"), 200,
              QStringLiteral(R"({"broadcasts":[{"id":"ramadan","title":"رمضان كريم","icon":"moon",
                   "body":"أضفنا أدعية رمضان وجدول الإمساك لمدينتك.",
                   "button":{"label":"اقرأ المزيد","kind":"url","url":"https://maker.example/ramadan"}}]})")
                  .toUtf8());
    UrlRecorder recorder;
    // Qt calls the recorder's "show" slot by name instead of opening a browser. The recorder must
    // live as long as it is registered, so the handler is removed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
    AssembledApp app({.preferences = [&server](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(AppSupport::kHostPreference), server.url(QString()).toString());
    }});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([&] { return openSheet<BroadcastSheet>(app) != nullptr; }, 15000));
    BroadcastSheet* sheet = openSheet<BroadcastSheet>(app);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("رمضان كريم"));
    EXPECT_NE(sheet->iconTile(), nullptr);
    ASSERT_NE(sheet->closeButton(), nullptr);
    // The key ends in the broadcast's id from the server's answer, and is set on opening, before a
    // button is pressed.
    EXPECT_EQ(prefs::readBool(app.scope.prefs, QStringLiteral("broadcast_seen_ramadan")), std::optional<bool>(true));

    shootEveryLook<BroadcastSheet>(app, QStringLiteral("broadcast"));

    // From the keyboard: the primary button takes the focus, Space presses it.
    QAbstractButton* primary = openSheet<BroadcastSheet>(app)->primary();
    primary->setFocus(Qt::TabFocusReason);
    QTest::keyClick(primary, Qt::Key_Space);
    ASSERT_TRUE(app.waitFor([&] { return noSheet(app); }, 5000));
    // Comparing the whole list also proves that the address was opened once and nothing else was.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://maker.example/ramadan"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// A settled user at a good moment: the prompt asks, and "I have a note"
// opens the support chat with the note begun.
TEST_F(NoticesInTheProgram, TheFeedbackPromptLeadsToASupportDraft) {
    LocalHttpServer server;  // answers nothing the notices want: 404
    AssembledApp app(settledUser(&server));
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([] { return AppNotices::feedback().watching(); }, 8000)) << "armed at start";
    // The seed was twelve days of use; this launch adds today, which makes thirteen.
    EXPECT_EQ(prefs::readInt(app.scope.prefs, QString::fromLatin1(FeedbackPrompt::kDaysUsedKey)),
              std::optional<qint64>(13));
    ASSERT_TRUE(app.waitFor([] { return FeedbackPrompt::defaultOthersClear(); }, 10000))
        << "the server notices found nothing and let go";

    // Holds the running question while the sheet is up. It finishes only with the user's answer,
    // so the wait for it comes after the click.
    testing_support::Running<bool> asking(AppNotices::feedback().goodMoment());
    ASSERT_TRUE(app.waitFor([&] { return openSheet<FeedbackSheet>(app) != nullptr; }, 15000));
    EXPECT_TRUE(FeedbackPrompt::launchShown());

    shootEveryLook<FeedbackSheet>(app, QStringLiteral("feedback"));

    auto* note = openSheet<FeedbackSheet>(app)->findChild<QAbstractButton*>(QStringLiteral("feedbackNote"));
    ASSERT_NE(note, nullptr);
    QTest::mouseClick(note, Qt::LeftButton);
    EXPECT_TRUE(asking.wait(10000));
    ASSERT_TRUE(app.waitFor([&] { return app.router().currentPath() == QLatin1String("/support"); }, 5000));
    auto* chat = app.router().currentPage()->findChild<SupportScreen*>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->editor()->toPlainText(), QStringLiteral("ملاحظتي على التطبيق:\n"));
    EXPECT_EQ(prefs::readString(app.scope.prefs, QString::fromLatin1(FeedbackPrompt::kOutcomeKey)),
              std::optional<QString>(QStringLiteral("note")));
    // The chat screen took the draft when it filled its composer, so a second take finds nothing.
    EXPECT_FALSE(AppSupport::controller()->takeComposeDraft()) << "the draft is handed over once";
}

// A program with no support server asks the question without the answer
// that would open the chat.
TEST_F(NoticesInTheProgram, WithoutASupportServerTheFeedbackSheetOffersNoNote) {
    AssembledApp app(settledUser(nullptr));
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    // The rest of the test means something only if the missing host preference really leaves
    // support unavailable.
    ASSERT_FALSE(AppSupport::available());
    ASSERT_TRUE(app.waitFor([] { return FeedbackPrompt::defaultOthersClear(); }, 10000));
    testing_support::Running<bool> asking(AppNotices::feedback().goodMoment());
    // Waits for rest rather than mere opening, since a render is kept right after.
    ASSERT_TRUE(app.waitFor([&] { return settled<FeedbackSheet>(app); }, 15000));
    FeedbackSheet* sheet = openSheet<FeedbackSheet>(app);
    EXPECT_EQ(sheet->findChild<QAbstractButton*>(QStringLiteral("feedbackNote")), nullptr);
    EXPECT_EQ(sheet->buttons().size(), 3);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("feedback_no_support"));
    // An answer is needed to end the question's task before the test leaves.
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("feedbackLater")), Qt::LeftButton);
    EXPECT_TRUE(asking.wait(10000));
}

// A recitation that plays when the good moment comes keeps the question
// away; once it is paused the prompt asks.
TEST_F(NoticesInTheProgram, TheFeedbackPromptWaitsWhileARecitationPlays) {
    LocalHttpServer server;
    AssembledApp app(settledUser(&server));
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(app.waitFor([] { return FeedbackPrompt::defaultOthersClear(); }, 10000));

    // The playback state is set straight on the registered service, so the test needs no sound or
    // download.
    auto& audio = Registry::instance().find<QuranAudioService>();
    // Loading and buffering count as a recitation on its way. The loop ends on playing, the state
    // in which the good moment then comes.
    for (const QuranPlaybackStatus status :
         {QuranPlaybackStatus::loading, QuranPlaybackStatus::buffering, QuranPlaybackStatus::playing}) {
        QuranAudioPlaybackState state;
        state.status = status;
        audio.state().set(state);
        EXPECT_FALSE(AppNotices::feedbackQuiet()) << quranPlaybackStatusText(status).toStdString();
    }
    testing_support::Running<bool> asking(AppNotices::feedback().goodMoment());
    // That something does not happen can only be checked by letting the event loop run for a fixed
    // time in which the sheet could have opened.
    app.pump(3000);
    EXPECT_EQ(openSheet<FeedbackSheet>(app), nullptr) << "asked over a recitation";
    QuranAudioPlaybackState paused;
    paused.status = QuranPlaybackStatus::paused;
    // goodMoment() is not called again: the question already waiting must notice the pause by
    // itself.
    audio.state().set(paused);
    ASSERT_TRUE(app.waitFor([&] { return openSheet<FeedbackSheet>(app) != nullptr; }, 8000));
    QTest::mouseClick(openSheet<FeedbackSheet>(app)->findChild<QAbstractButton*>(QStringLiteral("feedbackLater")),
                      Qt::LeftButton);
    EXPECT_TRUE(asking.wait(10000));
}

}  // namespace
