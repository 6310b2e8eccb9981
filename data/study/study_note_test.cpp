/*
 * Pins down the text parsing that study notes rest on: ayah places, media lists, browser links,
 * talk detection and talk titles. The functions are called directly on literal input, with no
 * database or shared state, so the tests can run in any order. Where many inputs share one rule
 * they sit in a table, and the loop over it prints the input of a failing case.
 */
#include "data/study/study_note.h"

#include <gtest/gtest.h>

namespace {

const QString kTalk = QStringLiteral("youtube");

TEST(StudyNoteTest, ParsesAyahPlacesAndSkipsWhatDoesNotMatch) {
    // The second item has a space before it and still counts, while "x" is dropped without
    // spoiling its neighbours.
    EXPECT_EQ(HafsPlace::parse(QStringLiteral("2:5, 2:7-9,x")), (QList<HafsPlace>{{2, 5, 5}, {2, 7, 9}}));
    // An item has to match whole. "3:1-" lacks its last ayah, ":4" its surah, "١:٢" is written in
    // Arabic-Indic digits and "5:1-2-3" has a bound too many, so 4:2 alone is left.
    EXPECT_EQ(HafsPlace::parse(QStringLiteral(" 4:2 ,3:1-,:4,١:٢,5:1-2-3")), (QList<HafsPlace>{{4, 2, 2}}));
    EXPECT_TRUE(HafsPlace::parse(QString()).isEmpty());
}

TEST(StudyNoteTest, ParsesMediaAndRejectsBadShapes) {
    // A missing type becomes an empty string, but a missing url or file becomes nullopt; callers
    // can tell those two from an empty value.
    EXPECT_EQ(StudyNoteMedia::parse(QStringLiteral(R"([{"type":"image","file":"a.webp"},{"url":"https://x.org/"}])")),
              (QList<StudyNoteMedia>{{QStringLiteral("image"), std::nullopt, QStringLiteral("a.webp")},
                                     {QString(), QStringLiteral("https://x.org/"), std::nullopt}}));
    // These fail at different depths: the JSON itself, the outer array, the element, then the type
    // of a field.
    for (const char* bad : {"not json", R"({"type":"image"})", "[1]", R"([{"type":5}])", R"([{"url":["a"]}])", ""})
        EXPECT_TRUE(StudyNoteMedia::parse(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(StudyNoteTest, OpensOnlyWebLinksAndTurnsEmbedsIntoWatchPages) {
    // The scheme decides before the embed path does: the intent: link has an /embed/ path and
    // still gives none. An http embed comes out as https on the www host, and its query is
    // dropped.
    const struct {
        std::optional<QString> url;
        std::optional<QString> opened;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("https://www.youtube.com/embed/abc_1-Z?rel=0"),
         QStringLiteral("https://www.youtube.com/watch?v=abc_1-Z")},
        {QStringLiteral("http://youtube.com/embed/xyz"), QStringLiteral("https://www.youtube.com/watch?v=xyz")},
        {QStringLiteral("https://www.youtube.com/watch?v=q"), QStringLiteral("https://www.youtube.com/watch?v=q")},
        {QStringLiteral("http://example.org/page"), QStringLiteral("http://example.org/page")},
        {QStringLiteral("javascript:alert(1)"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {QStringLiteral("ftp://example.org/x"), std::nullopt},
        {QStringLiteral("intent://youtube.com/embed/abc"), std::nullopt},
        {QStringLiteral("/relative/path"), std::nullopt},
    };
    for (const auto& c : cases) {
        const StudyNoteMedia media{kTalk, c.url, std::nullopt};
        EXPECT_EQ(media.openUrl(), c.opened) << c.url.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(StudyNoteTest, ATalkIsAShortCaptionWithAVideo) {
    // The video stands second, so a check of the first item alone would fail here.
    const QList<StudyNoteMedia> video{{QStringLiteral("website"), QStringLiteral("https://a.org"), std::nullopt},
                                      {kTalk, QStringLiteral("https://b.org"), std::nullopt}};
    const QList<StudyNoteMedia> image{{QStringLiteral("image"), std::nullopt, QStringLiteral("a.webp")}};
    // 149 and 150 units sit on either side of the limit, which is exclusive.
    EXPECT_TRUE(StudyNote::isTalkNote(QString(149, QLatin1Char('x')), video));
    EXPECT_FALSE(StudyNote::isTalkNote(QString(150, QLatin1Char('x')), video));
    EXPECT_FALSE(StudyNote::isTalkNote(QStringLiteral("x"), image));
    EXPECT_FALSE(StudyNote::isTalkNote(QStringLiteral("x"), {}));
}

TEST(StudyNoteTest, TalkTitlesLoseReferencesAndDigits) {
    // The prefixed "لسورة" goes together with its surah name, whereas "بسورة" stays. A line break
    // or slash between two kept parts becomes " · ", and a caption with nothing left, such as "ـــ
    // 12", takes the default title.
    const struct {
        QString caption;
        QString title;
    } cases[] = {
        {QStringLiteral("تفسير سورة البقرة الآية 5"), QStringLiteral("تفسير")},
        {QStringLiteral("من أحكام القران / الجزء الأول"), QStringLiteral("من أحكام القرآن")},
        {QStringLiteral("الشيخ فلان / حكم الصيام"), QStringLiteral("الشيخ فلان · حكم الصيام")},
        {QStringLiteral("درس: 12 - التوبة"), QStringLiteral("التوبة")},
        {QStringLiteral("[الآية ٥] حكم الربا\nتتمة"), QStringLiteral("حكم الربا · تتمة")},
        {QStringLiteral("حكم (٣) الوضوء"), QStringLiteral("حكم الوضوء")},
        {QStringLiteral("آيات الصيام 183-185"), QStringLiteral("آيات الصيام")},
        {QStringLiteral("أحكام الآيات رقم (٥-٧) في الطلاق"), QStringLiteral("في الطلاق")},
        {QStringLiteral("لسورة آل عمران فضل"), QStringLiteral("فضل")},
        {QStringLiteral("بسورة الكهف"), QStringLiteral("بسورة الكهف")},
        {QStringLiteral("حـــكم   الزكاة (ـ"), QStringLiteral("حكم الزكاة")},
        {QStringLiteral("ـــ 12"), QStringLiteral("من أحكام القرآن")},
    };
    for (const auto& c : cases) EXPECT_EQ(StudyNote::talkTitle(c.caption), c.title) << c.caption.toStdString();
    // The caller's own fallback takes the place of the default one.
    EXPECT_EQ(StudyNote::talkTitle(QStringLiteral("سورة البقرة ١"), QStringLiteral("مقطع مرئي")),
              QStringLiteral("مقطع مرئي"));
}

}  // namespace
