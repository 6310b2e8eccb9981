#include "core/l10n/numerals.h"
#include "features/quran/view/page/mushaf_page_semantics.h"

#include "features/quran_base/names/sura_name_font.h"

#include <gtest/gtest.h>

namespace {

// An ayah inked over one band of page 5 (fractions of the page height).
MushafAyahRegionRef ayahOver(int surah, int ayah, double top, double bottom, int page = 5) {
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = surah;
    region->ayah = ayah;
    region->page = page;
    MushafRegionSegment ink;
    ink.polygon = {{0.1, top}, {0.9, top}, {0.9, bottom}, {0.1, bottom}};
    // A roundel below the text never counts as text.
    MushafRegionSegment marker;
    marker.kind = QStringLiteral("marker");
    marker.polygon = {{0.1, 0.95}, {0.2, 0.95}, {0.2, 0.97}};
    region->regions = {MushafPageRegion{page, {ink, marker}}};
    return region;
}

PrintMedallion medallion(std::optional<int> thumn, std::optional<QString> label) {
    PrintMedallion m;
    m.bounds = QRectF(0, 0, 10, 10);
    m.thumn = thumn;
    m.label = std::move(label);
    m.sajda = !thumn;
    return m;
}

// Digits as the page shows them.

QStringList labels(const QList<MushafPageAction>& actions) {
    QStringList out;
    for (const MushafPageAction& a : actions) out << a.label;
    return out;
}

}  // namespace

TEST(MushafPageSemantics, ASurahHeaderIsTheBandAboveASurahsFirstLine) {
    // Surah 1 ends at 0.2; surah 2 opens at 0.4 and goes on at 0.5.
    const QList<MushafAyahRegionRef> ayahs{ayahOver(2, 2, 0.5, 0.55), ayahOver(1, 7, 0.1, 0.2),
                                           ayahOver(2, 1, 0.4, 0.45)};
    const struct {
        double y;
        std::optional<int> surah;
    } cases[] = {
        {0.3, 2},              // between the end of one surah and the next
        {0.05, 1},             // above the first line of a surah opening the page
        {0.47, std::nullopt},  // between two lines of one surah
        {0.15, std::nullopt},  // on a line
        {0.4, std::nullopt},   // on the edge of a line
        {0.9, std::nullopt},   // below the last line
    };
    for (const auto& c : cases) EXPECT_EQ(mushafSurahHeaderAt(ayahs, 5, c.y), c.surah) << c.y;
    // Another page's ink is not this page's text.
    EXPECT_EQ(mushafSurahHeaderAt({ayahOver(3, 1, 0.4, 0.45, 6)}, 5, 0.3), std::nullopt);
}

TEST(MushafPageSemantics, MedallionActionsAreNamedByTheLastWordOfTheirLabel) {
    const struct {
        std::optional<QString> label;
        bool sajdaOnly;
        const char* expected;
    } cases[] = {
        {QStringLiteral("ربع"), false, "بطاقة الربع"},
        {std::nullopt, false, "بطاقة الثمن"},
        {QStringLiteral(" نصف الحزب "), false, "بطاقة الحزب"},
        {QStringLiteral("ربع"), true, "بطاقة السجدة"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mushafMedallionActionLabel(c.label, c.sajdaOnly), QString::fromUtf8(c.expected));
}

TEST(MushafPageSemantics, APageOffersSurahCardsThenMedallionsThenAyahToolsWithUniqueNames) {
    // The page that opens surahs 112, 113 and 114, given out of order.
    const QList<MushafAyahRegionRef> last{ayahOver(113, 1, 0.5, 0.55), ayahOver(112, 1, 0.1, 0.15),
                                          ayahOver(114, 1, 0.8, 0.85)};
    const std::vector<PrintMedallion> marks{medallion(std::nullopt, std::nullopt), medallion(17, QStringLiteral("ربع")),
                                            medallion(std::nullopt, std::nullopt)};
    const QString from = QStringLiteral(" من سورة ");
    EXPECT_EQ(labels(mushafPageActions(last, &marks)),
              (QStringList{QStringLiteral("بطاقة سورة ") + SuraNameFont::surahName(112),
                           QStringLiteral("بطاقة سورة ") + SuraNameFont::surahName(113),
                           QStringLiteral("بطاقة سورة ") + SuraNameFont::surahName(114), QStringLiteral("بطاقة السجدة"),
                           QStringLiteral("بطاقة الربع"), QStringLiteral("بطاقة السجدة ") + formatNumber(2),
                           QStringLiteral("أدوات الآية ") + formatNumber(1) + from + SuraNameFont::surahName(112),
                           QStringLiteral("أدوات الآية ") + formatNumber(1) + from + SuraNameFont::surahName(113),
                           QStringLiteral("أدوات الآية ") + formatNumber(1) + from + SuraNameFont::surahName(114)}));
    // A page of one surah names only the ayahs; without frame data there
    // are no medallion actions.
    const QList<MushafPageAction> one =
        mushafPageActions({ayahOver(2, 6, 0.5, 0.55), ayahOver(2, 5, 0.1, 0.2)}, nullptr);
    EXPECT_EQ(labels(one), (QStringList{QStringLiteral("أدوات الآية ") + formatNumber(5),
                                        QStringLiteral("أدوات الآية ") + formatNumber(6)}));
    EXPECT_EQ(one.first().kind, MushafPageAction::Kind::ayahTools);
    EXPECT_EQ(one.first().ayah, 5);
}

TEST(MushafPageSemantics, AMedallionMarksItsThumnOrASajdaAndItsHizbHasEightDivisions) {
    PrintMedallion quarter = medallion(9, std::nullopt);
    quarter.eighth = 1;
    quarter.surah = 2;
    quarter.ayah = 75;
    ThumunModel nine;
    nine.id = 9;
    nine.hizb = 2;
    const MushafDivisionMark mark = mushafMedallionMark(quarter, nine, 11);
    EXPECT_EQ(mark.thumn, 9);
    EXPECT_EQ(mark.hizb, 2) << "the thumn list gives the hizb the medallion lacks";
    EXPECT_EQ(mark.label, QStringLiteral("ثمن"));
    EXPECT_FALSE(mark.sajda);

    PrintMedallion sajda = medallion(std::nullopt, QStringLiteral("ربع"));
    sajda.surah = 7;
    sajda.ayah = 206;
    const MushafDivisionMark s = mushafMedallionMark(sajda, std::nullopt, 176);
    EXPECT_EQ(
        s, (MushafDivisionMark{std::nullopt, std::nullopt, std::nullopt, QStringLiteral("سجدة"), 7, 206, 176, true}));

    // Thumns 9 to 16; only 10 is in the list, so only it has an ayah to open.
    ThumunModel ten;
    ten.id = 10;
    ten.openingAyah = ThumunAyahRef{2, 92};
    const auto divisions = mushafHizbDivisions(2, {ten}, 11);
    const QStringList expected{QStringLiteral("حزب"), QStringLiteral("ثمن"), QStringLiteral("ربع"),
                               QStringLiteral("ثمن"), QStringLiteral("ربع"), QStringLiteral("ثمن"),
                               QStringLiteral("ربع"), QStringLiteral("ثمن")};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(divisions[size_t(i)]);
        EXPECT_EQ(divisions[size_t(i)]->thumn, 9 + i);
        EXPECT_EQ(divisions[size_t(i)]->eighth, i + 1);
        EXPECT_EQ(divisions[size_t(i)]->label, expected[i]);
        EXPECT_EQ(divisions[size_t(i)]->ayah, i == 1 ? std::optional<int>(92) : std::nullopt);
    }
    for (const auto& d : mushafHizbDivisions(std::nullopt, {ten}, 176)) EXPECT_FALSE(d);
}

TEST(MushafPageSemantics, ThePageLabelNamesThePageAndItsSurah) {
    EXPECT_EQ(mushafPageSemanticsLabel(7, QStringLiteral("البقرة")),
              QStringLiteral("صفحة ") + formatNumber(7) + QStringLiteral("، سورة البقرة"));
    EXPECT_EQ(mushafPageSemanticsLabel(12, QString()), QStringLiteral("صفحة ") + formatNumber(12));
}

TEST(MushafPageSemantics, TheTrayAnchorsOnTheLineHoldingOrNearestThePoint) {
    const QList<QRectF> lines{QRectF(0, 100, 50, 20), QRectF(0, 10, 50, 20), QRectF(0, 60, 50, 20)};
    const struct {
        double y;
        std::optional<double> top;
    } cases[] = {
        {65, 60},    // on a line
        {45, 10},    // 15 below the top line, 15 above the middle one: the upper wins
        {50, 60},    // nearer the middle line
        {200, 100},  // below every line
        {0, 10},     // above every line
    };
    for (const auto& c : cases) {
        const std::optional<QRectF> line = mushafSelectionLine(lines, c.y);
        ASSERT_TRUE(line) << c.y;
        EXPECT_EQ(line->top(), *c.top) << c.y;
    }
    EXPECT_FALSE(mushafSelectionLine({}, 10));
    EXPECT_EQ(mushafStretchedVertically(QRectF(5, 100, 10, 20), 1.6), QRectF(5, 94, 10, 32));
}
