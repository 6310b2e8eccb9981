/*
 * Checks that name and hizb glyphs start as plain text, switch to the print's outline when the
 * labels load, and keep the text where no outline exists. RegisteredLabels comes first in each
 * test, and the moment load() is called decides which state the widgets are in.
 */
#include "features/quran_base/names/surah_name_glyph.h"

#include "features/quran_base/view/labels/test_support/registered_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(SurahNameGlyph, ShowsTheTextUntilTheLabelsArriveThenTheGlyphWithoutBeingRebuilt) {
    RegisteredLabels registered;
    SurahNameGlyph byName(std::nullopt, QStringLiteral("البَقَرَة"), 23, Qt::black);
    SurahNameGlyph byNumber(2, QString(), 23, Qt::black);
    SurahNameGlyph unknown(std::nullopt, QStringLiteral("سوره البقرة"), 23, Qt::black);
    HizbNameGlyph hizb(1, 13, Qt::black);

    EXPECT_EQ(byName.number(), 2);
    EXPECT_EQ(byNumber.accessibleName(), QStringLiteral("سورة البَقَرَة")) << "the table's vocalised name";
    // A name that is not found gives number 0 rather than an error, so the widget is still built
    // with its text.
    EXPECT_EQ(unknown.number(), 0);
    EXPECT_EQ(hizb.text(), QStringLiteral("الحزب 1"));
    for (PrintLabelView* view : std::initializer_list<PrintLabelView*>{&byName, &byNumber, &unknown, &hizb})
        EXPECT_TRUE(view->drawsFallback()) << "before the labels are loaded";

    registered.load();
    EXPECT_FALSE(byName.drawsFallback());
    EXPECT_FALSE(byNumber.drawsFallback());
    EXPECT_FALSE(hizb.drawsFallback());
    EXPECT_TRUE(unknown.drawsFallback()) << "a name the table does not know keeps its text";
    // At one size, a surah outline 200 units wide and a hizb outline 60
    // units wide: the hizb is drawn a quarter larger.
    SurahNameGlyph fatiha(1, QString(), 94, Qt::black);
    HizbNameGlyph first(1, 94, Qt::black);
    // 200 units come out 100 wide at size 94, a scale of 0.5. The hizb's 60 units then give 60 ×
    // 0.5 × 1.25 = 37.5.
    EXPECT_NEAR(fatiha.sizeHint().width(), 100, 1);
    EXPECT_NEAR(first.sizeHint().width(), 37.5, 1);
}

TEST(SurahNameGlyph, ASurahWithoutAnOutlineAndALargeTextSizeStayWithinTheirLimits) {
    RegisteredLabels registered;
    registered.load();
    SurahNameGlyph noOutline(3, QString(), 23, Qt::black);
    EXPECT_TRUE(noOutline.drawsFallback()) << "surah 3's outline is malformed and dropped";
    SurahNameGlyph fatiha(1, QString(), 14, Qt::black);
    const QSize normal = fatiha.sizeHint();
    fatiha.setTextScale(2.0);
    // The request for 2.0 is capped. The tolerance of 1.5 absorbs the rounding of both widths,
    // since QSize holds whole numbers.
    EXPECT_NEAR(fatiha.sizeHint().width(), normal.width() * 1.3, 1.5) << "the text size grows a name 1.3 times at most";
}

}  // namespace
