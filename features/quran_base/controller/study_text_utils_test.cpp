/*
 * Checks the study text helpers through literal Arabic samples: word folding, the shared phrase,
 * quotation runs, title removal and the dark page query. The first four are fed plain values and
 * need no setup. The last one works through the global registry and therefore empties it before
 * and after.
 */
#include "features/quran_base/controller/study_text_utils.h"

#include "core/services/registry.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <gtest/gtest.h>

namespace {

using namespace StudyTextUtils;

// Reads up to the terminating zero, so the tables can hold plain UTF-16 literals.
QString u(const char16_t* text) { return QString::fromUtf16(text); }

TEST(StudyTextUtils, WordsCompareWithoutMarksAndLetterVariants) {
    EXPECT_EQ(normalizeForMatch(u(u"ٱلْأَرْضِ إِلَىٰ آيَةٌ")), normalizeForMatch(u(u"الارض الي ايه")));
    // The check above folds both sides; this one has a literal on the right and so pins the
    // direction, teh marbuta becoming heh.
    EXPECT_EQ(normalizeForMatch(u(u"رَحْمَةً")), u(u"رحمه"));

    struct Case {
        const char16_t* note;
        const char16_t* ayah;
        const char16_t* phrase;
    };
    const Case cases[] = {
        // The longest shared run, as the note writes it; the dagger alef
        // is dropped, not read as an alef.
        {u"قال تعالى الحمد لله رب العلمين هنا", u"ٱلْحَمْدُ لِلَّهِ رَبِّ ٱلْعَٰلَمِينَ", u"الحمد لله رب العلمين"},
        // Single shared words are no phrase: the note comes back whole.
        {u"الله أكبر والحمد", u"ٱللَّهُ نُورُ", u"الله أكبر والحمد"},
        // On equal lengths the first run of the note wins.
        {u"سماء زرقاء أرض خضراء", u"أرض خضراء ثم سماء زرقاء", u"سماء زرقاء"},
        {u"", u"شيء", u""},
    };
    // The note is streamed into the message so that a failure names its row.
    for (const Case& c : cases)
        EXPECT_EQ(extractCommonPhrase(u(c.note), u(c.ayah)), u(c.phrase)) << u(c.note).toStdString();
}

TEST(StudyTextUtils, QuotationsAreSetApartInOrnateBrackets) {
    const QColor ink(0x22, 0x22, 0x22);
    const QList<StyledRun> runs = buildWaqafatRichText(u(u"قال {إِنَّا\nأَعْطَيْنَٰكَ} ثم ﴿فَصَلِّ﴾."), ink);
    // Book, quotation, book, quotation, book. An ASSERT ends the test here on a wrong count,
    // before the indexing below could run past the list.
    ASSERT_EQ(runs.size(), 5);
    EXPECT_EQ(runs[0].text, u(u"قال "));
    EXPECT_FALSE(runs[0].quotation);
    EXPECT_EQ(runs[0].style.color, ink);
    EXPECT_EQ(runs[0].style.size, 14);
    EXPECT_EQ(runs[1].text, u(u"﴿إِنَّا\nأَعْطَيْنَٰكَ﴾")) << "braces become ornate brackets, the line break stays";
    EXPECT_TRUE(runs[1].quotation);
    // Quotations keep their own brown whatever ink the caller passes; only the book runs take it.
    EXPECT_EQ(runs[1].style.color, QColor(0x8B, 0x45, 0x13));
    EXPECT_EQ(runs[1].style.size, 14.5);
    EXPECT_EQ(runs[3].text, u(u"﴿فَصَلِّ﴾"));
    EXPECT_EQ(runs[4].text, u(u"."));

    // An unclosed bracket leaves one book run.
    const QList<StyledRun> open = buildWaqafatRichText(u(u"نص ﴿بلا إغلاق"), ink);
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open[0].quotation);
    // Empty input still gives one run, so callers can count on a non-empty list.
    EXPECT_EQ(buildWaqafatRichText(QString(), ink).size(), 1);
}

TEST(StudyTextUtils, ALeadingNumberedTitleLineIsDropped) {
    struct Case {
        const char16_t* text;
        const char16_t* plain;
    };
    // The rows vary the digits (Arabic-Indic and Western), the dash (hyphen, en and em) and the
    // spaces around it; the last two have no title, so nothing but markup may go.
    const Case cases[] = {
        {u"١٢ - الوقفة الأولى<br>نص الوقفة", u"نص الوقفة"},
        {u"3 – عنوان\nالنص", u"النص"},
        {u"  7—عنوان بلا مسافة\nالنص", u"النص"},
        // No dash: the first line stays.
        {u"12 عنوان\nالنص", u"12 عنوان\nالنص"},
        {u"<p>نص <b>عريض</b></p>", u"نص عريض"},
    };
    for (const Case& c : cases) EXPECT_EQ(stripHtml(u(c.text)), u(c.plain)) << u(c.text).toStdString();
}

TEST(StudyTextUtils, TheOverlayFollowsThePaletteInForce) {
    // The registry is shared by the whole process, so a theme left by another test would upset the
    // first check.
    Registry::instance().clear();
    EXPECT_FALSE(readerPageOverlayIsDark()) << "the printed look without a page theme";
    auto theme = std::make_shared<MushafTheme>(nullptr);
    Registry::instance().put(theme);
    EXPECT_EQ(readerPageOverlayIsDark(), theme->palette().isDark);
    // The registry and this local pointer share one theme object, so the change is seen by the
    // next lookup.
    theme->active.set(&MushafPalettes::oled());
    EXPECT_TRUE(readerPageOverlayIsDark());
    Registry::instance().clear();
}

}  // namespace
