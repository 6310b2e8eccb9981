#include "core/quran/ayah_alignment.h"

#include "core/content/content_loader.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

AyahAlignment parse(const char* json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return AyahAlignment::parse(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
}

// Surah 1 opens with the unnumbered basmala and splits its last Hafs ayah;
// surah 2 merges two Hafs ayahs into its first.
constexpr const char* kSmall = R"({"qalunToHafs": [[[1, 2], [3], [4], [4]], [[1, 2], [3]]]})";

TEST(AyahAlignmentTest, AnswersBothWaysFromOneTable) {
    const AyahAlignment a = parse(kSmall);
    struct Case {
        int surah, ayah;
        QList<int> hafs, words;
        QList<int> qalunOfHafs;  // for Hafs surah:ayah of the same numbers
    };
    const Case cases[] = {
        {1, 1, {1, 2}, {2}, {1}},                           // Hafs 1:1 is the basmala, no words of the text
        {1, 3, {4}, {4}, {2}},       {1, 4, {4}, {4}, {}},  // Hafs 1:4 is split: checked below
        {2, 1, {1, 2}, {1, 2}, {1}},                        // the basmala rule is surah 1's only
        {2, 3, {}, {}, {}},                                 // past the surah's end
        {3, 1, {}, {}, {}},                                 // a surah the table does not have
        {0, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.hafsAyahsForQalun(c.surah, c.ayah), c.hafs) << c.surah << ":" << c.ayah;
        EXPECT_EQ(a.hafsWordAyahsForQalun(c.surah, c.ayah), c.words) << c.surah << ":" << c.ayah;
        if (!c.qalunOfHafs.isEmpty()) {
            EXPECT_EQ(a.qalunAyahsForHafs(c.surah, c.ayah), c.qalunOfHafs);
        }
    }
    EXPECT_EQ(a.qalunAyahsForHafs(1, 4), (QList<int>{3, 4}));
    EXPECT_EQ(a.qalunAyahsForHafs(2, 2), QList<int>{1});
    EXPECT_EQ(a.qalunAyahsForHafs(2, 4), QList<int>{});
    EXPECT_EQ(a.qalunAyahCount(1), 4);
    EXPECT_EQ(a.hafsAyahCount(1), 4);
    EXPECT_EQ(a.hafsAyahCount(2), 3);
    EXPECT_EQ(a.qalunAyahCount(3), 0);
}

TEST(AyahAlignmentTest, DamagedFilesAreRefused) {
    for (const char* json : {
             R"([])", R"({"qalunToHafs": {}})",
             R"({"qalunToHafs": [[]]})",         // a surah without ayahs
             R"({"qalunToHafs": [[[1], []]]})",  // an ayah that covers nothing
             R"({"qalunToHafs": [[[1], ["2"]]]})", R"({"qalunToHafs": [[[1], [0]]]})",
             R"({"qalunToHafs": [[[1], [2.5]]]})", R"({"qalunToHafs": [[[1], [100000000]]]})",
             R"({"qalunToHafs": [[[2, 1]]]})",  // not ascending
         })
        EXPECT_THROW(parse(json), ContentFormatError) << json;
}

}  // namespace
