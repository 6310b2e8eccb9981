#include "features/crash_reporter/crash_report.h"
#include "features/crash_reporter/crash_text.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

QString frames(int count, const QString& body = QStringLiteral("work (package:sabelune/f.cpp:10:2)")) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QStringLiteral("#%1      ").arg(i) + body;
    return lines.join(QLatin1Char('\n'));
}

TEST(CrashTextTest, FnvHexHashesUtf8WithTwoBases) {
    EXPECT_EQ(fnvHex(QStringLiteral("abc")), QStringLiteral("1a47e90bb9de7311"));
    EXPECT_EQ(fnvHex(QString()), QStringLiteral("811c9dc5050c5d1f"));
    // Non-ASCII text hashes its UTF-8 bytes, not its UTF-16 units.
    EXPECT_NE(fnvHex(QStringLiteral("\u00e9")), fnvHex(QStringLiteral("\u00c3\u00a9")));
    EXPECT_EQ(fnvHex(QStringLiteral("\u00e9")).size(), 16);
}

TEST(CrashTextTest, ScrubReplacesEachKindOfPersonalData) {
    struct Case {
        QString in;
        QString out;
    };
    const QString jwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl");
    for (const Case& c : {
             Case{QStringLiteral("write ali.b+x@example.co.uk failed"), QStringLiteral("write <email> failed")},
             Case{QStringLiteral("title \u0633\u0648\u0631\u0629 \u200F\u0627\u0644\u0641\u0627\u062A\u062D\u0629 end"),
                  QStringLiteral("title <ar> end")},
             Case{QStringLiteral("bearer ") + jwt + QStringLiteral(" done"), QStringLiteral("bearer <token> done")},
             Case{QStringLiteral("GET https://api.example.org/v1/x?token=abc&u=2 failed"),
                  QStringLiteral("GET https://api.example.org/v1/x?\u2026 failed")},
             Case{QStringLiteral("open file:///tmp/a#frag"), QStringLiteral("open file:///tmp/a?\u2026")},
             Case{QStringLiteral("no /home/salim/notes.json"), QStringLiteral("no /home/<user>/notes.json")},
             Case{QStringLiteral("no C:\\Users\\Salim\\AppData"), QStringLiteral("no C:\\Users\\<user>\\AppData")},
             Case{QStringLiteral("/Users/amal/x"), QStringLiteral("/Users/<user>/x")},
             Case{QStringLiteral("id 123e4567-e89b-12d3-a456-426614174000."), QStringLiteral("id <id>.")},
             Case{QStringLiteral("hash 0123456789abcdef01234567 x"), QStringLiteral("hash <id> x")},
             Case{QStringLiteral("key Ab3_defghijklmnopqrstuvwxyz012345 x"), QStringLiteral("key <id> x")},
             // Letters only, no digit: not an id.
             Case{QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefgh"),
                  QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefgh")},
             Case{QStringLiteral("call +218 91-234 5678 now"), QStringLiteral("call <n> now")},
             Case{QStringLiteral("short 1234567 kept"), QStringLiteral("short 1234567 kept")},
             Case{QStringLiteral("said \"") + QString(41, QLatin1Char('w')) + QStringLiteral("\" ok"),
                  QStringLiteral("said \"<text>\" ok")},
             Case{QStringLiteral("said '") + QString(40, QLatin1Char('w')) + QStringLiteral("'"),
                  QStringLiteral("said '") + QString(40, QLatin1Char('w')) + QStringLiteral("'")},
         }) {
        EXPECT_EQ(scrubCrashText(c.in), c.out) << c.in.toStdString();
    }
}

// A home folder outside /home (whose rule would not see it), named after
// its user.
TEST(CrashTextTest, PathsUnderTheHomeFolderAreWrittenAsTilde) {
    const QByteArray previous = qgetenv("HOME");
    qputenv("HOME", "/srv/people/walid7/");
    struct Case {
        QString in;
        QString out;
    };
    for (const Case& c : {
             Case{QStringLiteral("open /srv/people/walid7/.config/x.json failed"),
                  QStringLiteral("open ~/.config/x.json failed")},
             Case{QStringLiteral("in '/srv/people/walid7'"), QStringLiteral("in '~'")},
             Case{QStringLiteral("/srv/people/walid7"), QStringLiteral("~")},
             // Another folder that only starts like it.
             Case{QStringLiteral("/srv/people/walid77/x"), QStringLiteral("/srv/people/walid77/x")},
         })
        EXPECT_EQ(scrubCrashText(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(trimCrashStack(QStringLiteral("#0 abs 0000000000001234 /srv/people/walid7/lib/libq.so\n"
                                            "#1 f (package:x//srv/people/walid7/src/a.cpp:3)")),
              QStringLiteral("#0 abs 0000000000001234 ~/lib/libq.so\n#1 f (package:x/~/src/a.cpp:3)"));
    qputenv("HOME", previous);
}

TEST(CrashTextTest, ScrubRulesRunInOrder) {
    // The address goes before the phone rule could eat its digits, and the
    // user folder keeps its prefix while the UUID beneath it is an id.
    EXPECT_EQ(scrubCrashText(QStringLiteral("mail 2189123456@mail.ly")), QStringLiteral("mail <email>"));
    EXPECT_EQ(scrubCrashText(QStringLiteral("/home/u/123e4567-e89b-12d3-a456-426614174000")),
              QStringLiteral("/home/<user>/<id>"));
}

TEST(CrashTextTest, TypeComesFromTheClassOrTheLeadingIdentifier) {
    struct Case {
        CrashError error;
        QString type;
    };
    for (const Case& c : {
             Case{{QStringLiteral("StateError"), QStringLiteral("x"), false}, QStringLiteral("StateError")},
             Case{{QStringLiteral("map<int, QString>"), {}, false}, QStringLiteral("map<int, QString>")},
             Case{{QStringLiteral("a::b*&"), {}, false}, QStringLiteral("ab")},
             Case{{QStringLiteral("::*"), {}, false}, QStringLiteral("Error")},
             Case{{QString(100, QLatin1Char('T')), {}, false}, QString(80, QLatin1Char('T'))},
             Case{{{}, QStringLiteral("RangeError: index 3"), true}, QStringLiteral("RangeError")},
             Case{{{}, QStringLiteral("_Fault (code 4)"), true}, QStringLiteral("_Fault")},
             Case{{{}, QStringLiteral("RangeError index 3"), true}, QStringLiteral("UncaughtError")},
             Case{{{}, QStringLiteral(" RangeError: x"), true}, QStringLiteral("UncaughtError")},
         }) {
        EXPECT_EQ(crashType(c.error), c.type) << c.error.typeName.toStdString() << c.error.text.toStdString();
    }
}

TEST(CrashTextTest, MessageKeepsTwoScrubbedLinesWithinThreeHundred) {
    CrashError e{QStringLiteral("E"), QStringLiteral("\n  first a@b.io \n\n second \u0628\u0627\u0628\nthird"), false};
    EXPECT_EQ(crashMessage(e), QStringLiteral("first <email> \u00B7 second <ar>"));
    e.text = QString(400, QLatin1Char('x'));
    const QString cut = crashMessage(e);
    EXPECT_EQ(cut.size(), 300);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("x\u2026")));
    e.text = QString(300, QLatin1Char('x'));
    EXPECT_EQ(crashMessage(e), e.text);
}

TEST(CrashTextTest, TrimKeepsFrameLinesWithinTheLimits) {
    const QString hundred = frames(100);
    const QStringList kept = trimCrashStack(hundred).split(QLatin1Char('\n'));
    EXPECT_EQ(kept.size(), 40);
    EXPECT_TRUE(kept.last().startsWith(QStringLiteral("#39 ")));

    const QString mixed =
        QStringLiteral("Some header\n#0   a (package:x/f.cpp:1:1)   \n  noise\n*** ***\npid: 12, tid: 13\n"
                       "build_id: 'deadbeefdeadbeefdeadbeefdeadbeef'\n#1 abs 0000123456789abcdef01234 x\n"
                       "<asynchronous suspension>\n#2 b (package:x/name=ali@example.com)");
    EXPECT_EQ(trimCrashStack(mixed),
              QStringLiteral("#0   a (package:x/f.cpp:1:1)\n*** ***\npid: 12, tid: 13\n"
                             "build_id: 'deadbeefdeadbeefdeadbeefdeadbeef'\n#1 abs 0000123456789abcdef01234 x\n"
                             "<asynchronous suspension>\n#2 b (package:x/name=<email>)"));

    const QString longLine = QStringLiteral("#0 ") + QString(497, QLatin1Char('w'));
    EXPECT_EQ(trimCrashStack(longLine).size(), 300);

    // 30 lines of 300 characters: the 28th would pass 8192 with the breaks.
    QStringList wide;
    for (int i = 0; i < 30; ++i)
        wide << (QStringLiteral("#%1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(296, QLatin1Char('w')));
    const QString trimmed = trimCrashStack(wide.join(QLatin1Char('\n')));
    EXPECT_EQ(trimmed.split(QLatin1Char('\n')).size(), 27);
    EXPECT_LE(trimmed.size() + 1, 8192);
}

TEST(CrashTextTest, FingerprintPrefersOwnFramesAndIgnoresPositions) {
    const QString ours = QStringLiteral(
        "#0 qt_thing (package:Qt6Core/libQt6Core.so.6)\n#1 Reader::open (package:sabelune/reader.cpp:10:4)");
    const QString moved = QStringLiteral(
        "#0 other_qt (package:Qt6Core/libQt6Core.so.6)\n#5   Reader::open (package:sabelune/reader.cpp:99:1)");
    EXPECT_EQ(ownFrames(ours), QStringList{QStringLiteral("Reader::open (package:sabelune/reader.cpp)")});
    EXPECT_EQ(crashFingerprint(QStringLiteral("E"), ours, QStringLiteral("m1")),
              crashFingerprint(QStringLiteral("E"), moved, QStringLiteral("m2")));
    EXPECT_NE(crashFingerprint(QStringLiteral("E"), ours, {}), crashFingerprint(QStringLiteral("F"), ours, {}));
    // Without own frames, any frame that counts decides; raw addresses never do.
    const QString foreign = QStringLiteral("#0 a (package:Qt6Core/x)\n#1 abs 0x1234 x");
    EXPECT_EQ(crashFingerprint(QStringLiteral("E"), foreign, {}), fnvHex(QStringLiteral("E\na (package:Qt6Core/x)")));
    const QString mixed = QStringLiteral("#0 a (package:Qt6Core/x)\n#1 b (package:app/y)");
    EXPECT_EQ(crashFingerprint(QStringLiteral("E"), mixed, {}),
              fnvHex(QStringLiteral("E\na (package:Qt6Core/x)\nb (package:app/y)")));
    EXPECT_EQ(crashFingerprint(QStringLiteral("E"), mixed, {}, {QStringLiteral("app")}),
              fnvHex(QStringLiteral("E\nb (package:app/y)")));
    // No stack: the message with its numbers folded.
    EXPECT_EQ(crashFingerprint(QStringLiteral("StateError"), QStringLiteral("#1 abs 0x99 y"),
                               QStringLiteral("Failed to load 2 of 17 files")),
              fnvHex(QStringLiteral("StateError\nFailed to load # of # files")));
}

TEST(CrashTextTest, SignatureHashesTheFirstEightFrames) {
    EXPECT_EQ(crashStackSignature(QStringLiteral("#0 abs 0x1 x\nheader")), QString());
    const QString nine = frames(8) + QStringLiteral("\n#8 ninth (package:sabelune/z.cpp:1:1)");
    EXPECT_EQ(crashStackSignature(nine), crashStackSignature(frames(8)));
    EXPECT_NE(crashStackSignature(frames(7)), crashStackSignature(frames(8)));
}

TEST(CrashReportTest, JsonKeepsTheKeyOrderAndReadsLeniently) {
    CrashReport report = CrashReport::from({QStringLiteral("StateError"), QStringLiteral("bad 12")},
                                           QStringLiteral("#0 f (package:sabelune/a.cpp:1:2)"),
                                           QDateTime::fromMSecsSinceEpoch(1700000000123), QStringLiteral("1.3.0+20"));
    EXPECT_EQ(
        report.toJson(),
        QByteArray(R"({"fingerprint":")") + report.fingerprint.toUtf8() +
            R"js(","type":"StateError","message":"bad 12","stack":"#0 f (package:sabelune/a.cpp:1:2)","fatal":false,"at":1700000000123,"count":1,"installed":"1.3.0+20"})js");
    EXPECT_FALSE(report.toJson(false).contains("installed"));
    const auto back = CrashReport::fromJson(QJsonDocument::fromJson(report.toJson()).object());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, report);

    struct Case {
        const char* json;
        bool valid;
        int count;
        bool fatal;
    };
    for (const Case& c : {Case{R"({"fingerprint":"f","type":"t","at":5.9})", true, 1, false},
                          Case{R"({"fingerprint":"f","type":"t","at":5,"count":77.6,"fatal":"true"})", true, 77, false},
                          Case{R"({"fingerprint":"f","type":"t","at":5,"count":0,"fatal":true})", true, 0, true},
                          Case{R"({"fingerprint":1,"type":"t","at":5})", false, 0, false},
                          Case{R"({"fingerprint":"f","at":5})", false, 0, false},
                          Case{R"({"fingerprint":"f","type":"t","at":"5"})", false, 0, false}}) {
        const auto read = CrashReport::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_EQ(read.has_value(), c.valid) << c.json;
        if (!read) continue;
        EXPECT_EQ(read->count, c.count) << c.json;
        EXPECT_EQ(read->fatal, c.fatal) << c.json;
        EXPECT_EQ(read->at.toMSecsSinceEpoch(), 5) << c.json;
        EXPECT_FALSE(read->installed) << c.json;
    }
    EXPECT_EQ(report.withCount(0).count, 1);
    EXPECT_EQ(report.withCount(51).count, 50);
    EXPECT_EQ(report.withCount(7).count, 7);
}

}  // namespace
