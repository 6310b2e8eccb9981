#include "data/study_json/word_readings.h"

#include "core/content/content_loader.h"

#include <gtest/gtest.h>

namespace {

// One word with a Qalun reading, its rule and text, a row group and an
// explanation, laid out as the file lays them.
const char* const kCompact =
    R"({"ayahs":{"2:5":[[3,2,0,0,0,-1,0,0,[[2,1,[0],0,-1]]]]},"notes":[[["قالون",1,"نص"]]],)"
    R"("texts":["بالمد\n\u0627"],"rules":["مد"],"why":["سبب"],"raw":[{"x":[true,false,null,-1.5e3]}]})";

WordReadingsIndex indexOf(const QByteArray& json) { return WordReadingsIndex::fromJson(json); }

TEST(WordReadingsIndexTest, FindsEachEntryAndDecodesItsRowsOnlyWhenAsked) {
    // The same file spaced out and with its texts escaped reads the same.
    QByteArray spaced = QByteArray(kCompact).replace(",", " ,\n\t").replace(":", " : ").replace("{", "{ ");
    spaced.replace(QByteArray("\"مد\""), QByteArray("\"\\u0645\\u062f\""));
    for (const QByteArray& json : {QByteArray(kCompact), spaced}) {
        SCOPED_TRACE(json.constData());
        const WordReadingsIndex index = indexOf(json);
        EXPECT_FALSE(index.isEmpty());
        EXPECT_EQ(index.wordsOfAyah(2, 5), QList<int>{3});
        EXPECT_TRUE(index.wordsOfAyah(2, 6).isEmpty());
        EXPECT_EQ(index.tierOf(2, 5, 3), ReadingTier::usul);
        const WordReading r = index.reading(2, 5, 3);
        ASSERT_EQ(r.qalun.size(), 1);
        EXPECT_EQ(r.qalun[0].kind, QStringLiteral("usul"));
        EXPECT_TRUE(r.qalun[0].joined);
        EXPECT_EQ(r.qalun[0].rules, QStringList{QStringLiteral("مد")});
        EXPECT_EQ(r.qalun[0].text, QStringLiteral("بالمد\nا"));
        EXPECT_EQ(r.why, QStringLiteral("سبب"));
        ASSERT_EQ(r.alone.size(), 1);
        EXPECT_EQ(r.alone[0].readers, QStringLiteral("قالون"));
        EXPECT_TRUE(r.alone[0].qalun);
        EXPECT_TRUE(index.reading(2, 5, 4).qalun.isEmpty());
    }
}

TEST(WordReadingsIndexTest, TextThatIsNotTheFormatFailsAndOtherValuesGiveNothing) {
    const struct {
        const char* json;
        bool fails;
    } cases[] = {
        {R"([1, 2])", false},        // not an object: no readings
        {R"({"ayahs": 5})", false},  // no ayahs object
        {R"({})", false},
        {R"({"ayahs": {"2:5": [[1]]}} x)", true},  // text after the value
        {R"({"ayahs": {"2:5": [[1]])", true},      // cut short
        {R"({"ayahs": {"2:5": [[1,]]}})", true},   // a missing element
        {R"({"ayahs": {"two": []}})", true},       // a key that is no ayah
        {R"({"ayahs": {"2:5": {}}})", true},       // an ayah that is no list
        {R"({"ayahs": {"2:5": [5]}})", true},      // an entry that is no list
        {R"({"ayahs": {"2:5": [[]]}})", true},     // an entry without its word
        {R"({"ayahs": {"2:5": [["1"]]}})", true},  // a word number that is a text
        {R"({"ayahs": {"2:5": [[1.5]]}})", true},  // or a fraction
        {R"({"texts": ["a\q"]})", true},           // a bad escape
        {R"({"texts": ["a)"
         "\x01"
         R"("]})",
         true},                      // a raw control character
        {R"({"why": [01]})", true},  // a number JSON does not allow
        {R"({"why": [tru]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.fails) {
            EXPECT_THROW(indexOf(c.json), ContentFormatError);
        } else {
            EXPECT_TRUE(indexOf(c.json).isEmpty());
        }
    }
    // Nesting far deeper than the format's is refused, not followed.
    EXPECT_THROW(indexOf("{\"raw\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"), ContentFormatError);
}

TEST(WordReadingsIndexTest, ALookupPastItsTableIsAFormatError) {
    const WordReadingsIndex index = indexOf(R"({"ayahs": {"2:5": [[3,1,0,0,4,-1,-1,0,[]]]}, "notes": [], "texts": 7})");
    EXPECT_EQ(index.tierOf(2, 5, 3), ReadingTier::farsh);
    EXPECT_THROW(index.reading(2, 5, 3), ContentFormatError);  // row group 4 of none
    const WordReadingsIndex other =
        indexOf(R"({"ayahs": {"2:5": [[3,1,0,0,-1,-1,-1,0,[[1,0,[],0,-1]]]]}, "texts": 7})");
    EXPECT_THROW(other.reading(2, 5, 3), ContentFormatError);  // texts is not a list
}

}  // namespace
