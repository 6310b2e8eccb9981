/*
 * Checks the sayings repository against a small database built from fixture SQL at the path where
 * the pack looks for it. The fixture tests run forAyah to its end and look at grouping, notes,
 * batching and ayah numbering; the last test feeds titles straight to sectionWords and needs no
 * database.
 */
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "data/study_json/test_support/study_json_fixtures.h"

#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The member order matters: the pack takes a path inside work and the repository keeps a reference
// to the pack, so each is built after, and destroyed before, what it depends on.
struct SayingsRepositoryFixture : ::testing::Test {
    TempDir work;
    SayingsPack pack{QUrl(QStringLiteral("http://127.0.0.1:9/")), work.file(QStringLiteral("sayings"))};
    SayingsRepository sayings{pack};

    SayingsRepositoryFixture() {
        // The directory has to exist before SQLite can create a file in it.
        QDir().mkpath(work.file(QStringLiteral("sayings")));
        fixtures::buildDatabaseFromFile(pack.databasePath(), QString::fromLatin1(study_json_fixtures::kSayingsSql));
    }
};

TEST_F(SayingsRepositoryFixture, SayingsAreGroupedIntoConsecutiveSections) {
    const QList<SayingSection> sections = awaitTask(sayings.forAyah(10, 1));
    // Sayings 1 and 3 share a section that saying 2 interrupts.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].words, QStringLiteral("الْحَمْدُ لِلَّهِ"));
    EXPECT_EQ(sections[0].kind, QStringLiteral("تفسير"));
    EXPECT_EQ(sections[1].kind, QStringLiteral("إجمال الباب"));
    EXPECT_EQ(sections[2].sayings.first().text, QStringLiteral("رواية ثالثة"));

    const Saying& first = sections[0].sayings.first();
    EXPECT_EQ(first.text, QStringLiteral("رواية أولى [^1]"));
    ASSERT_EQ(first.notes.size(), 2);
    EXPECT_EQ(first.notes[0].n, 1);
    EXPECT_EQ(first.notes[0].text, QStringLiteral("حاشية"));
    EXPECT_FALSE(first.notes[0].isCommentary);
    // The notes are checked by position, which also pins their order by n.
    EXPECT_TRUE(first.notes[1].isCommentary);
    EXPECT_TRUE(sections[1].sayings.first().notes.isEmpty());
    EXPECT_FALSE(sections[2].sayings.first().notes.first().isCommentary);  // a NULL kind is a plain note
}

TEST_F(SayingsRepositoryFixture, NotesOfManySayingsAreReadInBatches) {
    const QList<SayingSection> sections = awaitTask(sayings.forAyah(10, 7));
    ASSERT_EQ(sections.size(), 1);
    ASSERT_EQ(sections[0].sayings.size(), 1200);
    // 1200 sayings in slices of 500 take 500, 500 and 200 ids.
    EXPECT_EQ(sayings.lastNoteStatements(), 3);
    // The last saying falls in the short third slice, so its note shows that the remainder is read
    // and attached too.
    EXPECT_EQ(sections[0].sayings.last().notes.first().text, QStringLiteral("حاشية 1299"));
    EXPECT_TRUE(sections[0].words.isEmpty());
}

TEST_F(SayingsRepositoryFixture, AnAyahIsAnsweredThroughItsHafsNumbers) {
    // Mushaf 10:2 and 11:1 are Hafs 10:2 and 11:1; 11:2 has nothing.
    EXPECT_EQ(awaitTask(sayings.forAyah(10, 2)).size(), 1);
    EXPECT_EQ(awaitTask(sayings.forAyah(11, 1)).size(), 1);
    EXPECT_TRUE(awaitTask(sayings.forAyah(11, 2)).isEmpty());
}

// Each row singles out a rule: the closing ayah number, the first of two quotations, a hamza after
// its vowel, a hamza on a tatweel, open tanween, a pause sign beside double spaces, and a title
// without a quotation.
TEST(SayingsSectionWords, WritesTheQuotedWordsInSimpleScript) {
    const struct {
        QString title;
        QString words;
    } cases[] = {
        {QStringLiteral("قوله: ﴿ٱلۡحَمۡدُ لِلَّهِ ۝٢﴾ ٢"), QStringLiteral("الْحَمْدُ لِلَّهِ")},
        {QStringLiteral("﴿ا\u064E\u0654مر﴾ و﴿ثان﴾"), QStringLiteral("أ\u064Eمر")},
        {QStringLiteral("﴿ا\u0650\u0655لى﴾"), QStringLiteral("إ\u0650لى")},
        {QStringLiteral("﴿يو\u0654من﴾"), QStringLiteral("يؤمن")},
        {QStringLiteral("﴿شى\u0640\u0654﴾"), QStringLiteral("شىئ")},
        {QStringLiteral("﴿ذ\u0640\u0670لك﴾"), QStringLiteral("ذ\u0670لك")},
        {QStringLiteral("﴿هدى\u06CC\u08F0﴾"), QStringLiteral("هدى\u064A\u064B")},
        {QStringLiteral("﴿كلمة\u06D6  أخرى (12)﴾"), QStringLiteral("كلمة أخرى")},
        {QStringLiteral("بلا أقواس"), QString()},
    };
    // The title is streamed so that a failure names its row.
    for (const auto& c : cases) EXPECT_EQ(SayingsRepository::sectionWords(c.title), c.words) << c.title.toStdString();
}

}  // namespace
