#include "tools/mushaf_pages/mushaf_pages_fixture.h"
#include "tools/mushaf_pages/mushaf_setting_checks.h"

#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/frame/print_frame_inks.h"
#include "features/quran_base/view/frame/print_frame_svg.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/pictures/mushaf_page_inks.h"
#include "features/quran_base/view/geometry/print_frame_layout.h"
#include "features/quran_base/view/geometry/print_page_placement.h"
#include "tools/mushaf_pages/mushaf_frame_art.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "platform/compress/compression.h"

#include <QJsonDocument>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Pages 1 and 2 (the opening pages), the page where the third surah opens
// (50), the start of the ninth surah, which has no basmala (187), and the
// last page, where three surahs open in mid-page (604).
const QList<int> kPages{1, 2, 50, 187, 604};

struct SetFixture {
    const MushafSetter* setter = nullptr;
    MushafPageSetFiles files;

    static const SetFixture& get() {
        static const SetFixture f;
        return f;
    }
    const SetPage& page(int n) const { return files.pages[kPages.indexOf(n)]; }
    const QByteArray& svg(int n) const { return files.svg[kPages.indexOf(n)]; }
    const PageInk& ink(int n) const { return files.inks[kPages.indexOf(n)]; }

private:
    SetFixture() {
        setter = &qalunSetter();
        files = makeMushafPageSet(*setter, qalunDivisions(), kPages);
    }
};

// --- a reader of the word table as its format is written, kept to check
// the bytes the tool writes ---
struct TableWord {
    int surah, ayah, position;
};
struct TablePage {
    int page = 0;
    int contours = 0;
    quint32 fingerprint = 0;
    std::vector<TableWord> words;
    std::vector<quint16> owners;
    int cuts = 0;
};
struct Table {
    int format = 0;
    quint32 version = 0;
    quint32 artwork = 0;
    std::map<int, TablePage> pages;
};

quint32 u16(const QByteArray& b, qsizetype at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }
quint32 u32(const QByteArray& b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; }

Table readTable(const QByteArray& b) {
    Table t;
    EXPECT_EQ(b.left(4), QByteArray("MWRD"));
    t.format = int(u16(b, 4));
    t.version = u32(b, 6);
    t.artwork = u32(b, 14);
    const int n = int(u16(b, 18));
    const qsizetype dataStart = 20 + 10 * n;
    for (int i = 0; i < n; ++i) {
        const qsizetype e = 20 + 10 * i;
        const qsizetype at = dataStart + u32(b, e + 2);
        EXPECT_LE(at + u32(b, e + 6), b.size());
        TablePage p;
        p.page = int(u16(b, at));
        EXPECT_EQ(p.page, int(u16(b, e)));
        p.contours = int(u16(b, at + 2));
        p.fingerprint = u32(b, at + 4);
        const int w = int(u16(b, at + 8));
        for (int k = 0; k < w; ++k) {
            const qsizetype r = at + 10 + 7 * k;
            p.words.push_back({quint8(b[r]), int(u16(b, r + 1)), quint8(b[r + 3])});
        }
        for (int c = 0; c < p.contours; ++c) p.owners.push_back(quint16(u16(b, at + 10 + 7 * w + 2 * c)));
        p.cuts = quint8(b[at + 10 + 7 * w + 2 * p.contours]);
        EXPECT_EQ(10 + 7 * w + 2 * p.contours + 1, int(u32(b, e + 6)));
        t.pages[p.page] = p;
    }
    return t;
}

quint32 fnv(std::initializer_list<quint32> values, quint32 h = 0x811C9DC5u) {
    for (quint32 v : values)
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    return h;
}

// The contours of the text layers as the program's own page reader and
// path splitter see them, in document order.
std::vector<MushafSubpath> contoursAsRead(const MushafSvgDocument& doc) {
    std::vector<MushafSubpath> out;
    for (const MushafSvgPath& p : doc.paths) {
        if (p.role != MushafLayerRole::text && p.role != MushafLayerRole::mark && p.role != MushafLayerRole::sajda)
            continue;
        for (const MushafSubpath& s : splitContours(p.d)) out.push_back(s);
    }
    return out;
}

std::vector<QPointF> startsOf(const std::vector<MushafSubpath>& contours) {
    std::vector<QPointF> out;
    for (const MushafSubpath& s : contours) out.emplace_back(s.startX, s.startY);
    return out;
}

TEST(MushafPages, EachPageReadsBackThroughThePageReaderWithItsLayersAndContours) {
    const auto& f = SetFixture::get();
    for (int n : kPages) {
        SCOPED_TRACE(n);
        const auto doc = readMushafSvg(QString::fromUtf8(f.svg(n)));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->size, n <= 2 ? QSizeF(4800, 7020) : QSizeF(3904, 5504));
        ASSERT_GE(doc->paths.size(), 3u);
        EXPECT_TRUE(doc->isPaper(doc->paths.front()));
        std::map<MushafLayerRole, int> roles;
        for (const auto& p : doc->paths) {
            ++roles[p.role];
            // Only the ornament layers hold rings, which need the even-odd rule.
            EXPECT_FALSE(p.evenOdd && p.role != MushafLayerRole::gold && p.role != MushafLayerRole::green &&
                         p.role != MushafLayerRole::background);
        }
        EXPECT_GT(roles[MushafLayerRole::gold], 0);
        EXPECT_GT(roles[MushafLayerRole::text], 0);
        EXPECT_GT(roles[MushafLayerRole::mark], 0);

        // The word table counts and fingerprints exactly these contours.
        const std::vector<MushafSubpath> read = contoursAsRead(*doc);
        const PageInk& ink = f.ink(n);
        ASSERT_EQ(read.size(), ink.contourBounds.size());
        ASSERT_EQ(read.size(), ink.contourStarts.size());
        for (size_t i = 0; i < read.size(); ++i) {
            ASSERT_LT((read[i].bounds().center() - ink.contourBounds[i].center()).manhattanLength(), 1e-6)
                << "contour " << i;
            ASSERT_EQ(QPointF(read[i].startX, read[i].startY), ink.contourStarts[i]) << "contour " << i;
        }
        EXPECT_EQ(inkFingerprint(startsOf(read)), inkFingerprint(ink.contourStarts));
    }
}

TEST(MushafPages, OpeningAndSurahStartsHaveTheirHeadersAndLinesFillTheWidthRightToLeft) {
    const auto& f = SetFixture::get();
    struct Heading {
        int page, line;
        SetLineKind kind;
    };
    // Headers and basmalas where the lines of the text leave room for them.
    const std::vector<Heading> headings{
        {1, 1, SetLineKind::surahHeader},   {1, 2, SetLineKind::basmala},       {2, 1, SetLineKind::surahHeader},
        {2, 2, SetLineKind::basmala},       {50, 1, SetLineKind::surahHeader},  {50, 2, SetLineKind::basmala},
        {187, 1, SetLineKind::surahHeader}, {187, 2, SetLineKind::text},        {604, 1, SetLineKind::surahHeader},
        {604, 2, SetLineKind::basmala},     {604, 5, SetLineKind::surahHeader}, {604, 10, SetLineKind::surahHeader}};
    for (const auto& h : headings) {
        const SetPage& p = f.page(h.page);
        EXPECT_EQ(p.lines.at(h.line - 1).kind, h.kind) << h.page << ":" << h.line;
    }
    EXPECT_EQ(f.page(1).lines.size(), 8u);
    EXPECT_EQ(f.page(50).lines.size(), 15u);
    for (int n : kPages) {
        const SetPage& p = f.page(n);
        EXPECT_EQ(checkLineFit(p), QStringList()) << n;
        int centred = 0;
        for (const SetLine& l : p.lines) {
            if (l.kind == SetLineKind::surahHeader || l.kind == SetLineKind::basmala) {
                ASSERT_EQ(l.items.size(), 1u);
                EXPECT_NEAR((l.items[0].left + l.items[0].right) / 2, p.textFrame.center().x(), 0.5) << "centred";
                continue;
            }
            int kashidas = 0;
            for (const SetItem& i : l.items) kashidas += i.kashidas;
            if (l.justified) {
                EXPECT_NEAR(l.items.front().right, l.right, 1e-6);
                EXPECT_NEAR(l.items.back().left, l.left, 1e-6);
                if (n > 2) {
                    EXPECT_NEAR(l.right, p.textFrame.right(), 1e-6);
                    EXPECT_NEAR(l.left, p.textFrame.left(), 1e-6);
                } else {
                    // The opening's lines, each at its own length, centred
                    // and drawn out by their spaces alone.
                    EXPECT_NEAR((l.left + l.right) / 2, p.textFrame.center().x(), 1e-6);
                    EXPECT_LE(l.space, MushafSetter::spaceBoundFactor * p.normalSpace + 1e-6) << n << ":" << l.number;
                    EXPECT_EQ(kashidas, 0) << n << ":" << l.number;
                }
                // Kashida only once spaces have about reached their bound.
                if (kashidas) {
                    EXPECT_GE(l.space, MushafSetter::kashidaSpaceFactor * p.normalSpace - 1e-6) << n << ":" << l.number;
                }
            } else {
                EXPECT_NEAR((l.items.front().right + l.items.back().left) / 2, p.textFrame.center().x(), 1e-6);
                ++centred;
                // A surah's short last line, or one too short to justify:
                // natural width, never stretched.
                EXPECT_DOUBLE_EQ(l.space, p.normalSpace);
                EXPECT_EQ(kashidas, 0);
            }
            for (size_t i = 1; i < l.items.size(); ++i)
                EXPECT_LT(l.items[i].right, l.items[i - 1].left) << "reads right to left";
        }
        // The surahs' last lines, the opening's short last line on page 2,
        // and on page 604 a line of four words the print stretches further
        // than kashida may here.
        EXPECT_LE(centred, n == 604 ? 4 : n <= 2 ? 1 : 0) << n;
    }
}

TEST(MushafPages, TheChecksFindABadSetting) {
    const auto& f = SetFixture::get();
    // The ayahs of page 1 alone, set as they are: no fault.
    std::vector<SourceAyah> fatiha(f.setter->ayahs().begin(), f.setter->ayahs().begin() + 7);
    const std::vector<SetPage> one{f.page(1)};
    EXPECT_EQ(checkAyahPlaces(fatiha, one), QStringList());

    std::vector<SetPage> swapped = one;
    std::swap(swapped[0].lines[2].items[0], swapped[0].lines[2].items[1]);
    EXPECT_EQ(checkAyahPlaces(fatiha, swapped).size(), 1);

    std::vector<SetPage> moved = one;  // the first word of 1:2 pushed to the next line
    auto& line3 = moved[0].lines[2].items;
    auto& line4 = moved[0].lines[3].items;
    const auto firstOf2 = std::find_if(line3.begin(), line3.end(), [](const SetItem& i) { return i.ayah == 2; });
    ASSERT_NE(firstOf2, line3.end());
    line4.insert(line4.begin(), line3.begin() + (firstOf2 - line3.begin()), line3.end());
    line3.erase(firstOf2, line3.end());
    EXPECT_TRUE(checkAyahPlaces(fatiha, moved).join('\n').contains("1:2 starts on page 1 line 4"));

    // The print's line ends: a word carried over to the next line is found
    // at both lines, and a page set with a line short is found too.
    EXPECT_EQ(checkPrintLines(*f.setter, one), QStringList());
    std::vector<SetPage> carried = one;
    auto& from3 = carried[0].lines[2].items;
    while (from3.back().kind == SetItemKind::mark) from3.pop_back();
    carried[0].lines[3].items.insert(carried[0].lines[3].items.begin(), from3.back());
    from3.pop_back();
    const QStringList carriedFaults = checkPrintLines(*f.setter, carried);
    ASSERT_EQ(carriedFaults.size(), 2) << carriedFaults.join('\n').toStdString();
    EXPECT_TRUE(carriedFaults[0].startsWith("page 1 line 3 ends at layout word 7"));
    EXPECT_TRUE(carriedFaults[1].startsWith("page 1 line 4 starts at layout word 8"));
    std::vector<SetPage> short50{f.page(50)};
    short50[0].lines.pop_back();
    const auto& starts = f.setter->layout().lineStarts;
    const auto pageEnd = std::lower_bound(starts.begin(), starts.end(), f.setter->layout().pageStarts[50]);
    EXPECT_EQ(checkPrintLines(*f.setter, short50),
              QStringList{QStringLiteral("page 50 lacks lines of the print from layout word %1").arg(*(pageEnd - 1))});

    // One fault of each kind the line check knows.
    struct Spoil {
        const char* fault;
        std::function<void(SetLine&, double space)> spoil;
    };
    const std::vector<Spoil> spoils{
        {"runs past the text width",
         [](SetLine& l, double) {
             l.justified = false;
             SetItem& i = l.items.front();
             i.left += 5, i.right += 5, i.inkLeft += 5, i.inkRight += 5;
         }},
        {"does not fill its measure", [](SetLine& l, double) { l.items.back().left += 5; }},
        {"is set to a measure other than the text width",
         [](SetLine& l, double) {
             l.justified = false;
             l.left += 5;
         }},
        {"spaces of 12.50 normal spaces", [](SetLine& l, double space) { l.space = 12.5 * space; }},
        {"spaces of 0.70 normal spaces", [](SetLine& l, double space) { l.space = 0.7 * space; }},
        {"words condensed to 75.0 %", [](SetLine& l, double) { l.condensed = 0.75; }},
        {"a word with empty advance", [](SetLine& l, double) { l.items[1].right += 30; }},
    };
    for (const Spoil& s : spoils) {
        SetPage wide = f.page(50);
        ASSERT_TRUE(wide.lines[6].justified);
        s.spoil(wide.lines[6], wide.normalSpace);
        const QStringList faults = checkLineFit(wide);
        ASSERT_EQ(faults.size(), 1) << s.fault << ": " << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(QStringLiteral("page 50 line 7"))) << s.fault;
        EXPECT_TRUE(faults[0].endsWith(QLatin1String(s.fault))) << faults[0].toStdString();
    }

    QJsonObject regions = QJsonDocument::fromJson(f.files.regionsJson).object();
    EXPECT_EQ(checkRegions(f.files.regionsJson, f.files.pages), QStringList());
    QJsonArray ayahs = regions["ayahs"].toArray();
    QJsonObject first = ayahs[0].toObject();
    QJsonArray firstRegions = first["regions"].toArray();
    QJsonObject r0 = firstRegions[0].toObject();
    QJsonArray segments = r0["segments"].toArray();
    segments.append(ayahs[1].toObject()["regions"].toArray()[0].toObject()["segments"].toArray()[0]);
    r0["segments"] = segments;
    firstRegions[0] = r0;
    first["regions"] = firstRegions;
    ayahs[0] = first;
    regions["ayahs"] = ayahs;
    EXPECT_TRUE(checkRegions(QJsonDocument(regions).toJson(), f.files.pages)
                    .join('\n')
                    .contains("regions of 1:1 and 1:2 overlap"));

    // The juz the text names against the print's juz starts: a juz moved
    // by one ayah is found.
    EXPECT_EQ(checkJuzStarts(*f.setter).join('\n').toStdString(), "");
    std::vector<SourceAyah> late = f.setter->ayahs();
    const auto opening2 = std::find_if(late.begin(), late.end(), [](const SourceAyah& a) { return a.juz == 2; });
    ASSERT_NE(opening2, late.end());
    opening2->juz = 1;
    const MushafSetter lateSetter(SABELUNE_QALUN_FONT, late, f.setter->layout(), SABELUNE_NUMBER_FONT);
    EXPECT_EQ(checkJuzStarts(lateSetter).join('\n').toStdString(),
              "juz 2 starts at 2:142 in the text, elsewhere in the layout");

    std::vector<PageInk> inks{f.ink(1)};
    EXPECT_EQ(checkWordTable(fatiha, inks), QStringList());
    std::swap(inks[0].words[0], inks[0].words[1]);
    EXPECT_EQ(checkWordTable(fatiha, inks), QStringList{"the word table draws 1:1 otherwise than its text"});
}

TEST(MushafPages, TheWordTableBytesNameEveryContoursWord) {
    const auto& f = SetFixture::get();
    const Table t = readTable(f.files.wordTable);
    EXPECT_EQ(t.format, 2);
    EXPECT_EQ(t.version, 1u);
    ASSERT_EQ(t.pages.size(), size_t(kPages.size()));
    quint32 artwork = 0x811C9DC5u;
    for (const auto& [n, p] : t.pages) artwork = fnv({quint32(n), quint32(p.contours), p.fingerprint}, artwork);
    EXPECT_EQ(t.artwork, artwork);

    for (int n : kPages) {
        SCOPED_TRACE(n);
        const TablePage& p = t.pages.at(n);
        const auto doc = readMushafSvg(QString::fromUtf8(f.svg(n)));
        ASSERT_TRUE(doc);
        const std::vector<MushafSubpath> read = contoursAsRead(*doc);
        ASSERT_EQ(p.contours, int(read.size()));
        // The fingerprint as the ink maps take it: count, then rounded start points.
        quint32 h = fnv({quint32(read.size())});
        for (const MushafSubpath& r : read)
            h = fnv({quint32(qint32(std::round(r.startX))), quint32(qint32(std::round(r.startY)))}, h);
        EXPECT_EQ(p.fingerprint, h);
        EXPECT_EQ(p.cuts, 0);

        // Read word by word, the table gives each ayah wholly on the page
        // its text without the number; the marks stay the ink builder's.
        std::map<std::pair<int, int>, QStringList> drawn;
        std::vector<int> inked(p.words.size(), 0);
        int marks = 0;
        for (quint16 o : p.owners) {
            if (o == 0xFFFF)
                ++marks;
            else if (o)
                ++inked.at((o & 0x7FFF) - 1);
        }
        for (size_t w = 0; w < p.words.size(); ++w) {
            EXPECT_GT(inked[w], 0);
            const auto& word = p.words[w];
            const auto a = std::find_if(f.setter->ayahs().begin(), f.setter->ayahs().end(), [&](const SourceAyah& x) {
                return x.surah == word.surah && x.ayah == word.ayah;
            });
            ASSERT_NE(a, f.setter->ayahs().end());
            drawn[std::make_pair(word.surah, word.ayah)] << a->words.value(word.position - 1);
        }
        int whole = 0;
        for (const SourceAyah& a : f.setter->ayahs())
            if (a.firstPage == n && a.lastPage == n) {
                ++whole;
                EXPECT_EQ(drawn[std::make_pair(a.surah, a.ayah)].join(' '), a.words.join(' '))
                    << a.surah << ":" << a.ayah;
            }
        EXPECT_GT(whole, 0);
        EXPECT_GT(marks, 0);
    }
    // Page 1: the basmala's ink belongs to no word, and the first word is 1:1:1.
    EXPECT_EQ(t.pages.at(1).owners.front(), 0);
    EXPECT_EQ(t.pages.at(1).words.front().surah, 1);
    EXPECT_EQ(t.pages.at(1).words.front().position, 1);
}

TEST(MushafPages, TheProgramsParsersTakeTheRegionsAndThePlacements) {
    const auto& f = SetFixture::get();
    const MushafRegionMapRef map = parseMushafRegionMap(Compression::gzip(f.files.regionsJson));
    ASSERT_TRUE(map->verified);
    EXPECT_EQ(map->pageMetrics.value(50).width, 3904);
    EXPECT_EQ(map->pageMetrics.value(1).height, 7020);
    const MushafAyahRegionRef opening = map->find(1, 1);
    ASSERT_TRUE(opening);
    ASSERT_EQ(opening->regions.size(), 1);
    EXPECT_EQ(opening->regions[0].page, 1);
    // Its words and its mark on line 3; the next ayah starts on that line too.
    ASSERT_EQ(opening->regions[0].segments.size(), 2);
    EXPECT_EQ(opening->regions[0].segments[1].kind, QStringLiteral("marker"));
    EXPECT_EQ(map->find(1, 2)->regions[0].segments.size(), 3);  // line 3, line 4, its mark
    const auto& ink = map->find(114, 6)->regions[0].segments[0].polygon;
    ASSERT_EQ(ink.size(), 4);
    EXPECT_NEAR(ink[2].y(), 1 - (5504 - 15 * 353) / 2.0 / 5504, 1e-4) << "on the last line";

    const PrintFullPageData data = PrintFullPageData::parse(QJsonDocument::fromJson(f.files.placement).object());
    EXPECT_FALSE(data.hasFrame(1));
    EXPECT_FALSE(data.hasFrame(2));
    ASSERT_TRUE(data.hasFrame(50));
    EXPECT_FALSE(data.pages[50].odd);
    EXPECT_TRUE(data.pages[187].odd);
    EXPECT_EQ(data.pages[604].corners.size(), 4u);
    // The single-page view mirrors the frame's outer half about an axis and
    // moves the block by its shift: the block must land on that axis, or
    // the page stands lopsided in its frame.
    for (int page : {50, 187}) {
        const PrintFrameLayout single = PrintFrameLayout::of(data.pages[page].odd, false);
        const QPointF centre = data.pages[page].matrix.apply(QPointF(3904 / 2.0, 5504 / 2.0));
        EXPECT_NEAR(centre.x() + single.shiftX, *single.mirrorX, 3) << page;
        EXPECT_NEAR(centre.y(), 7291 / 2.0, 1e-9) << page;
    }
    // The margin marks the reader opens the division's card from: each lies
    // on its page's body in the frame and names the ayah there, a division's
    // with its thumn, hizb and eighth.
    int divisions = 0;
    for (int page : {50, 187, 604}) {
        const PrintPagePlacement& placed = data.pages[page];
        const QRectF body = QPolygonF(QList<QPointF>(placed.corners.begin(), placed.corners.end())).boundingRect();
        for (const PrintMedallion& m : placed.medallions) {
            EXPECT_TRUE(body.contains(m.bounds)) << page;
            ASSERT_TRUE(m.surah && m.ayah) << page;
            const MushafAyahRegionRef at = map->find(*m.surah, *m.ayah);
            ASSERT_TRUE(at) << page;
            EXPECT_TRUE(
                std::any_of(at->regions.begin(), at->regions.end(), [&](const auto& r) { return r.page == page; }))
                << *m.surah << ":" << *m.ayah << " on page " << page;
            if (!m.thumn) {
                EXPECT_TRUE(m.sajda);
                continue;
            }
            ++divisions;
            EXPECT_EQ(m.hizb, (*m.thumn - 1) / 8 + 1);
            EXPECT_EQ(m.eighth, (*m.thumn - 1) % 8 + 1);
        }
    }
    EXPECT_GT(divisions, 0) << "the pages carry division marks";
}

TEST(MushafPages, OurFrameArtSplitsIntoItsBoxAndOrnamentAroundTheTextBlock) {
    const SetFixture& f = SetFixture::get();
    const PrintFullPageData data = PrintFullPageData::parse(QJsonDocument::fromJson(f.files.placement).object());
    for (int page : {50, 187}) {
        const bool odd = data.pages[page].odd;
        const QRectF body = data.pages[page].matrix.applyRect(QRectF(0, 0, 3904, 5504));
        const QString svg = MushafFrameArt::svg(odd);
        const auto [box, rest] = splitPrintFrame(svg);
        ASSERT_TRUE(box) << page;
        const auto boxDoc = readMushafSvg(resolvePrintFrameTokens(*box));
        const auto outerDoc = readMushafSvg(resolvePrintFrameTokens(rest));
        ASSERT_TRUE(boxDoc && outerDoc);
        EXPECT_EQ(boxDoc->size, QSizeF(5220, 7291));
        ASSERT_EQ(boxDoc->paths.size(), 1u);

        // Every piece stays on the canvas and off the text: the box rules it
        // closely, the ornament lies wholly outside the box.
        auto bounds = [](const MushafSvgPath& p) {
            QPainterPath path;
            appendPathData(p.d, path);
            return path.boundingRect();
        };
        const QRectF ruled = bounds(boxDoc->paths[0]);
        EXPECT_TRUE(ruled.contains(body)) << page;
        EXPECT_LT(ruled.width() - body.width(), 200) << page;
        const QRectF canvas = odd ? QRectF(56.5, 0, 5220 - 56.5, 7291) : QRectF(0, 0, 5163.5, 7291);
        QImage ink(522, 730, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        QPainter painter(&ink);
        painter.scale(0.1, 0.1);
        for (const MushafSvgPath& p : outerDoc->paths) {
            EXPECT_TRUE(canvas.contains(bounds(p))) << page << " " << p.d.left(40).toStdString();
            QPainterPath path;
            appendPathData(p.d, path);
            path.setFillRule(Qt::OddEvenFill);
            painter.fillPath(path, Qt::black);
        }
        painter.end();
        int overText = 0;
        const QRect text = QRectF(ruled.topLeft() / 10, ruled.bottomRight() / 10).toAlignedRect();
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) overText += qAlpha(ink.pixel(x, y)) > 0;
        EXPECT_EQ(overText, 0) << "ornament over the text block of page " << page;
        int drawn = 0;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x) drawn += qAlpha(ink.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 10000) << "an ornament to speak of";
        // The frame is drawn in palette roles only, so every palette recolours it.
        const QByteArray compiled = encodeMushafSvgPicture(resolvePrintFrameTokens(svg));
        for (const MushafColourSlot& slot : MushafPictureBytes::colourSlots(compiled))
            EXPECT_TRUE(slot.colour >= PrintFrameSentinels::bg && slot.colour <= PrintFrameSentinels::frameInk)
                << std::hex << slot.colour;
    }
}

// Both drawings, shown by a standard SVG renderer, against the reader's own
// raster of them in its default palette: the same picture, to the
// antialiasing of the edges.
TEST(MushafPages, AStandardRendererShowsTheDrawingsAsTheReaderPaintsThem) {
    const auto& f = SetFixture::get();
    const MushafPalette& palette = MushafPalettes::defaultLight();
    const MushafRecolourMap pageInks = mushafRecolourMap(mushafInks(palette));
    const PrintFrameInks frameInks = printFrameInks(palette);
    const QByteArray frame = MushafFrameArt::svg(true).toUtf8();
    // Every colour of the compiled page is a role's, so every palette recolours all of it.
    const QByteArray compiled = compileMushafPage(Compression::gzip(f.svg(50)));
    const QByteArray opening = compileMushafPage(Compression::gzip(f.svg(1)));
    for (const QByteArray& page : {compiled, opening})
        for (const MushafColourSlot& slot : MushafPictureBytes::colourSlots(page))
            EXPECT_TRUE(pageInks.contains(slot.colour)) << std::hex << slot.colour;
    struct Case {
        const char* name;
        QByteArray svg;
        MushafPicture picture;
    };
    const std::vector<Case> cases{
        {"page 50", f.svg(50), MushafPictureBytes::decode(compiled, [&](QRgb c) { return pageInks.value(c, c); })},
        // The opening's ornament: rings and shapes over one another in both colours.
        {"page 1", f.svg(1), MushafPictureBytes::decode(opening, [&](QRgb c) { return pageInks.value(c, c); })},
        {"frame", frame,
         MushafPictureBytes::decode(compilePrintFrameLayer(Compression::brotliEncode(frame), PrintFramePart::whole),
                                    [&](QRgb c) { return frameInks.paint(c); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSvgRenderer renderer(c.svg);
        ASSERT_TRUE(renderer.isValid());
        const QSize px = (c.picture.size / 10).toSize();
        auto blank = [&] {
            QImage image(px, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        };
        QImage standard = blank(), ours = blank();
        {
            QPainter painter(&standard);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(QPointF(0, 0), px));
        }
        {
            QPainter painter(&ours);
            painter.setRenderHint(QPainter::Antialiasing);
            c.picture.paint(painter, QRectF(QPointF(0, 0), px));
        }
        int differing = 0, inked = 0;
        std::map<QRgb, int> colours;
        for (int y = 0; y < px.height(); ++y)
            for (int x = 0; x < px.width(); ++x) {
                const QRgb a = standard.pixel(x, y), b = ours.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                differing += d > 40;
                inked += qAlpha(a) > 0 && a != palette.background.rgba();
                ++colours[a];
            }
        const int pixels = px.width() * px.height();
        EXPECT_LT(differing, pixels / 200) << "of " << pixels;
        EXPECT_GT(inked, pixels / 50) << "something drawn besides the paper";
        // The roles' own colours, not the black or solid fill a renderer
        // falls back to.
        const QRgb mostUsed = std::max_element(colours.begin(), colours.end(), [](auto& x, auto& y) {
                                  return x.second < y.second;
                              })->first;
        EXPECT_EQ(mostUsed, QString(c.name) == "frame" ? QRgb(0) : palette.background.rgba()) << std::hex << mostUsed;
    }
}

// The book's face draws ۞ as a plain asterisk: on every page the sign is
// the glyph of the face for numbers and signs, standing right of the word
// it opens with a space between them, and nothing else is.
TEST(MushafPages, TheDivisionSignIsDrawnInTheFaceThatHasIt) {
    const MushafSetter& setter = qalunSetter();
    const QRawFont signs = QRawFont(QString::fromUtf8(SABELUNE_NUMBER_FONT), 100);
    quint32 sign = 0;
    int count = 1;
    const QChar mark(0x06DE);
    ASSERT_TRUE(signs.glyphIndexesForChars(&mark, 1, &sign, &count));
    int marked = 0;
    for (int n = 3; n <= 40; ++n) {
        const SetPage page = setter.page(n);
        for (const SetLine& line : page.lines)
            for (const SetItem& item : line.items) {
                std::vector<const PlacedGlyph*> fromSigns, fromBook;
                for (const PlacedGlyph& g : item.glyphs) (g.signFace ? fromSigns : fromBook).push_back(&g);
                if (!item.text.startsWith(mark)) {
                    EXPECT_TRUE(fromSigns.empty()) << n << ": " << item.text.toStdString();
                    continue;
                }
                ++marked;
                ASSERT_EQ(fromSigns.size(), 1u) << n;
                EXPECT_EQ(fromSigns[0]->glyph, sign);
                // Right of the word's ink, a space clear of it.
                double wordRight = -1e9;
                for (const PlacedGlyph* g : fromBook)
                    wordRight = std::max(wordRight, g->origin.x() + setter.glyphPath(n, *g).boundingRect().right());
                const double signLeft =
                    fromSigns[0]->origin.x() + setter.glyphPath(n, *fromSigns[0]).boundingRect().left();
                EXPECT_GT(signLeft - wordRight, 0.3 * page.normalSpace) << n;
            }
    }
    EXPECT_GE(marked, 10);
}

TEST(MushafPages, KashidaGoesWhereACalligrapherDrawsIt) {
    struct Case {
        const char* word;
        int at;  // where the tatweels go, in the word's code units; -1 for none
    };
    const std::vector<Case> cases{
        {"رَبِّ", -1},                   // the ra joins nothing after it, the beh is the last letter
        {"مَا", 2},                    // a short word too: into its last letter
        {"مِن", 2},       {"ثُمَّ", -1},  // not into the meem the face stacks
        {"لَا", -1},                   // lam-alef is one glyph
        {"نَعْبُدُ", 6},                  // into the last letter: beh-dal
        {"لِلهِ", -1},                  // the name of God is one ligature
        {"يَسْتَحْيِۦ", 4},                // after the seen; not into the yeh the face stacks on the hah
        {"اَ۬لْعَٰلَمِينَ", 13},              // yeh-noon: not into the meem or the yeh the face stacks
        {"عَلَيْهِمْ", 2},                 // not into the meem the face draws under the heh: after the ain
        {"قَالُوا", 2},                 // the last alef follows a waw, which joins nothing after it: into the qaf's alef
        {"أَنزَلْنَا", 9},                // the word's last letter before the zay inside it
    };
    for (const auto& c : cases) {
        const QString word = QString::fromUtf8(c.word);
        const QList<int> points = kashidaPoints(word);
        EXPECT_EQ(points.value(0, -1), c.at) << c.word;
        const QString stretched = withKashida(word, 2);
        EXPECT_EQ(stretched.count(QChar(0x0640)), c.at < 0 ? 0 : 2) << c.word;
        if (c.at >= 0) {
            EXPECT_EQ(stretched.mid(c.at, 2), QString(2, QChar(0x0640))) << c.word;
        }
        QString back = stretched;
        EXPECT_EQ(back.remove(QChar(0x0640)), word);
    }
}

// The pages whose loose lines stood with gaps of four to eleven spaces
// between short words: they are drawn out over their words instead. A line
// that stays loose after the normal strokes (604's few short words, 31 and
// 69) takes longer ones, and only such a line does; none keeps gaps past
// two spaces unless every word that takes a kashida carries the most one
// takes.
TEST(MushafPages, LooseLinesAreDrawnOutByTheirWordsNotByGaps) {
    const MushafSetter& setter = qalunSetter();
    constexpr double kWidestGap = 2;          // normal spaces
    constexpr double kLongestStrokeEm = 3.4;  // the longest kashida the print draws on a loose line
    const QChar tatweel(0x0640);
    int stretched = 0, drawnFurther = 0;
    for (int n : {5, 31, 69, 81, 604}) {
        const SetPage page = setter.page(n);
        const QRawFont face(QString::fromUtf8(SABELUNE_QALUN_FONT), page.em);
        quint32 tatweelGlyph = 0;
        int one = 1;
        ASSERT_TRUE(face.glyphIndexesForChars(&tatweel, 1, &tatweelGlyph, &one));
        const double stroke = face.advancesForGlyphIndexes({tatweelGlyph}).value(0).x();
        ASSERT_GT(stroke, 0);
        for (const SetLine& l : page.lines) {
            if (l.kind != SetLineKind::text || !l.justified || l.items.size() < 2) continue;
            int drawnOut = 0, atLongest = 0;
            for (const SetItem& i : l.items) {
                if (i.kashidas == 0) continue;
                ++drawnOut;
                atLongest += i.kashidas * stroke >= kLongestStrokeEm * page.em;
                ++stretched;
                // The print's word, its letters whole: the tatweels are all
                // that is added, to the text and to the glyphs.
                QString letters = withKashida(i.text, i.kashidas, i.kashidaAt);
                EXPECT_EQ(letters.count(tatweel), i.kashidas) << n << ":" << l.number;
                EXPECT_EQ(letters.remove(tatweel), i.text) << n << ":" << l.number;
                EXPECT_EQ(std::count_if(i.glyphs.begin(), i.glyphs.end(),
                                        [&](const PlacedGlyph& g) { return g.glyph == tatweelGlyph; }),
                          i.kashidas)
                    << n << ":" << l.number << " " << i.text.toStdString();
            }
            // A stroke past the normal bound only on a line that would
            // stand loose without what it adds.
            double further = 0;
            for (const SetItem& i : l.items)
                further += std::max(0, i.kashidas - MushafSetter::maxKashidaPerWord) * stroke;
            if (further > 0) {
                ++drawnFurther;
                EXPECT_GT((l.space + further / (l.items.size() - 1)) / page.normalSpace, MushafSetter::looseSpaceFactor)
                    << "page " << n << " line " << l.number << " was not loose";
            }
            // Past the bound only where every word drawn out already
            // carries the longest stroke.
            if (drawnOut > 0 && atLongest == drawnOut) continue;
            EXPECT_LE(l.space / page.normalSpace, kWidestGap) << "page " << n << " line " << l.number;
        }
    }
    EXPECT_GT(stretched, 100);
    EXPECT_GE(drawnFurther, 3) << "604:14, 31:10 and 69:12 stood loose";
}

}  // namespace
