/*
 * Pins down the strings and groupings that the tray's card helpers return, without creating a
 * widget. Tests build small records by hand, pass them to free functions and compare the exact
 * Arabic text, so wording, separators and order are part of what is checked. Some results are
 * chained: glosses are first grouped and the groups then become sections. The counted nouns of the
 * headers are checked beside the texts they belong to. The tests share no changing state and can
 * run in any order.
 */
#include "features/study_cards/tray_card_texts.h"

#include "features/study_cards/study_nouns.h"

#include <gtest/gtest.h>

namespace {

// Attached to a note in the rulings test below, where it makes the note count as a talk; the note
// without media there counts as written.
const StudyNoteMedia kVideo{QStringLiteral("youtube"), QStringLiteral("https://www.youtube.com/embed/x"), std::nullopt};

// Leaving out `book` gives a gloss with no book at all, and two such glosses must still compare as
// having the same book.
WordMeaning gloss(const QString& word, const QString& meaning, std::optional<QString> book = std::nullopt) {
    return WordMeaning{word, meaning, std::move(book), std::nullopt};
}

// Without a settings store numbers are written in Western digits.
TEST(TrayCardTexts, IrabAndDifficultIrabTexts) {
    // The doubled backslashes put the characters \r\n and \n into the text, not real line breaks.
    // The pair must become one break, not two, and the outer spaces go.
    EXPECT_EQ(trayIrabBody(QStringLiteral("  أول\\r\\nثان\\nثالث  ")), QStringLiteral("أول\nثان\nثالث"));

    SarfEntry alone{QStringLiteral("نص"), QStringLiteral("كتاب أ"), QStringLiteral("مؤلف"), std::nullopt, std::nullopt,
                    std::nullopt};
    // The last two values are the first and last ayah, and 5 to 7 makes the entry a shared one.
    // The bold tag is there to show that a section's body comes out as plain text.
    SarfEntry shared{QStringLiteral("<b>نص</b> مشترك"), QStringLiteral("كتاب ب"), std::nullopt, std::nullopt, 5, 7};
    SarfEntry unnamed{QStringLiteral("نص"), std::nullopt, QStringLiteral("مؤلف"),
                      std::nullopt,         std::nullopt, std::nullopt};
    EXPECT_FALSE(traySarfPassage(alone));
    EXPECT_EQ(traySarfPassage(shared), QStringLiteral("الآيات من 5 إلى 7"));
    // `alone` is passed twice but its book is listed once, and `unnamed` has no book to add, so
    // four entries give two names.
    EXPECT_EQ(traySarfBooks({alone, shared, alone, unnamed}),
              (QStringList{QStringLiteral("كتاب أ"), QStringLiteral("كتاب ب")}));

    const QList<TrayCardSection> sections = traySarfSections({alone, shared, unnamed});
    ASSERT_EQ(sections.size(), 3);
    // Book and author are joined by an Arabic comma. The shared entry below has no author, and its
    // source must then be the bare book name with no comma left hanging.
    EXPECT_EQ(sections[0].source, QStringLiteral("كتاب أ، مؤلف"));
    EXPECT_FALSE(sections[0].heading);
    EXPECT_EQ(sections[1].heading, QStringLiteral("الآيات من 5 إلى 7"));
    EXPECT_EQ(sections[1].source, QStringLiteral("كتاب ب"));
    EXPECT_EQ(sections[1].body, QStringLiteral("نص مشترك"));
    EXPECT_FALSE(sections[2].source) << "an author without a book names no source";

    // The books noun for the header: 1, 3 and 11 books.
    EXPECT_EQ(StudyNouns::book.count(1), QStringLiteral("كتاب واحد"));
    // The noun changes form with the number: one is written in words, 3 takes the plural and 11
    // the singular accusative, so a digit before a fixed noun would not do.
    EXPECT_EQ(StudyNouns::book.count(3), QStringLiteral("3 كتب"));
    EXPECT_EQ(StudyNouns::book.count(11), QStringLiteral("11 كتابًا"));
}

// An empty source counts as a missing one, so both fall back to the book. When the book is empty
// too the answer is no value, not an empty string that would still look like a source.
TEST(TrayCardTexts, BalaghaSourceFallsBackToTheBook) {
    const struct {
        std::optional<QString> source, book;
        std::optional<QString> shown;
    } cases[] = {
        {QStringLiteral("مصدر"), QStringLiteral("كتاب"), QStringLiteral("مصدر")},
        {QString(), QStringLiteral("كتاب"), QStringLiteral("كتاب")},
        {std::nullopt, QStringLiteral("كتاب"), QStringLiteral("كتاب")},
        {QString(), QString(), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        BalaghaNote note;
        note.text = QStringLiteral("ملاحظة");
        note.source = c.source;
        note.bookName = c.book;
        EXPECT_EQ(trayBalaghaSource(note), c.shown);
        // The section must name the same source as the helper, so the two cannot drift apart.
        EXPECT_EQ(trayBalaghaSections({note}).first().source, c.shown);
    }
}

// Six glosses end as two groups. The three spellings of the first word meet; the second repeats
// book and meaning and is dropped, while the third stays because its book differs. The gloss whose
// word is only tatweel normalises to nothing and is skipped. In the last pair both books are
// missing, which counts as equal, so one gloss remains.
TEST(TrayCardTexts, GlossesGroupByTheWordAsReadAndDropRepeats) {
    const QList<WordMeaning> meanings{
        gloss(QStringLiteral("الكِتَابُ"), QStringLiteral("المعنى"), QStringLiteral("كتاب أ")),
        gloss(QStringLiteral("الكتـاب"), QStringLiteral("المعنى"), QStringLiteral("كتاب أ")),  // a repeat
        gloss(QStringLiteral(" الكتاب "), QStringLiteral("المعنى"), QStringLiteral("كتاب ب")),
        gloss(QStringLiteral("ـــ"), QStringLiteral("لا كلمة")),
        gloss(QStringLiteral("رَيْبَ"), QStringLiteral("شك")),
        gloss(QStringLiteral("ريب"), QStringLiteral("شك")),  // same book (none) and meaning
    };
    const QList<TrayMeaningGroup> groups = trayMeaningGroups(meanings);
    ASSERT_EQ(groups.size(), 2);
    // The group keeps the spelling seen first, with its vowels, not the stripped form used for
    // matching.
    EXPECT_EQ(groups[0].word, QStringLiteral("الكِتَابُ"));
    ASSERT_EQ(groups[0].glosses.size(), 2);
    EXPECT_EQ(groups[0].glosses[1].bookName, QStringLiteral("كتاب ب"));
    EXPECT_EQ(groups[1].word, QStringLiteral("رَيْبَ"));
    EXPECT_EQ(groups[1].glosses.size(), 1);

    const QList<TrayCardSection> sections = trayMeaningSections(groups);
    // There is one section per gloss, not per group: 2 + 1 = 3. The last belongs to the second
    // word, whose gloss has no book and so no source.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].heading, QStringLiteral("الكِتَابُ"));
    EXPECT_EQ(sections[0].source, QStringLiteral("كتاب أ"));
    EXPECT_FALSE(sections[2].source);

    // A long name is cut before its " في ", but a name that begins with it is kept whole, since
    // cutting there would leave an empty chip. Empty and missing names get the same general label.
    const struct {
        std::optional<QString> book;
        const char* chip;
    } chips[] = {
        {QStringLiteral("غريب القرآن في شرح الألفاظ"), "غريب القرآن"},
        {QStringLiteral(" في غريب القرآن"), " في غريب القرآن"},
        {QStringLiteral("مفردات"), "مفردات"},
        {QString(), "مصدر"},
        {std::nullopt, "مصدر"},
    };
    for (const auto& c : chips) EXPECT_EQ(trayMeaningBookChip(c.book), QString::fromUtf8(c.chip));
}

// Features that already name the part of speech stand alone: "اسم" with "اسم مرفوع" gives "اسم
// مرفوع", not the noun twice. Otherwise the two are joined by an Arabic comma, and with neither
// the result is empty, without a stray separator.
TEST(TrayCardTexts, CorpusDescriptionAvoidsRepeatingThePartOfSpeech) {
    const struct {
        std::optional<QString> pos, features;
        const char* shown;
    } cases[] = {
        {QStringLiteral("اسم"), QStringLiteral("اسم مرفوع"), "اسم مرفوع"},
        {QStringLiteral("فعل"), QStringLiteral("ماض"), "فعل، ماض"},
        {QStringLiteral("حرف"), std::nullopt, "حرف"},
        {std::nullopt, QStringLiteral("مجرور"), "مجرور"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trayCorpusDescription(c.pos, c.features), QString::fromUtf8(c.shown));
}

// Builds an entry with two rows, of which the first lists Qalun's narration and the second does
// not, so the body test can see his mark on one row and not on the other. Kind "two" stands for a
// word read with the next one, and entries with an equal `number` belong to the same word.
QiraaAshrWord readingWord(int number, const QString& kind, std::optional<ReadingTier> tier = ReadingTier::farsh) {
    QiraaAshrWord w;
    w.text = kind == QLatin1String("two") ? QStringLiteral("كلمة تليها") : QStringLiteral("كلمة");
    w.kind = kind;
    w.word = number;
    w.reading.tier = tier;
    w.rows = {QiraaAshrRow{QStringLiteral("قالون ومن معه"), {kQalunNarration}, QStringLiteral("بالإمالة")},
              QiraaAshrRow{QStringLiteral("الباقون"), {QStringLiteral("حفص عن عاصم")}, QStringLiteral("بالفتح")}};
    return w;
}

TEST(TrayCardTexts, TenReadingsShowEachWordsTierOnceAndCountEveryEntry) {
    // The word numbers are 2, 2, 5 and 6. Index 1 is joined and repeats the number before it, so
    // it is hidden; indexes 2 and 3 are joined as well but bring new numbers, so they show.
    const QList<QiraaAshrWord> words{readingWord(2, QStringLiteral("word")), readingWord(2, QStringLiteral("two")),
                                     readingWord(5, QStringLiteral("two")), readingWord(6, QStringLiteral("two"))};
    // The joined entry right after its word's own entry shows no reading of
    // its own; a word known only joined does.
    const bool shows[] = {true, false, true, true};
    for (qsizetype i = 0; i < words.size(); ++i) EXPECT_EQ(trayQiraatShowsReading(words, i), shows[i]) << i;
    EXPECT_TRUE(trayQiraatShowsReading({readingWord(9, QStringLiteral("two"))}, 0)) << "the first entry";
    // Four entries count as 4 although they hold three distinct word numbers. The grouped entry
    // passed beside them adds nothing, because that list matters just when there are no
    // ten-readings entries.
    EXPECT_EQ(trayQiraatWordCount(words, {QiraaEntry{QStringLiteral("ا"), QStringLiteral("ب"), QStringLiteral("ج")}}),
              4);
    EXPECT_EQ(StudyNouns::word.count(2), QStringLiteral("كلمتان"));

    EXPECT_EQ(trayQiraatWordLabel(words[0]), QStringLiteral("﴿ كلمة ﴾"));
    EXPECT_EQ(trayQiraatWordLabel(words[1]), QStringLiteral("﴿ كلمة تليها ﴾ مع ما بعدها"));
    const QList<TrayCardSection> sections = trayQiraatAshrSections(words.mid(0, 1));
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].heading, QStringLiteral("﴿ كلمة ﴾"));
    // Rows are separated by a blank line, and the mark for Qalun's reading stands before the first
    // row alone.
    EXPECT_EQ(sections[0].body, QStringLiteral("(قراءة قالون) قالون ومن معه: بالإمالة\n\nالباقون: بالفتح"));
    EXPECT_FALSE(sections[0].source);
}

TEST(TrayCardTexts, ReadingTierChipTexts) {
    WordReading r;
    EXPECT_FALSE(trayReadingTierLabel(r)) << "no tier, no chip";
    r.tier = ReadingTier::farsh;
    EXPECT_EQ(trayReadingTierLabel(r), QStringLiteral("يقرؤها قالون بخلاف حفص"));
    r.tier = ReadingTier::khilaf;
    EXPECT_EQ(trayReadingTierLabel(r), QStringLiteral("قالون كحفص، وخالفهما غيرهما"));
    r.tier = ReadingTier::usul;
    EXPECT_EQ(trayReadingTierLabel(r), QStringLiteral("من أصول قالون"));
    // Rule names are gathered over both readings and repeats dropped: the first gives two rules,
    // the second repeats one of them, and the chip lists two. Without readings, as just above, the
    // chip is the bare label with no colon.
    QalunReading rule;
    rule.kind = QStringLiteral("usul");
    rule.rules = {QStringLiteral("صلة ميم الجمع"), QStringLiteral("الإمالة")};
    QalunReading again = rule;
    again.rules = {QStringLiteral("الإمالة")};
    r.qalun = {rule, again};
    EXPECT_EQ(trayReadingTierLabel(r), QStringLiteral("من أصول قالون: صلة ميم الجمع، الإمالة"));
}

TEST(TrayCardTexts, GroupedReadingsReadByWordWithTheirHeadings) {
    // The two entries with the reading "بالألف" meet although another stands between them, and
    // their readers share one line. The entry without a label becomes the word "·" and is counted
    // too, so four entries make two words.
    const QList<QiraaEntry> entries{
        {QStringLiteral("ملك"), QStringLiteral("بالألف"), QStringLiteral("عاصم")},
        {QStringLiteral("ملك"), QStringLiteral("بغير ألف"), QStringLiteral("نافع")},
        {QStringLiteral("ملك"), QStringLiteral("بالألف"), QStringLiteral("الكسائي")},
        {QString(), QStringLiteral("بالصاد"), QString()},
    };
    EXPECT_EQ(trayQiraatWordCount({}, entries), 2);
    const QList<TrayCardSection> sections = trayQiraatGroupedSections(entries);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].heading, QStringLiteral("﴿ ملك ﴾"));
    EXPECT_EQ(sections[0].body, QStringLiteral("بالألف\nعاصم، الكسائي\n\nبغير ألف\nنافع"));
    EXPECT_EQ(sections[1].heading, QStringLiteral("﴿ · ﴾"));
}

TEST(TrayCardTexts, WordBookSayingsAndEncyclopediaNotes) {
    // Levels 1 to 4 have ordinals; 7 and 0 lie outside that range and come back as digits.
    const struct {
        int level;
        const char* ordinal;
    } levels[] = {{1, "الأول"}, {2, "الثاني"}, {3, "الثالث"}, {4, "الرابع"}, {7, "7"}, {0, "0"}};
    for (const auto& c : levels) EXPECT_EQ(trayNuzhaLevel(c.level), QString::fromUtf8(c.ordinal));
    EXPECT_EQ(trayNuzhaBookId(2), QStringLiteral("nuzha_l2"));

    const auto section = [](int n) {
        SayingSection s;
        for (int i = 0; i < n; ++i) s.sayings << Saying{QStringLiteral("رواية"), {}};
        return s;
    };
    // Sayings are counted, not sections: 2 + 0 + 1 = 3, and empty sections add nothing.
    EXPECT_EQ(traySayingCount({section(2), section(0), section(1)}), 3);
    EXPECT_EQ(StudyNouns::narration.count(3), QStringLiteral("3 روايات"));
    EXPECT_EQ(traySayingCount({section(0), section(0)}), 0);

    // Two written rulings, then two talks: only the first talk is captioned.
    StudyNote written{1, QStringLiteral("عنوان"), QStringLiteral("حكم مكتوب"), QStringLiteral("مصدر"), {}, {}};
    StudyNote talk{2, std::nullopt, QStringLiteral("مقطع"), std::nullopt, {kVideo}, {}};
    const QList<StudyNote> rulings{written, written, talk, talk};
    const QList<StudyNoteItem> items = trayRulingItems(rulings);
    ASSERT_EQ(items.size(), 4);
    EXPECT_FALSE(items[0].caption);
    EXPECT_FALSE(items[1].caption);
    EXPECT_EQ(items[2].caption, QStringLiteral("مقاطع مرئية"));
    EXPECT_FALSE(items[3].caption);
    EXPECT_EQ(items[0].title, QStringLiteral("عنوان"));
    QList<bool> talks;
    for (const StudyNote& n : rulings) talks << StudyNote::isTalkNote(n.text, n.media);
    // The flags split the four notes into two benefits and two clips, so talks are not counted as
    // benefits. Both counts take the Arabic dual, which has no digit.
    EXPECT_EQ(StudyNouns::countWithTalks(StudyNouns::benefit, talks), QStringLiteral("فائدتان · مقطعان"));
    // The caption marks the first talk in the list; no written ruling has to come before it.
    EXPECT_EQ(trayRulingItems({talk}).first().caption, QStringLiteral("مقاطع مرئية")) << "a first talk";

    // The three entries vary the optional parts: none, all, and an empty volume with a page. The
    // death year joins the caption when known, and volume and page are added to the source
    // separately, so losing the volume must not lose the page.
    const QList<StudyNoteItem> nasekh =
        trayNasekhItems({NasekhEntry{QStringLiteral("نص"), QStringLiteral("الناسخ"), QStringLiteral("مؤلف"),
                                     std::nullopt, std::nullopt, std::nullopt},
                         NasekhEntry{QStringLiteral("نص"), QStringLiteral("الناسخ"), QStringLiteral("مؤلف"), 437,
                                     QStringLiteral("2"), 45},
                         NasekhEntry{QStringLiteral("نص"), QStringLiteral("الناسخ"), QStringLiteral("مؤلف"),
                                     std::nullopt, QString(), 3}});
    ASSERT_EQ(nasekh.size(), 3);
    EXPECT_EQ(nasekh[0].caption, QStringLiteral("قال مؤلف"));
    EXPECT_EQ(nasekh[0].source, QStringLiteral("الناسخ"));
    EXPECT_EQ(nasekh[1].caption, QStringLiteral("قال مؤلف (ت 437 هـ)"));
    EXPECT_EQ(nasekh[1].source, QStringLiteral("الناسخ، ج 2، ص 45"));
    EXPECT_EQ(nasekh[2].source, QStringLiteral("الناسخ، ص 3")) << "an empty part is left out";
    EXPECT_FALSE(nasekh[0].title);
    EXPECT_TRUE(nasekh[0].places.isEmpty());
}

}  // namespace
