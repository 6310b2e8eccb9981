/*
 * Checks the text rules for surah information without creating a widget: lines into blocks, text
 * into spans, the choice of sections, the plain text and the ayah ranges. The line rules run from
 * a table of named cases compared through the structs' own equality; the other tests compare
 * chosen fields or whole results. The shape of digits depends on the settings held in the shared
 * Registry, so it is cleared after each test to keep one test's choice out of the next. Where both
 * shapes matter, the Western checks come first and easternDigits() is called part-way through.
 */
#include "features/quran/cards/surah_info_text.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <gtest/gtest.h>

namespace {

using K = SurahInfoBlockKind;

class SurahInfoTextTest : public ::testing::Test {
protected:
    void TearDown() override { Registry::instance().clear(); }
    // Call it before building the result to be checked: spans and labels hold finished strings, so
    // those made earlier keep their Western digits.
    static void easternDigits() {
        Registry::instance().clear();
        auto settings = std::make_shared<AppearanceSettings>();
        settings->useEasternNumerals.set(true);
        Registry::instance().put(settings);
    }
    // The label has no default, so each case has to say whether it expects one. Equality covers
    // every field, and a missing label is not equal to an empty one.
    static SurahInfoBlock item(const char* text, std::optional<QString> label, std::optional<int> first = std::nullopt,
                               std::optional<int> last = std::nullopt) {
        SurahInfoBlock b;
        b.kind = K::item;
        b.text = QString::fromUtf8(text);
        b.label = std::move(label);
        b.firstAyah = first;
        b.lastAyah = last;
        return b;
    }
    // Label and range stay unset, so comparing with this also checks that the reader added neither
    // to a paragraph, point or reference.
    static SurahInfoBlock block(K kind, const QString& text) {
        SurahInfoBlock b;
        b.kind = kind;
        b.text = text;
        return b;
    }
};

TEST_F(SurahInfoTextTest, LinesAreReadIntoTypedBlocks) {
    // 134 letters and the 6 characters of " (4-9)" make 140, the shortest length at which a ranged
    // line without a label is read as prose. The assertion stops the test if the two parts no
    // longer add up to that.
    const QString longRange = QString(140 - 6, QChar(u'ك')) + QStringLiteral(" (4-9)");
    ASSERT_EQ(longRange.size(), 140);
    struct Case {
        const char* name;
        QString body;
        QList<SurahInfoBlock> blocks;
    };
    // Each case gives one body and the complete list of blocks, so an extra or missing block fails
    // as well. Bodies use both digit sets, but numeric labels are expected in Western digits
    // because the reader passes them through surahInfoNumber.
    const QList<Case> cases = {
        {"numbered with a range",
         QStringLiteral("٣. بيان أحكام الصيام (١-٥)."),
         {item("بيان أحكام الصيام", "3", 1, 5)}},
        {"leading zero dropped", QStringLiteral("07- نص"), {item("نص", "7")}},
        {"ordinal with tanwin after alif",
         QStringLiteral("ثانياً: النص هنا"),
         {item("النص هنا", QStringLiteral("ثانياً"))}},
        {"ordinal with tanwin before alif", QStringLiteral("أولًا : بداية"), {item("بداية", QStringLiteral("أولًا"))}},
        {"a range alone makes a dotted item", QStringLiteral("قصة موسى (4-9)"), {item("قصة موسى", std::nullopt, 4, 9)}},
        {"a long ranged line is prose", longRange, {block(K::paragraph, longRange)}},
        {"headed point", QStringLiteral("*  مقصد السورة :"), {block(K::point, QStringLiteral("مقصد السورة"))}},
        {"reference", QStringLiteral("ينظر: تفسير ٢/٣"), {block(K::reference, QStringLiteral("ينظر: تفسير ٢/٣"))}},
        {"unfinished prose joins",
         QStringLiteral("أول السطر\nتتمته."),
         {block(K::paragraph, QStringLiteral("أول السطر تتمته."))}},
        {"a full stop ends the paragraph",
         QStringLiteral("جملة تامة.\n\n  جملة أخرى  "),
         {block(K::paragraph, QStringLiteral("جملة تامة.")), block(K::paragraph, QStringLiteral("جملة أخرى"))}},
        {"prose joins an item without a range", QStringLiteral("1. بند\nتكملة"), {item("بند تكملة", "1")}},
        {"prose after a ranged item starts a paragraph",
         QStringLiteral("1. بند (2-3)\nتكملة"),
         {item("بند", "1", 2, 3), block(K::paragraph, QStringLiteral("تكملة"))}},
        {"prose after a point starts a paragraph",
         QStringLiteral("* عنوان\nنص"),
         {block(K::point, QStringLiteral("عنوان")), block(K::paragraph, QStringLiteral("نص"))}},
    };
    for (const Case& c : cases) {
        // Puts the case's name into a failure message; EXPECT_EQ then lets the remaining cases
        // run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readSurahInfoBlocks(c.body), c.blocks);
    }
}

TEST_F(SurahInfoTextTest, QuotationsAreSetApartAndSourceNotesMarked) {
    using S = SurahInfoSpanKind;
    // The quotation is split off first, and the source note is then looked for in the prose after
    // it. With no settings registered "(٤٥)" comes out as "(45)", and the spaces at the cuts stay
    // with the prose.
    const QList<SurahInfoSpan> spans =
        surahInfoSpans(QStringLiteral("قال تعالى {الم 1} وفي الحديث رواه البخاري (٤٥). ثم 2"));
    const QList<SurahInfoSpan> expected{
        {S::prose, QStringLiteral("قال تعالى ")},   {S::quotation, QStringLiteral("﴿الم 1﴾")},
        {S::prose, QStringLiteral(" وفي الحديث ")}, {S::sourceNote, QStringLiteral("رواه البخاري (45).")},
        {S::prose, QStringLiteral(" ثم 2")},
    };
    EXPECT_EQ(spans, expected);
    // The second shape of a source note: a quoted phrase and its reference.
    const QList<SurahInfoSpan> quoted = surahInfoSpans(QStringLiteral("\"من قرأها\" لمسلم (12)"));
    // One span means the quoted phrase, the name after "ل" and the number were taken together,
    // with no empty prose on either side.
    ASSERT_EQ(quoted.size(), 1);
    EXPECT_EQ(quoted.front().kind, S::sourceNote);

    easternDigits();
    const QList<SurahInfoSpan> eastern = surahInfoSpans(QStringLiteral("آية 5 ﴿ذلك 7﴾"));
    // The quotation ends the text, so a third, empty prose span must not follow it. The assertion
    // also guards the at() calls below.
    ASSERT_EQ(eastern.size(), 2);
    EXPECT_EQ(eastern.at(0).text, QStringLiteral("آية ٥ ")) << "prose in the user's digits";
    EXPECT_EQ(eastern.at(1).text, QStringLiteral("﴿ذلك 7﴾")) << "a quotation as written";
}

TEST_F(SurahInfoTextTest, SectionsKeepTheirOrderAndSkipBlankTexts) {
    SurahInfo info;
    // Set out of display order on purpose: the introduction must still come first. The names hold
    // only spaces and must vanish, and the spaces around the guidance must be trimmed.
    info.prophetGuidance = QStringLiteral(" هدي ");
    info.introduction = QStringLiteral("نبذة");
    info.names = QStringLiteral("   ");
    const QList<SurahInfoSection> sections = SurahInfoSection::of(info);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.at(0).title, QStringLiteral("نبذة عن السورة"));
    EXPECT_TRUE(sections.at(0).isIntroduction());
    EXPECT_EQ(sections.at(1).chip, QStringLiteral("هدي النبي ﷺ"));
    EXPECT_EQ(sections.at(1).body, QStringLiteral("هدي"));
}

TEST_F(SurahInfoTextTest, PlainTextOfASurahWithAndWithoutItsRecord) {
    SurahInfoFacts bare{18, QStringLiteral("الكهف"), 111, std::nullopt};
    const QStringList lines = bare.plainText().split(QLatin1Char('\n'));
    // Title, facts, empty line and source line. A line break at the end of the text would show up
    // here as a fifth entry.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("عن سورة الكهف"));
    EXPECT_EQ(lines.at(1), QStringLiteral("آياتها 111، ترتيبها في المصحف 18"));
    EXPECT_TRUE(lines.at(2).isEmpty());
    EXPECT_EQ(lines.at(3), surahInfoSourceLine());

    SurahInfo info;
    info.revelationType = QStringLiteral("مكية");
    info.revelationOrder = 69;
    info.introduction = QStringLiteral("سطر 1\nسطر 2");
    info.virtues = QStringLiteral("فضل");
    easternDigits();
    const SurahInfoFacts full{18, QStringLiteral("الكهف"), std::nullopt, info};
    // With no ayah count its fact is left out along with its separator. The facts line turns to
    // Eastern digits while "سطر 1" in the body keeps its own, and the unset sections between the
    // introduction and the virtues leave no gap.
    EXPECT_EQ(full.plainText(), QStringLiteral("عن سورة الكهف\n"
                                               "مكية، ترتيبها في المصحف ١٨، ترتيبها في النزول ٦٩\n"
                                               "\nنبذة عن السورة\nسطر 1\nسطر 2\n"
                                               "\nفضلها\nفضل\n"
                                               "\n") +
                                    surahInfoSourceLine());
}

TEST_F(SurahInfoTextTest, RangeChipsCarryTheMushafNumbers) {
    // The text numbers ayahs as Hafs does: Hafs 2:1-2 are the mushaf's
    // first ayah of al-Baqara, and Hafs 1:7 its ayahs 6 and 7 of al-Fatiha.
    const SurahInfoRange merged = surahInfoRange(2, 1, 2);
    EXPECT_EQ(merged.first, 1);
    // Two given ayahs end as one mushaf ayah, so the singular wording is expected.
    EXPECT_EQ(merged.label, QStringLiteral("الآية 1"));
    const SurahInfoRange split = surahInfoRange(1, 7, 7);
    EXPECT_EQ(split.first, 6);
    // The opposite case: a single given ayah needs the wording for a range.
    EXPECT_EQ(split.label, QStringLiteral("الآيات 6-7"));
    // Outside the tables a number maps to itself.
    EXPECT_EQ(surahInfoRange(200, 3, 4).label, QStringLiteral("الآيات 3-4"));
    easternDigits();
    EXPECT_EQ(surahInfoRange(200, 12, 12).label, QStringLiteral("الآية ١٢"));
    EXPECT_EQ(surahInfoNumber(QStringLiteral("١٢٠")), 120);
    // Spaces after the mark do not hide the ending. The Arabic comma in the next check leaves the
    // sentence open, so a following prose line would join it.
    EXPECT_TRUE(surahInfoEndsSentence(QStringLiteral("نص؟  ")));
    EXPECT_FALSE(surahInfoEndsSentence(QStringLiteral("نص،")));
}

}  // namespace
