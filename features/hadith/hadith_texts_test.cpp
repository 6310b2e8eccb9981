/*
 * Checks the text and grouping helpers on small hand-made records, without a screen or a data
 * source. Most tests compare whole strings or lists, so a stray space, line break or row shows up
 * as a failure. Sections and rows are flattened into short strings first, which lets one table of
 * cases cover the grouping rules. The last test also writes settings to a temporary file and reads
 * them back through a second store.
 */
#include "features/hadith/hadith_texts.h"

#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using namespace hadith_texts;

// The records belong to collection 3 and have ids from 300001 up. Chapter and title are left out
// unless given, so a case names only what it depends on.
HadithModel make(qint64 number, std::optional<QString> chapter = {}, std::optional<QString> title = {}) {
    HadithModel h;
    h.collectionId = 3;
    h.number = number;
    h.id = 300000 + number;
    h.textAr = QStringLiteral("نص %1").arg(number);
    h.chapterAr = std::move(chapter);
    h.titleAr = std::move(title);
    return h;
}

// Sections as "title@row:first-last/count", rows as "s" or the number.
QStringList describe(const Rows& r) {
    QStringList out;
    // Rows come first and sections after them in one list, so a single comparison covers the order
    // of the rows and the spans. A section at row 0 holding hadiths 1 and 2 ends in "@0:1-2/2".
    for (const Row& row : r.rows) out.append(row.hadith ? QString::number(row.hadith->number) : QStringLiteral("s"));
    for (const Section& s : r.sections)
        out.append(QStringLiteral("%1@%2:%3-%4/%5")
                       .arg(s.title)
                       .arg(s.rowIndex)
                       .arg(s.firstNumber)
                       .arg(s.lastNumber)
                       .arg(s.count));
    return out;
}

TEST(HadithTexts, SectionsComeFromChaptersAndFromTitlesThatReadAsHeadings) {
    // Chapters a and b group simply by being chapters. Titles t and u start with none of the
    // heading words, so only repetition can turn one of them into a section.
    const QString a = QStringLiteral("باب أ"), b = QStringLiteral("باب ب");
    const QString t = QStringLiteral("عنوان");
    const QString u = QStringLiteral("آخر");
    struct Case {
        const char* name;
        QList<HadithModel> shown;
        QStringList expected;
    };
    // In the first case hadith 4 has no chapter and is counted with 3, giving "3-4/2". In the
    // fifth the title u appears once and opens nothing, so hadith 4 falls under t and its count is
    // 4.
    const Case cases[] = {
        {"a chapter that recurs after another starts a new section",
         {make(1, a), make(2, a), make(3, b), make(4), make(5, a)},
         {"s", "1", "2", "s", "3", "4", "s", "5", a + "@0:1-2/2", b + "@3:3-4/2", a + "@6:5-5/1"}},
        {"hadiths before the first section belong to none", {make(1), make(2, a)}, {"1", "s", "2", a + "@1:2-2/1"}},
        {"titles starting with a heading word count once",
         {make(1, {}, QStringLiteral(" كتاب الاختبار ")), make(2, {}, QStringLiteral("فصل"))},
         {"s", "1", "s", "2", QStringLiteral("كتاب الاختبار") + "@0:1-1/1", QStringLiteral("فصل") + "@2:2-2/1"}},
        {"a title equal to the collection name never does",
         {make(1, {}, QStringLiteral("باب الكتاب")), make(2)},
         {"1", "2", QStringLiteral("الحديث 1") + "@0:1-1/1", QStringLiteral("الحديث 2") + "@1:2-2/1"}},
        {"a title three times with a second title is a section",
         {make(1, {}, t), make(2, {}, t), make(3, {}, t), make(4, {}, u)},
         {"s", "1", "2", "3", "4", t + "@0:1-4/4"}},
        {"a title three times alone is not",
         {make(1, {}, t), make(2, {}, t), make(3, {}, t)},
         {"1", "2", "3", QStringLiteral("الحديث 1") + "@0:1-1/1", QStringLiteral("الحديث 2") + "@1:2-2/1",
          QStringLiteral("الحديث 3") + "@2:3-3/1"}},
    };
    // The collection name carries outer spaces and starts with a heading word. The fourth case
    // thus shows two things: the name is trimmed before comparing, and the comparison comes before
    // the heading rule.
    for (const Case& c : cases)
        EXPECT_EQ(describe(rowsWithChapterHeaders(c.shown, QStringLiteral(" باب الكتاب "))), c.expected) << c.name;
    // No hadiths means no index entries either, and a missing collection name is accepted.
    EXPECT_TRUE(rowsWithChapterHeaders({}, std::nullopt).sections.isEmpty());
}

TEST(HadithTexts, RangeLabelsNameTheSpanOrTheOneHadith) {
    // The count is given apart from the numbers: 5 to 9 with 3 hadiths is a span with gaps, as a
    // filtered list can have.
    EXPECT_EQ((Section{QStringLiteral("س"), 0, 5, 9, 3}.rangeLabel()), QStringLiteral("5 - 9 | 3 حديث"));
    EXPECT_EQ((Section{QStringLiteral("س"), 0, 5, 5, 1}.rangeLabel()), QStringLiteral("حديث 5"));
    EXPECT_EQ((Section{QStringLiteral("س"), 0, 5, 5, 2}.rangeLabel()), QStringLiteral("حديث 5")) << "one number twice";
}

TEST(HadithTexts, ShareTextKeepsItsLinesAndLeavesTheGradeOut) {
    HadithModel h = make(4);
    h.textAr = QStringLiteral("  النص  ");
    h.reference = QStringLiteral("المرجع");
    h.gradeAr = QStringLiteral("درجة");
    // The text comes first here, so its leading spaces go with the outer trim, while the two
    // behind it are kept before the line break.
    EXPECT_EQ(shareText(h), QStringLiteral("النص  \nالتخريج: المرجع"));
    h.narratorAr = QStringLiteral("الراوي");
    h.titleAr = QStringLiteral("العنوان");
    h.chapterAr = QStringLiteral("  ");
    // The chapter of spaces leaves no line. With the title in front, the text now keeps its
    // leading spaces, and the narrator brings the empty line before it.
    EXPECT_EQ(shareText(h), QStringLiteral("العنوان\n  النص  \n\nالراوي: الراوي\nالتخريج: المرجع"));
    EXPECT_EQ(shareSubject(h), QStringLiteral("العنوان"));
    EXPECT_EQ(shareSubject(make(4)), QStringLiteral("حديث 4"));
}

TEST(HadithTexts, LabelsAreNotRepeatedAndPositionsCountTheOpenCollection) {
    const QString name = QStringLiteral("الكتاب");
    // The value has spaces around it and the candidate has none, so equality holds only after
    // trimming. The missing candidate beside it must not count as a match.
    EXPECT_EQ(distinctLabel(QStringLiteral(" باب "), {QStringLiteral("باب"), std::nullopt}), std::nullopt);
    EXPECT_EQ(distinctLabel(QStringLiteral(" عنوان "), {QStringLiteral("باب"), std::nullopt}), QStringLiteral("عنوان"));
    EXPECT_EQ(distinctLabel(QStringLiteral("   "), {}), std::nullopt);
    EXPECT_EQ(distinctLabel(std::nullopt, {name}), std::nullopt);

    QList<HadithModel> open;
    // Forty hadiths of collection 3; the 40 in the label below is this count.
    for (int i = 1; i <= 40; ++i) open.append(make(i));
    EXPECT_EQ(positionLabel(make(12), open), QStringLiteral("12 / 40"));
    HadithModel elsewhere = make(7);
    // The list has no hadith of collection 9, so the label falls back to the number alone.
    elsewhere.collectionId = 9;
    EXPECT_EQ(positionLabel(elsewhere, open), QStringLiteral("حديث 7"));
}

TEST(HadithTexts, SearchIsCaseBlindWithinOneFieldOnly) {
    HadithModel h = make(1);
    h.textAr = QStringLiteral("Alpha beta");
    h.narratorAr = QStringLiteral("Gamma");
    const QString blob = searchBlob(h);
    EXPECT_TRUE(blob.contains(QStringLiteral("alpha beta")));
    EXPECT_TRUE(blob.contains(QStringLiteral("gamma")));
    // The narrator comes after the text with the missing title between them, so separators stand
    // where a plain join would have let the two words meet.
    EXPECT_FALSE(blob.contains(QStringLiteral("beta gamma"))) << "no match across two fields";
    EXPECT_TRUE(matchesBookQuery(QStringLiteral("Bab ONE"), QStringLiteral("one")));
    using Ranges = QList<QPair<int, int>>;
    // The query is trimmed and lower-cased to "xa", which is found at 1 and at 4 in "axa xa". Each
    // pair is a start and a length, not a start and an end.
    EXPECT_EQ(highlightRanges(QStringLiteral("aXa xa"), QStringLiteral(" XA ")), (Ranges{{1, 2}, {4, 2}}));
    EXPECT_EQ(highlightRanges(QStringLiteral("aaaa"), QStringLiteral("aa")), (Ranges{{0, 2}, {2, 2}})) << "no overlaps";
    EXPECT_TRUE(highlightRanges(QStringLiteral("text"), QStringLiteral("   ")).isEmpty()) << "spaces are no query";
}

TEST(HadithTexts, ReadingSettingsStepClampAndSurviveARestart) {
    ReadingSettings s;
    QStringList fonts, lines;
    for (int i = 0; i < 5; ++i) {
        // Both scales go up together. The font passes 1.06, 1.12, 1.18 and 1.24 and then stops at
        // 1.28; the line height reaches its limit of 1.14 on the third step and stays there.
        s = s.stepFont(1).stepLineHeight(1);
        fonts.append(s.fontLabel());
        lines.append(s.lineHeightLabel());
    }
    EXPECT_EQ(fonts, (QStringList{"106%", "112%", "118%", "124%", "128%"}));
    EXPECT_DOUBLE_EQ(s.lineHeightScale, ReadingSettings::kLineMax);
    EXPECT_EQ(lines.first(), QStringLiteral("مريح"));
    // One step down is 0.94, just below the bound of 0.96.
    EXPECT_EQ(ReadingSettings{}.stepLineHeight(-1).lineHeightLabel(), QStringLiteral("مضغوط"));
    EXPECT_EQ(ReadingSettings{}.lineHeightLabel(), QStringLiteral("عادي"));

    TempDir dir;
    Preferences prefs(dir.file(QStringLiteral("p.json")));
    // An empty store must give the same values as a default-built object, so the fallbacks in load
    // and the member defaults have to be changed together.
    EXPECT_EQ(ReadingSettings::load(prefs), ReadingSettings{});
    // One value above its range, one below its range and one of the wrong type, written past save
    // to stand for a damaged file.
    prefs.setDouble(QStringLiteral("hadith_reader_font_scale"), 3.0);
    prefs.setDouble(QStringLiteral("hadith_reader_line_height_scale"), 0.1);
    prefs.setString(QStringLiteral("hadith_reader_show_metadata"), QStringLiteral("no"));
    const ReadingSettings loaded = ReadingSettings::load(prefs);
    EXPECT_DOUBLE_EQ(loaded.fontScale, ReadingSettings::kFontMax);
    EXPECT_DOUBLE_EQ(loaded.lineHeightScale, ReadingSettings::kLineMin);
    EXPECT_TRUE(loaded.showMetadata) << "a value of another type counts as missing";
    // Both scales lie inside their limits, so load returns them unclamped. The comparison is
    // exact, so the doubles have to come back from the file bit for bit.
    ReadingSettings chosen{1.12, 0.94, false};
    chosen.save(prefs);
    // The first store is still alive at this point, so the saved values must already be in the
    // file and not only in its memory.
    Preferences reread(dir.file(QStringLiteral("p.json")));
    EXPECT_EQ(ReadingSettings::load(reread), chosen);
}

}  // namespace
