#include "features/share/mushaf_export_service.h"

#include "features/share/test_support/share_fixture.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using share_fixture::rectPath;

template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

MushafRegionSegment segment(const QRectF& r, std::optional<QString> kind = std::nullopt) {
    MushafRegionSegment s;
    s.polygon = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    s.kind = std::move(kind);
    return s;
}

// An ayah with its ink and roundel on `page`, and optionally more ink on
// the page after.
MushafAyahRegionRef ayahOn(int surah, int ayah, int page, QRectF ink, std::optional<QRectF> marker = std::nullopt,
                           std::optional<QRectF> nextPageInk = std::nullopt) {
    auto r = std::make_shared<MushafAyahRegion>();
    r->surah = surah;
    r->ayah = ayah;
    r->page = page;
    MushafPageRegion here{page, {segment(ink)}};
    if (marker) here.segments << segment(*marker, QStringLiteral("marker"));
    r->regions << here;
    if (nextPageInk) r->regions << MushafPageRegion{page + 1, {segment(*nextPageInk)}};
    return r;
}

// A 1000 × 1500 page whose gold layer holds the given boxes (page
// fractions).
MushafSvgDocument artworkWithGold(const QList<QRectF>& gold) {
    MushafSvgDocument d;
    d.size = QSizeF(share_fixture::kWidth, share_fixture::kHeight);
    d.paths.push_back(rectPath(MushafLayerRole::text, QRectF(100, 600, 800, 40)));
    for (const QRectF& g : gold)
        d.paths.push_back(
            rectPath(MushafLayerRole::gold, QRectF(g.left() * d.size.width(), g.top() * d.size.height(),
                                                   g.width() * d.size.width(), g.height() * d.size.height())));
    return d;
}

// The print as the sources see it: regions by key, ayahs by page, one ink
// map and one drawing per page, verse texts.
struct FakePrint {
    QList<MushafAyahRegionRef> regions;
    std::map<int, MushafInkMapRef> maps;
    std::map<int, MushafSvgDocument> art;
    std::map<QString, QString> verses;
    std::optional<MushafPageRange> range;
    std::optional<MushafInkExtent> extent;
    std::optional<double> before;
    int artworkReads = 0;
};

MushafExportSources sourcesOf(std::shared_ptr<FakePrint> print) {
    MushafExportSources s;
    s.ayah = [print](int surah, int ayah) {
        for (const auto& r : print->regions)
            if (r->surah == surah && r->ayah == ayah) return ready<MushafAyahRegionRef>(r);
        return ready<MushafAyahRegionRef>(nullptr);
    };
    s.ayahsOnPage = [print](int page) {
        QList<MushafAyahRegionRef> on;
        for (const auto& r : print->regions)
            for (const MushafPageRegion& p : r->regions)
                if (p.page == page && !on.contains(r)) on << r;
        return ready(on);
    };
    s.inkMap = [print](int page, QList<MushafAyahRegionRef>) {
        auto hit = print->maps.find(page);
        return ready<MushafInkMapRef>(hit == print->maps.end() ? nullptr : hit->second);
    };
    s.verseText = [print](int surah, int ayah) {
        auto hit = print->verses.find(MushafAyahRegion::keyOf(surah, ayah));
        return ready<std::optional<QString>>(hit == print->verses.end() ? std::nullopt
                                                                        : std::optional<QString>(hit->second));
    };
    s.pageRange = [print](int) { return ready(print->range); };
    s.surahInkExtent = [print](int, int) { return ready(print->extent); };
    s.inkBottomBefore = [print](int, int) { return ready(print->before); };
    s.artwork = [print](int page) {
        ++print->artworkReads;
        auto hit = print->art.find(page);
        return ready<std::optional<MushafSvgDocument>>(hit == print->art.end() ? std::nullopt
                                                                               : std::optional(hit->second));
    };
    s.icon = [] { return QImage(); };
    return s;
}

// Surah 3, ayahs 1 to 3 on page 50 (the third runs on to page 51) under the
// last ayah of surah 2 and a heading frame; the ink map of page 50 knows
// ayahs 1 and 2 only. The same three ayahs are also on page 2 as surah 1.
std::shared_ptr<FakePrint> print() {
    auto p = std::make_shared<FakePrint>();
    p->regions = {ayahOn(2, 286, 50, {0.1, 0.02, 0.8, 0.06}),
                  ayahOn(3, 1, 50, {0.1, 0.2, 0.8, 0.04}, QRectF(0.05, 0.2, 0.04, 0.04)),
                  ayahOn(3, 2, 50, {0.1, 0.26, 0.8, 0.04}, QRectF(0.05, 0.26, 0.04, 0.04)),
                  ayahOn(3, 3, 50, {0.1, 0.8, 0.8, 0.1}, QRectF(0.05, 0.4, 0.04, 0.04), QRectF(0.1, 0.1, 0.8, 0.05)),
                  ayahOn(1, 1, 2, {0.1, 0.3, 0.8, 0.04}, QRectF(0.05, 0.3, 0.04, 0.04)),
                  ayahOn(1, 2, 2, {0.1, 0.36, 0.8, 0.04}, QRectF(0.05, 0.36, 0.04, 0.04))};
    p->maps[50] = share_fixture::inkMap({{2, 0, 100, 900}, {3, 1, 100, 900}, {3, 1, 50, 90, MushafInkKind::numeral}},
                                        {QStringLiteral("3:1"), QStringLiteral("3:2")});
    p->maps[2] =
        share_fixture::inkMap({{4, 0, 100, 900}, {5, 1, 100, 900}}, {QStringLiteral("1:1"), QStringLiteral("1:2")});
    p->art[50] = artworkWithGold({{0.1, 0.09, 0.8, 0.08}, {0.05, 0.2, 0.04, 0.04}});
    p->art[2] = artworkWithGold({});
    const QString one = QString::fromUtf8("\xd9\xa1");  // ١
    p->verses = {{QStringLiteral("3:1"), QStringLiteral("الم ") + one},
                 {QStringLiteral("3:2"), QStringLiteral("اللَّهُ لَا إِلَٰهَ ") + one + one},
                 {QStringLiteral("3:3"), QStringLiteral("نَزَّلَ عَلَيْكَ \u06F3")},
                 {QStringLiteral("1:1"), QStringLiteral("بِسْمِ اللَّهِ ") + one},
                 {QStringLiteral("1:2"), QStringLiteral("الْحَمْدُ لِلَّهِ")}};
    return p;
}

}  // namespace

// Glyphs are cut from the page only past the two opening pages and when the
// page's ink map knows every ayah; otherwise the verse texts are set without
// their numbers. The order of the ends does not matter.
TEST(MushafExportServiceTest, PassagesAreCutFromTheInkOrTypesetFromTheVerses) {
    auto fake = print();
    MushafExportService service(sourcesOf(fake));
    struct Case {
        const char* name;
        int surah, first, last;
        bool glyphs;
        std::vector<int> ayahs;
        size_t markers;
        QString text;
    };
    const Case cases[] = {
        {"one ayah on page 50", 3, 1, 1, true, {0}, 1, {}},
        {"a passage given backwards", 3, 2, 1, true, {0, 1}, 2, {}},
        {"runs on to the next page", 3, 2, 3, false, {}, 0, QStringLiteral("اللَّهُ لَا إِلَٰهَ نَزَّلَ عَلَيْكَ")},
        {"page 2 though its map covers it", 1, 1, 2, false, {}, 0, QStringLiteral("بِسْمِ اللَّهِ الْحَمْدُ لِلَّهِ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto subject = awaitTask(service.passageSubject(QStringLiteral("cap"), c.first, c.last, c.surah));
        ASSERT_TRUE(subject);
        EXPECT_EQ(subject->caption, QStringLiteral("cap"));
        EXPECT_EQ(!subject->isSet(), c.glyphs);
        EXPECT_EQ(subject->ayahs, c.ayahs);
        EXPECT_EQ(subject->markerBoxes.size(), c.markers);
        EXPECT_TRUE(subject->map) << "the page's map is kept in both modes";
        EXPECT_TRUE(subject->artwork);
        if (c.glyphs) {
            EXPECT_FALSE(subject->text);
        } else {
            ASSERT_TRUE(subject->text);
            EXPECT_EQ(*subject->text, c.text);
            EXPECT_FALSE(subject->text->contains(
                QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"))));
        }
    }
    const auto forward = awaitTask(service.passageSubject({}, 1, 2, 3));
    const auto backward = awaitTask(service.passageSubject({}, 2, 1, 3));
    EXPECT_EQ(forward->markerBoxes, backward->markerBoxes);

    // No region for the first ayah; or a typeset card without any text.
    EXPECT_FALSE(awaitTask(service.ayahSubject(9, 1, {})));
    fake->verses.clear();
    EXPECT_FALSE(awaitTask(service.passageSubject({}, 1, 2, 1)));
}

// The heading is the gold frame between the earlier surah's last ink and
// ayah 1, kept only when lower than a fifth of the page, looked up once per
// surah; the two first surahs have none.
TEST(MushafExportServiceTest, TheSurahHeadingIsTheFrameAboveTheFirstAyahFoundOnce) {
    auto fake = print();
    MushafExportService service(sourcesOf(fake));
    const auto subject = awaitTask(service.ayahSubject(3, 2, {}));
    ASSERT_TRUE(subject && subject->header);
    EXPECT_NEAR(subject->header->box.top(), 0.09, 1e-9);
    EXPECT_NEAR(subject->header->box.bottom(), 0.17, 1e-9);
    EXPECT_NEAR(subject->header->box.width(), 0.8, 1e-9) << "the narrow roundel is not part of the frame";
    EXPECT_FALSE(subject->header->paths.empty());
    const int reads = fake->artworkReads;
    awaitTask(service.ayahSubject(3, 1, {}));
    EXPECT_EQ(fake->artworkReads, reads + 1) << "only the ayah's page is read again, not the heading's";
    EXPECT_FALSE(awaitTask(service.ayahSubject(1, 1, {}))->header);

    // A frame taller than a fifth of the page is no heading, and the answer
    // is kept.
    auto tall = print();
    tall->art[50] = artworkWithGold({{0.1, 0.0, 0.8, 0.2}});
    tall->regions[1] = ayahOn(3, 1, 50, {0.1, 0.21, 0.8, 0.04});
    tall->regions[0] = ayahOn(2, 286, 50, {0.1, 0.0, 0.8, 0.0});
    MushafExportService tallService(sourcesOf(tall));
    EXPECT_FALSE(awaitTask(tallService.ayahSubject(3, 1, {}))->header);
    EXPECT_NEAR(surahHeadingBox(tall->art[50], 0, 0.21)->height(), 0.2, 1e-9);
    tall->art[50] = artworkWithGold({{0.1, 0.0, 0.8, 0.1}});
    EXPECT_FALSE(awaitTask(tallService.ayahSubject(3, 1, {}))->header) << "the first answer stays";
}

// The first page is cut just under the earlier surah's ink, the last just
// above the next heading frame or under the surah's own ink; near-whole
// pages and slivers become whole pages; the opening pages are never cut.
TEST(MushafExportServiceTest, SurahPlansCropTheFirstAndLastPages) {
    struct Case {
        const char* name;
        MushafPageRange range;
        std::optional<double> before;
        std::optional<MushafInkExtent> extent;
        QList<QRectF> gold;
        std::vector<MushafExportPage> pages;
    };
    const Case cases[] = {
        {"mid-page start, frame below",
         {50, 52},
         0.40,
         MushafInkExtent{0.1, 0.5},
         {{0.1, 0.51, 0.8, 0.05}},
         {{50, 0.41, 1}, {51, 0, 1}, {52, 0, 0.504}}},
        {"frame too far below",
         {50, 51},
         std::nullopt,
         MushafInkExtent{0.1, 0.5},
         {{0.1, 0.6, 0.8, 0.05}},
         {{50, 0, 1}, {51, 0, 0.522}}},
        {"start never below 0.92", {50, 51}, 0.97, std::nullopt, {}, {{50, 0.92, 1}, {51, 0, 1}}},
        {"last ink at 0.97 exports the whole page",
         {50, 51},
         std::nullopt,
         MushafInkExtent{0.1, 0.97},
         {},
         {{50, 0, 1}, {51, 0, 1}}},
        {"a sliver of one page is the whole page", {60, 60}, 0.6, MushafInkExtent{0.6, 0.6}, {}, {{60, 0, 1}}},
        {"opening pages are not cut", {1, 2}, 0.5, MushafInkExtent{0.1, 0.5}, {}, {{1, 0, 1}, {2, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<FakePrint>();
        fake->range = c.range;
        fake->before = c.before;
        fake->extent = c.extent;
        fake->art[c.range.last] = artworkWithGold(c.gold);
        MushafExportService service(sourcesOf(fake));
        const auto plan = awaitTask(service.planner().planSurah(3, QStringLiteral("آل عمران")));
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->label, QStringLiteral("آل عمران"));
        ASSERT_EQ(plan->pages.size(), c.pages.size());
        for (size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_EQ(plan->pages[i].page, c.pages[i].page);
            EXPECT_NEAR(plan->pages[i].top, c.pages[i].top, 1e-9) << i;
            EXPECT_NEAR(plan->pages[i].bottom, c.pages[i].bottom, 1e-9) << i;
        }
    }

    auto fake = std::make_shared<FakePrint>();
    MushafExportService service(sourcesOf(fake));
    EXPECT_FALSE(awaitTask(service.planner().planSurah(3, {})));
    EXPECT_EQ(awaitTask(service.surahPageCount(3)), 0);
    EXPECT_TRUE(awaitTask(service.surahImages({}, share_fixture::inks(), 3, {})).empty());
    EXPECT_FALSE(awaitTask(service.surahPdf(share_fixture::inks(), 3, {})));
    fake->range = MushafPageRange{50, 76};
    EXPECT_EQ(awaitTask(service.surahPageCount(3)), 27);
}

// The surah's pages become one image per readable page, with progress after
// each, and a PDF; an unreadable page is left out.
TEST(MushafExportServiceTest, SurahImagesSkipUnreadablePagesAndReportProgress) {
    auto fake = std::make_shared<FakePrint>();
    fake->range = MushafPageRange{50, 52};
    fake->art[50] = artworkWithGold({});
    fake->art[52] = artworkWithGold({});
    MushafExportService service(sourcesOf(fake));
    QList<QPair<int, int>> progress;
    const auto images = awaitTask(service.surahImages(
                                      [&](int done, int total) {
                                          progress.append({done, total});
                                      },
                                      share_fixture::inks(), 3, QStringLiteral("s")),
                                  20000);
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {3, 3}}));
    const auto pdf = awaitTask(service.surahPdf(share_fixture::inks(), 3, QStringLiteral("s")), 20000);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->count("/Type /Page "), 2);
}

TEST(MushafExportServiceTest, TheCaptionNamesTheSurahAndTheAyah) {
    EXPECT_EQ(ayahCardCaption(QStringLiteral("البقرة"), 255), QStringLiteral("سُورَةُ البقرة ﴿255﴾"));
    EXPECT_EQ(typesetAyahText(QStringLiteral("  نص \u0661\u0662 ")), QStringLiteral("نص"));
}
