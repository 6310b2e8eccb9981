/*
 * Checks how a study place is written to its stored JSON text and read back, what each builder
 * puts into a place, and how question excerpts and ages are worded. Most tests run a table of
 * cases through one loop and print the case or its input on failure. The JSON tests share a fully
 * filled place and a small parser. Where the present time matters, the test sets up a FakeClock
 * before it makes a place or asks for an age.
 */
#include "core/study_marks/study_place.h"

#include "testing/fake_clock.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Every field is filled, so a case can take one thing away and compare the rest. The time ends in
// 123 milliseconds, so a round trip that kept only whole seconds would show.
StudyPlace rootPlace() {
    StudyPlace p;
    p.tool = QStringLiteral("roots");
    p.key = QStringLiteral("كتب");
    p.title = QStringLiteral("جذر «كتب»");
    p.subtitle = QStringLiteral("جذور القرآن");
    p.args = QJsonObject{{QStringLiteral("root"), QStringLiteral("كتب")}};
    p.at = QDateTime::fromMSecsSinceEpoch(1765000000123);
    p.note = QStringLiteral("للمراجعة");
    return p;
}

// QJsonDocument reads only an object or an array at the top, so the text is wrapped in an array
// and taken out again. That lets a bare text such as "qa" be tried as a value; text that does not
// parse gives an undefined value.
QJsonValue parsed(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

TEST(StudyPlaceJson, WritesKeysInOrderAndLeavesOutWhatIsEmpty) {
    struct Case {
        const char* name;
        std::function<void(StudyPlace&)> change;
        QString expected;
    };
    // The opening common to all expected texts, as no case changes the tool, key or title.
    const QString head = QStringLiteral(R"({"t":"roots","k":"كتب","ti":"جذر «كتب»")");
    // Empty and missing differ for the subtitle but not for the note: an empty subtitle is written
    // as "s":"", while an empty note is left out just like an absent one.
    const Case cases[] = {
        {"everything", [](StudyPlace&) {},
         head + QStringLiteral(R"(,"s":"جذور القرآن","a":{"root":"كتب"},"at":1765000000123,"n":"للمراجعة"})")},
        {"no subtitle", [](StudyPlace& p) { p.subtitle.reset(); },
         head + QStringLiteral(R"(,"a":{"root":"كتب"},"at":1765000000123,"n":"للمراجعة"})")},
        {"empty subtitle stays", [](StudyPlace& p) { p.subtitle = QString(); },
         head + QStringLiteral(R"(,"s":"","a":{"root":"كتب"},"at":1765000000123,"n":"للمراجعة"})")},
        {"no args", [](StudyPlace& p) { p.args = {}; },
         head + QStringLiteral(R"(,"s":"جذور القرآن","at":1765000000123,"n":"للمراجعة"})")},
        {"no note", [](StudyPlace& p) { p.note.reset(); },
         head + QStringLiteral(R"(,"s":"جذور القرآن","a":{"root":"كتب"},"at":1765000000123})")},
        {"empty note", [](StudyPlace& p) { p.note = QString(); },
         head + QStringLiteral(R"(,"s":"جذور القرآن","a":{"root":"كتب"},"at":1765000000123})")},
    };
    for (const Case& c : cases) {
        // A fresh place for each case, so that one case's change does not carry over into the
        // next.
        StudyPlace p = rootPlace();
        c.change(p);
        EXPECT_EQ(p.toJsonText(), c.expected) << c.name;
        // Reads the expected text and not the one just written, so the reader is tested by itself
        // even when the writer's check above has failed.
        const auto back = StudyPlace::fromJson(parsed(c.expected.toUtf8().constData()));
        ASSERT_TRUE(back) << c.name;
        // An empty note is not in the text and so comes back as none. The place is brought to that
        // form before the comparison; an empty subtitle needs no such step.
        if (p.note && p.note->isEmpty()) p.note.reset();
        EXPECT_EQ(*back, p) << c.name;
    }
}

TEST(StudyPlaceJson, ReadsOnlyObjectsWithTheFourRequiredMembers) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The first case is valid, and the next seven each leave out one member or give it the wrong
    // kind. A time of 5.5 fails because it is a number but not an integer. The last two are not
    // objects at all.
    const Case cases[] = {
        {R"({"t":"qa","k":"set:3","ti":"x","at":5})", true},
        {R"({"k":"set:3","ti":"x","at":5})", false},
        {R"({"t":1,"k":"set:3","ti":"x","at":5})", false},
        {R"({"t":"qa","k":3,"ti":"x","at":5})", false},
        {R"({"t":"qa","k":"set:3","at":5})", false},
        {R"({"t":"qa","k":"set:3","ti":"x","at":"5"})", false},
        {R"({"t":"qa","k":"set:3","ti":"x","at":5.5})", false},
        {R"({"t":"qa","k":"set:3","ti":"x"})", false},
        {R"(["qa"])", false},
        {R"("qa")", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StudyPlace::fromJson(parsed(c.text)).has_value(), c.valid) << c.text;

    // Optional members of the wrong kind read as absent.
    const auto p = StudyPlace::fromJson(parsed(R"({"t":"qa","k":"q:1","ti":"x","at":5,"s":7,"a":[1],"n":false})"));
    // Stops here on an empty result, since the lines below look inside it.
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->subtitle);
    EXPECT_TRUE(p->args.isEmpty());
    EXPECT_FALSE(p->note);
    EXPECT_EQ(p->id(), QStringLiteral("qa|q:1"));
}

// A given note replaces the old one, no argument drops it, and clearNote wins even over a note
// given with it.
TEST(StudyPlaceJson, CopyWithNeverKeepsTheOldNote) {
    const StudyPlace p = rootPlace();
    EXPECT_EQ(p.copyWith(QStringLiteral("جديدة")).note, QStringLiteral("جديدة"));
    EXPECT_FALSE(p.copyWith().note);
    EXPECT_FALSE(p.copyWith(QStringLiteral("x"), true).note);
    // With the old note put back the copy must equal the original, which shows that copyWith
    // touched no other field.
    StudyPlace without = p.copyWith();
    without.note = p.note;
    EXPECT_EQ(without, p);
}

TEST(StudyPlaces, BuildersDescribeEachToolsPlace) {
    // Has to stand before the table, because the builders stamp their places while the table is
    // being filled.
    FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0, 250)));
    struct Case {
        StudyPlace place;
        QString id, title, subtitle, args;
    };
    // The args are compared as text with their keys in alphabetical order, which is how
    // QJsonObject keeps them, unlike the fixed key order of toJsonText. A question's id is built
    // from the item alone ("q:301"), while its set and count go only into the args. Its title is
    // the excerpt of the question, so the tags and the doubled space are gone.
    const Case cases[] = {
        {StudyPlaces::tafsir(QStringLiteral("tabari"), QStringLiteral("جامع البيان"), 2, QStringLiteral("البقرة"), 255,
                             QStringLiteral("2:255")),
         QStringLiteral("tafsir|tabari:2:255"), QStringLiteral("جامع البيان"), QStringLiteral("البقرة · الآية 255"),
         QStringLiteral(R"({"ayah":255,"ayahId":"2:255","book":"tabari","surah":2})")},
        {StudyPlaces::browse(BrowseFeature::topics, 18, QStringLiteral("الكهف"), 10), QStringLiteral("topics|18:10"),
         QStringLiteral("الكهف · الآية 10"), QStringLiteral("موضوع الآية"),
         QStringLiteral(R"({"ayah":10,"surah":18})")},
        {StudyPlaces::root(QStringLiteral("علم")), QStringLiteral("roots|علم"), QStringLiteral("جذر «علم»"),
         QStringLiteral("جذور القرآن"), QStringLiteral(R"({"root":"علم"})")},
        {StudyPlaces::name(12, QStringLiteral("موسى")), QStringLiteral("names|12"), QStringLiteral("موسى"),
         QStringLiteral("أعلام القرآن"), QStringLiteral(R"({"id":12})")},
        {StudyPlaces::nahw(4, QStringLiteral("المبتدأ والخبر")), QStringLiteral("nahw|4"),
         QStringLiteral("المبتدأ والخبر"), QStringLiteral("قواعد النحو"), QStringLiteral(R"({"id":4})")},
        {StudyPlaces::qaSet(7, QStringLiteral("علوم القرآن"), 40), QStringLiteral("qa|set:7"),
         QStringLiteral("علوم القرآن"), QStringLiteral("القرآن سؤال وجواب"),
         QStringLiteral(R"({"count":40,"set":7,"title":"علوم القرآن"})")},
        {StudyPlaces::qaItem(7, QStringLiteral("علوم القرآن"), 40, 301, QStringLiteral("<b>ما  المكي؟</b>")),
         QStringLiteral("qa|q:301"), QStringLiteral("ما المكي؟"), QStringLiteral("سؤال وجواب · علوم القرآن"),
         QStringLiteral(R"({"count":40,"item":301,"set":7,"title":"علوم القرآن"})")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.place.id(), c.id);
        EXPECT_EQ(c.place.title, c.title) << c.id.toStdString();
        EXPECT_EQ(c.place.subtitle, c.subtitle) << c.id.toStdString();
        EXPECT_EQ(QString::fromUtf8(QJsonDocument(c.place.args).toJson(QJsonDocument::Compact)), c.args)
            << c.id.toStdString();
        EXPECT_EQ(c.place.at, clock.now()) << c.id.toStdString();
    }
}

TEST(StudyPlaces, BrowseFeatureNamesAndTitlesRoundTrip) {
    // The count is pinned, so adding or removing a feature means changing this number too.
    ASSERT_EQ(allBrowseFeatures().size(), 10);
    for (BrowseFeature f : allBrowseFeatures()) EXPECT_EQ(browseFeatureNamed(browseFeatureName(f)), f);
    EXPECT_EQ(browseFeatureName(BrowseFeature::wordMeanings), QStringLiteral("wordMeanings"));
    EXPECT_EQ(browseFeatureTitle(BrowseFeature::sarf), QStringLiteral("مشكل الإعراب"));
    // "roots" is the tool of another builder, not a browse feature, so the lookup must find
    // nothing.
    EXPECT_FALSE(browseFeatureNamed(QStringLiteral("roots")));
}

TEST(StudyExcerpt, CleansAndCutsQuestionText) {
    const QString word40 = QString(40, QChar(u'ب'));
    // The only space is at index 40, too far before the limit of 90 to be used, so the cut falls
    // inside the second word: 90 characters and then "…".
    const QString longNoLateSpace = word40 + QLatin1Char(' ') + QString(159, QChar(u'ج'));  // 200 characters
    // 121 characters with a space at index 60, near enough to the limit that the cut goes back to
    // it and only the first word stays.
    const QString lateSpace = QString(60, QChar(u'د')) + QLatin1Char(' ') + QString(60, QChar(u'ه'));
    struct Case {
        QString text, expected;
    };
    // A "<" that opens no tag is kept, and a text of exactly 90 characters is neither cut nor
    // given a "…".
    const Case cases[] = {
        {QStringLiteral("  <p>ما [معنى] {الحروف} #المقطعة* _؟_</p>\n\t"), QStringLiteral("ما معنى الحروف المقطعة ؟")},
        {QStringLiteral("a < b"), QStringLiteral("a < b")},
        {QString(90, QChar(u'س')), QString(90, QChar(u'س'))},
        {longNoLateSpace, longNoLateSpace.left(90) + QChar(0x2026)},
        {lateSpace, QString(60, QChar(u'د')) + QChar(0x2026)},
    };
    for (const Case& c : cases) EXPECT_EQ(studyExcerpt(c.text), c.expected) << c.text.toStdString();
}

TEST(StudyAgo, SaysHowLongAgoInArabic) {
    // Comes before the times below, which are local times and take their meaning from the zone. A
    // named zone keeps the calendar cases the same on every machine.
    ZoneScope zone("Africa/Tripoli");
    const QDateTime now(QDate(2026, 12, 15), QTime(13, 0));
    FakeClock clock(now);
    struct Case {
        QDateTime at;
        QString expected;
    };
    // Units are rounded down and a time in the future reads as now. 23 hours and 59 minutes before
    // 13:00 is 13:01 on the day before, yet it still counts as 23 hours; 25 hours is "yesterday".
    // 29 days make 4 weeks, and 330 days make 11 months. The noun follows Arabic counting: a dual
    // for two, a plural for 5, a singular for 11.
    const Case cases[] = {
        {now.addSecs(-59), QStringLiteral("الآن")},
        {now.addSecs(300), QStringLiteral("الآن")},
        {now.addSecs(-60), QStringLiteral("منذ دقيقة")},
        {now.addSecs(-120), QStringLiteral("منذ دقيقتين")},
        {now.addSecs(-5 * 60), QStringLiteral("منذ 5 دقائق")},
        {now.addSecs(-11 * 60), QStringLiteral("منذ 11 دقيقة")},
        {now.addSecs(-3 * 3600), QStringLiteral("منذ 3 ساعات")},
        {now.addSecs(-(23 * 3600 + 59 * 60)), QStringLiteral("منذ 23 ساعة")},
        {QDateTime(QDate(2026, 12, 14), QTime(12, 0)), QStringLiteral("أمس")},
        {now.addDays(-2), QStringLiteral("منذ يومين")},
        {now.addDays(-6), QStringLiteral("منذ 6 أيام")},
        {now.addDays(-7), QStringLiteral("منذ أسبوع")},
        {now.addDays(-14), QStringLiteral("منذ أسبوعين")},
        {now.addDays(-29), QStringLiteral("منذ 4 أسابيع")},
        {now.addDays(-60), QStringLiteral("منذ شهرين")},
        {now.addDays(-330), QStringLiteral("منذ 11 شهرًا")},
        {now.addDays(-400), QStringLiteral("منذ أكثر من سنة")},
    };
    for (const Case& c : cases) EXPECT_EQ(studyAgoArabic(c.at), c.expected) << c.at.toString().toStdString();
}

}  // namespace
