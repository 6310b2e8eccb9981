/*
 * Holds down the rules by which server notices are read, compared, chosen and sized. Most tests
 * walk a table of cases and stream the row's text into the failure message, so a failing row names
 * itself. The rule functions take the time, the seen state and the counters as arguments, which is
 * why fixed dates and plain lambdas suffice and no server or stored preference is needed. The
 * sizing test alone creates a widget, so a QApplication has to exist before it runs.
 */
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/server_notice_models.h"
#include "features/app_notices/update_notice.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that does not parse gives an empty object instead of an error, so a mistyped literal in a
// case that expects a throw would still pass, on the missing id.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(NoticeVersion, SplitsVersionAndBuild) {
    struct Case {
        const char* text;
        const char* version;
        std::optional<qint64> build;
    };
    // An unreadable build must not cost the version: "1.4.0+x" still yields "1.4.0". The empty
    // text is valid input too and gives an empty version without a build.
    for (const Case& c :
         {Case{"1.4.0+27", "1.4.0", 27}, Case{" 1.4.0 ", "1.4.0", std::nullopt}, Case{"1.4.0+x", "1.4.0", std::nullopt},
          Case{"1.4.0+3+9", "1.4.0", 3}, Case{"", "", std::nullopt}}) {
        const NoticeVersion split = splitNoticeVersion(QString::fromLatin1(c.text));
        EXPECT_EQ(split.version, QString::fromLatin1(c.version)) << c.text;
        EXPECT_EQ(split.build, c.build) << c.text;
    }
}

TEST(UpdateAnnouncement, ReadsTheServerAnswer) {
    // The types are mixed on purpose: the number 2.5 has to become the text "2.5", the text "41"
    // the number 41, and the bare 3 among the items is skipped, which leaves two of three.
    const UpdateAnnouncement a = UpdateAnnouncement::fromJson(object(
        R"({"id":"u7","latest":{"version":2.5,"build":"41"},"required":"true","store_url":"  https://s/x ",
            "title":"  T  ","items":[{"title":"one"},3,{"title":"two"}]})"));
    EXPECT_EQ(a.id, QStringLiteral("u7"));
    EXPECT_EQ(a.version, QStringLiteral("2.5"));
    EXPECT_EQ(a.build, std::optional<qint64>(41));
    EXPECT_FALSE(a.required) << "only the JSON value true";
    EXPECT_EQ(a.storeUrl, std::optional<QString>(QStringLiteral("https://s/x")));
    EXPECT_EQ(a.title, QStringLiteral("  T  ")) << "taken unchanged";
    EXPECT_EQ(a.body, QString());
    ASSERT_EQ(a.items.size(), 2);
    EXPECT_EQ(a.items.at(1).title, QStringLiteral("two"));

    // A fractional build is cut, not rounded (12.9 gives 12), and a store address of blanks alone
    // counts as none.
    const UpdateAnnouncement b =
        UpdateAnnouncement::fromJson(object(R"({"id":"u8","latest":{"build":12.9},"store_url":"  "})"));
    EXPECT_EQ(b.version, QString());
    EXPECT_EQ(b.build, std::optional<qint64>(12));
    EXPECT_FALSE(b.storeUrl);

    // The first two lack a usable id. The other two have one and fail on the type of a field, so a
    // wrong type is an error here even where the field itself may be missing.
    for (const char* bad :
         {R"({"latest":{}})", R"({"id":""})", R"({"id":"u","title":5})", R"({"id":"u","items":{"a":1}})"}) {
        EXPECT_THROW(UpdateAnnouncement::fromJson(object(bad)), NoticeFormatError) << bad;
    }
    // Caught by hand because EXPECT_THROW gives no access to the exception's message.
    try {
        UpdateAnnouncement::fromJson(object("{}"));
    } catch (const NoticeFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("app update without an id"));
    }
}

TEST(UpdateAnnouncement, NewerByBuildElseByVersion) {
    struct Case {
        const char* version;
        std::optional<qint64> build;
        const char* installed;
        std::optional<qint64> installedBuild;
        bool newer;
    };
    // Two known builds decide alone: 10 against 9 is newer although 1.0.0 is below 9.0.0. Without
    // an announced build the versions count, so 1.5.0 beats 1.4.9 whatever the installed build 99
    // says. An announcement with neither version nor build counts as newer.
    for (const Case& c :
         {Case{"1.0.0", 10, "9.0.0", 9, true}, Case{"9.0.0", 9, "1.0.0", 9, false},
          Case{"1.5.0", std::nullopt, "1.4.9", 99, true}, Case{"1.4.0", std::nullopt, "1.4.0", 1, false},
          Case{"", std::nullopt, "3.0.0", 1, true}, Case{"2.0.0", 5, "1.0.0", std::nullopt, true}}) {
        UpdateAnnouncement a;
        a.id = QStringLiteral("x");
        a.version = QString::fromLatin1(c.version);
        a.build = c.build;
        EXPECT_EQ(a.isNewerThan(QString::fromLatin1(c.installed), c.installedBuild), c.newer)
            << c.version << " vs " << c.installed;
    }
}

TEST(UpdateNotice, DueRules) {
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    UpdateAnnouncement a;
    a.id = QStringLiteral("u");
    a.version = QStringLiteral("2.0.0");
    const auto hoursAgo = [&](int h) { return std::optional<QDateTime>(now.addSecs(-3600LL * h)); };
    struct Case {
        const char* what;
        bool required, asked, seen;
        int count;
        std::optional<QDateTime> snoozed;
        const char* installed;
        bool due;
    };
    // The rows follow the order of the checks in shouldShow. "Not newer" wins even over required
    // and asked. The unseen row carries a count of 7 and a fresh snooze to show that both are
    // ignored for an unseen id. The 71 and 72 hour rows hold the limit from both sides: at exactly
    // 72 hours the notice is due again.
    const Case cases[] = {
        {"not newer", true, true, false, 0, std::nullopt, "2.0.0", false},
        {"never seen", false, false, false, 7, hoursAgo(1), "1.0.0", true},
        {"snoozed 71 h", false, false, true, 1, hoursAgo(71), "1.0.0", false},
        {"snoozed 72 h", false, false, true, 1, hoursAgo(72), "1.0.0", true},
        {"third show done", false, false, true, 3, hoursAgo(500), "1.0.0", false},
        {"asked by a push", false, true, true, 3, hoursAgo(1), "1.0.0", true},
        {"required", true, false, true, 9, hoursAgo(1), "1.0.0", true},
    };
    for (const Case& c : cases) {
        a.required = c.required;
        // Neither side has a build here, so 2.0.0 is compared with the installed version text
        // alone.
        EXPECT_EQ(UpdateNotice::shouldShow(a, c.asked, std::nullopt, QString::fromLatin1(c.installed), now, c.seen,
                                           c.count, c.snoozed),
                  c.due)
            << c.what;
    }
}

TEST(UpdateNotice, StoreAddressesKeepOnlyStoreSchemes) {
    UpdateAnnouncement a;
    // A refused scheme drops that one address and leaves the fallback in the list.
    a.storeUrl = QStringLiteral("javascript:alert(1)");
    EXPECT_EQ(UpdateNotice::storeCandidates(a, QStringLiteral("https://maker.example/app")),
              QList<QUrl>{QUrl(QStringLiteral("https://maker.example/app"))});
    // The fallback passes the same filter as the server's address, so only the first of the two
    // remains.
    a.storeUrl = QStringLiteral("ms-windows-store://pdp/?productid=X");
    EXPECT_EQ(UpdateNotice::storeCandidates(a, QStringLiteral("file:///etc/passwd")).size(), 1);
    a.storeUrl = QStringLiteral("http://plain.example/");
    EXPECT_TRUE(UpdateNotice::storeCandidates(a, QString()).isEmpty());
}

TEST(BroadcastMessage, ReadsElementsAndButtons) {
    // Seven elements go in and a, b, c and f come out. A fault in the button, such as the http
    // address of b or the blank label of f, costs only the button; a fault in the message's own
    // fields costs the whole element.
    const QList<BroadcastMessage> list = parseBroadcasts(QByteArray(R"({"broadcasts":[
        {"id":"a","title":" Hello ","body":" text ","icon":"star","expires_at":1767225600000,
         "button":{"label":" Go ","kind":"url","url":"https://maker.example/x"}},
        {"id":"b","title":"B","button":{"label":"Open","kind":"url","url":"http://maker.example/x"}},
        {"id":"c","title":"C","button":{"label":"Open","kind":"route","route":" support "}},
        {"id":"d","title":"   "},
        {"id":"e","title":"E","body":7},
        "junk",
        {"id":"f","title":"F","button":{"label":"  ","kind":"route","route":"support"}}
    ]})"));
    ASSERT_EQ(list.size(), 4) << "the blank title, the bad body and the non-object are skipped";
    EXPECT_EQ(list.at(0).title, QStringLiteral("Hello"));
    EXPECT_EQ(list.at(0).body, QStringLiteral("text"));
    EXPECT_EQ(list.at(0).icon, std::optional<QString>(QStringLiteral("star")));
    // The number is read as milliseconds since the epoch. QDateTime compares instants, so the time
    // zone of the machine does not matter.
    EXPECT_EQ(list.at(0).expiresAt, std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(1767225600000)));
    ASSERT_TRUE(list.at(0).button);
    EXPECT_EQ(list.at(0).button->label, QStringLiteral("Go"));
    EXPECT_EQ(list.at(0).button->url, std::optional<QUrl>(QUrl(QStringLiteral("https://maker.example/x"))));
    EXPECT_FALSE(list.at(1).button) << "a plain http address gives no button";
    ASSERT_TRUE(list.at(2).button);
    EXPECT_EQ(list.at(2).button->route, std::optional<QString>(QStringLiteral(" support "))) << "untrimmed";
    EXPECT_EQ(list.at(3).id, QStringLiteral("f"));
    EXPECT_FALSE(list.at(3).button);

    // Unlike UpdateAnnouncement::fromJson, a body of the wrong shape is no error here: broken
    // text, a bare array and a "broadcasts" object each give an empty list.
    for (const char* bad : {"not json", "[]", R"({"broadcasts":{}})"}) EXPECT_TRUE(parseBroadcasts(bad).isEmpty());
}

TEST(BroadcastNotice, PicksThePushedOneOrTheFirstUnseen) {
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
    auto message = [](const char* id, std::optional<QDateTime> expires = std::nullopt) {
        BroadcastMessage m;
        m.id = QString::fromLatin1(id);
        m.title = m.id;
        m.expiresAt = expires;
        return m;
    };
    // "old" expires exactly at now, which already counts as expired, because expired() asks
    // whether now is still before that moment.
    const QList<BroadcastMessage> list{message("old", now), message("seen"), message("a"), message("b")};
    const auto seen = [](const QString& id) { return id == QLatin1String("seen"); };
    struct Case {
        std::optional<QString> pushed;
        std::optional<QString> picked;
    };
    // A push brings back a message that was already seen, but not an expired one. "old" and
    // "missing" both fall through to the ordinary choice, which gives "a" and not "b" because the
    // server's order holds.
    for (const Case& c :
         {Case{std::nullopt, QStringLiteral("a")}, Case{QStringLiteral("seen"), QStringLiteral("seen")},
          Case{QStringLiteral("old"), QStringLiteral("a")}, Case{QStringLiteral("missing"), QStringLiteral("a")}}) {
        const std::optional<BroadcastMessage> picked = pickBroadcast(c.pushed, list, now, seen);
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->id, *c.picked) << c.pushed.value_or(QStringLiteral("none")).toStdString();
    }
    EXPECT_FALSE(pickBroadcast(std::nullopt, {message("old", now), message("seen")}, now, seen));
}

TEST(NoticeSheetSizes, FollowTheWindowHeight) {
    // The window is never shown; resize alone sets the height that the sizes are divided by.
    QWidget window;
    window.resize(800, 1000);
    EXPECT_DOUBLE_EQ(UpdateNotice::plainSize(&window, false), 0.4);
    EXPECT_DOUBLE_EQ(UpdateNotice::plainSize(&window, true), 0.4) << "372 / 1000 is raised to the least";
    window.resize(800, 800);
    EXPECT_DOUBLE_EQ(UpdateNotice::plainSize(&window, false), 0.5);
    // 372 / 800 = 0.465 lies within the limits, so here the quotient itself comes out.
    EXPECT_DOUBLE_EQ(UpdateNotice::plainSize(&window, true), 372.0 / 800);
    EXPECT_DOUBLE_EQ(FeedbackPrompt::sheetSize(&window), 0.6);

    // The body is empty and still counts as one line. 310 / 800 = 0.3875, which is raised to 0.4.
    BroadcastMessage m;
    m.title = QStringLiteral("T");
    // 1 title line, 1 body line, no button: 38 + 122 + 16 + 26 + 30 + 54 + 24 = 310, under the least.
    EXPECT_DOUBLE_EQ(BroadcastNotice::sheetSize(&window, m, false), 0.4);
    // Only the lines and buttons multiply: 4 x 38 = 152 for the title, 4 x 26 = 104 for the body
    // and 2 x 54 = 108 with the button. The other terms stay as above.
    m.title = QString(400, u'x');
    m.body = QStringLiteral("a\nb\nc\nd");
    // 4 title lines at most, 4 body lines: 152 + 122 + 16 + 104 + 30 + 108 + 24 = 556.
    EXPECT_DOUBLE_EQ(BroadcastNotice::sheetSize(&window, m, true), 556.0 / 800);
    // However long the body is, the sheet stops at 0.9 of the window, 720 of 800 pixels here.
    m.body = QString(20000, u'y');
    EXPECT_DOUBLE_EQ(BroadcastNotice::sheetSize(&window, m, true), 0.9);
}

}  // namespace
