// The print's furniture on the set pages, looked at in the program's own
// raster of them: running heads, page numbers, margin marks, sajda
// overlines, header bands and the opening's ornament.

#include "tools/mushaf_pages/mushaf_page_furniture.h"
#include "tools/mushaf_pages/mushaf_pages_fixture.h"

#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/pictures/mushaf_page_inks.h"
#include "platform/compress/compression.h"
#include "testing/kept_renders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// The pages a reader of the print checks first: the opening, the first
// body page, surah starts, division marks of each kind, a sajda and the end.
const QList<int> kLookedAt{1, 2, 3, 50, 69, 77, 187, 293, 582, 603, 604};

struct Looked {
    MushafPageSetFiles files;
    std::map<int, QImage> rasters;  // 1400 pixels tall, in the default light palette
    double scale(int page) const { return 1400 / this->page(page).size.height(); }
    const SetPage& page(int n) const { return files.pages[kLookedAt.indexOf(n)]; }

    static const Looked& get() {
        static const Looked l;
        return l;
    }

private:
    Looked() {
        files = makeMushafPageSet(qalunSetter(), qalunDivisions(), kLookedAt);
        const MushafRecolourMap inks = mushafRecolourMap(mushafInks(MushafPalettes::defaultLight()));
        for (int i = 0; i < kLookedAt.size(); ++i) {
            const MushafPicture picture = MushafPictureBytes::decode(compileMushafPage(Compression::gzip(files.svg[i])),
                                                                     [&](QRgb c) { return inks.value(c, c); });
            const QSizeF size = picture.size * (1400 / picture.size.height());
            QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            picture.paint(painter, QRectF(QPointF(), size));
            painter.end();
            kept_renders::keep(image, QStringLiteral("mushaf_pages"),
                               QStringLiteral("page_%1").arg(kLookedAt[i], 3, 10, QChar('0')));
            rasters[kLookedAt[i]] = image;
        }
    }
};

enum class Ink { paper, dark, gold, green, other };

Ink inkOf(QRgb c) {
    const MushafPalette& p = MushafPalettes::defaultLight();
    auto near = [&](const QColor& k) {
        return std::abs(qRed(c) - k.red()) + std::abs(qGreen(c) - k.green()) + std::abs(qBlue(c) - k.blue()) < 60;
    };
    if (near(p.background)) return Ink::paper;
    if (near(p.text)) return Ink::dark;
    if (near(p.gold)) return Ink::gold;
    if (near(p.green)) return Ink::green;
    return Ink::other;
}

// Pixels of each ink inside a rectangle given in page units.
std::map<Ink, int> inksIn(int page, const QRectF& units) {
    const Looked& l = Looked::get();
    const QImage& image = l.rasters.at(page);
    const double s = l.scale(page);
    const QRect px = QRectF(units.topLeft() * s, units.bottomRight() * s).toAlignedRect().intersected(image.rect());
    std::map<Ink, int> out;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x) ++out[inkOf(image.pixel(x, y))];
    return out;
}

// The dark pixels in a rectangle in page units (small type is mostly
// antialiased edge): their count and horizontal extent in page units.
struct Dark {
    int count = 0;
    double left = 0, right = 0;
};
Dark darkIn(int page, const QRectF& units) {
    const Looked& l = Looked::get();
    const QImage& image = l.rasters.at(page);
    const double s = l.scale(page);
    const QRect px = QRectF(units.topLeft() * s, units.bottomRight() * s).toAlignedRect().intersected(image.rect());
    int left = px.right(), right = px.left();
    Dark d;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (qAlpha(image.pixel(x, y)) && qGray(image.pixel(x, y)) < 90) {
                ++d.count;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    d.left = left / s;
    d.right = (right + 1) / s;
    return d;
}

// Every hizb and quarter is labelled wherever it opens, with or without a ۞;
// an eighth is the plain rosette where the print marks one and nothing
// where it does not; a ۞ the eighths are placed without stands unlabelled.
TEST(MushafPageFurniture, EveryHizbAndQuarterMarkCarriesItsLabel) {
    const MushafDivisions divisions(qalunSetter().ayahs(), qalunDivisions());
    using K = MushafDivisions::Kind;
    struct Case {
        int surah, ayah;
        K kind;
        const char* label;
    };
    const std::vector<Case> cases{
        {2, 141, K::juz, "الجزء ٢ الحزب ٣"},  // a juz opening at its ۞
        {2, 147, K::eighth, ""},              // the juz's second eighth
        {2, 157, K::quarter, "ربع الحزب ٣"},
        {2, 201, K::hizb, "الحزب ٤"},
        {3, 153, K::quarter, "ثلاثة أرباع الحزب ٧"},
        {9, 5, K::quarter, "نصف الحزب ١٩"},
        {15, 1, K::juz, "الجزء ١٤ الحزب ٢٧"},  // a juz opening with its surah, no ۞ written
        {90, 1, K::quarter, "ربع الحزب ٦٠"},   // a quarter opening with its surah
        {100, 9, K::quarter, "ثلاثة أرباع الحزب ٦٠"},
        {2, 13, K::eighth, ""},
        {5, 92, K::eighth, ""},
        {2, 16, K::unknown, ""},  // the first hizb's ninth ۞
    };
    for (const Case& c : cases) {
        const MushafDivisions::Mark* m = divisions.at(c.surah, c.ayah, 1);
        ASSERT_TRUE(m) << c.surah << ":" << c.ayah;
        EXPECT_EQ(m->kind, c.kind) << c.surah << ":" << c.ayah;
        EXPECT_EQ(m->label.join(' '), QString::fromUtf8(c.label)) << c.surah << ":" << c.ayah;
    }
    EXPECT_FALSE(divisions.at(2, 142, 1));
    EXPECT_FALSE(divisions.at(6, 1, 1)) << "an eighth opening with its surah has no mark";
    EXPECT_EQ(divisions.count(K::juz), 30);
    EXPECT_EQ(divisions.count(K::hizb), 30);
    EXPECT_EQ(divisions.count(K::quarter), 180);
    EXPECT_EQ(divisions.count(K::unknown), 4);
    EXPECT_EQ(divisions.juzOf(2, 141), 2);
    EXPECT_EQ(easternDigits(604), QStringLiteral("٦٠٤"));
}

TEST(MushafPageFurniture, EveryPageHasItsNumberAndTheBodyPagesTheirRunningHeads) {
    const Looked& l = Looked::get();
    const MushafSetter& setter = qalunSetter();
    struct Heads {
        int page;
        const char* surah;
        const char* juz;
    };
    const std::vector<Heads> heads{{3, "سورة البقرة", "الجزء ١"},
                                   {50, "سورة آل عمران", "الجزء ٣"},
                                   {187, "سورة التوبة", "الجزء ١٠"},
                                   {604, "سورة الإخلاص", "الجزء ٣٠"}};
    for (const Heads& h : heads) {
        SCOPED_TRACE(h.page);
        const SetPage& p = l.page(h.page);
        const QRectF top(0, 0, p.size.width(), p.textFrame.top());
        // Each head as wide as its words set in the book's face: the right
        // surah and juz, drawn whole, at their ends of the measure.
        const Dark right = darkIn(h.page, top.adjusted(p.size.width() / 2, 0, 0, 0));
        const Dark left = darkIn(h.page, top.adjusted(0, 0, -p.size.width() / 2, 0));
        const int em = MushafFurniture::headEm;
        const double surah = setter.label(QString::fromUtf8(h.surah), em).advance;
        // The juz's word, a space and its number, which the book's face
        // would ring as an ayah's end and so comes in the face for numbers.
        const QStringList juz = QString::fromUtf8(h.juz).split(' ');
        const double juzWidth = setter.label(juz[0], em).advance + 0.3 * em + setter.label(juz[1], em).advance;
        EXPECT_NEAR(right.right, p.textFrame.right(), 12);
        EXPECT_NEAR(right.right - right.left, surah, 24);
        EXPECT_NEAR(left.left, p.textFrame.left(), 12);
        EXPECT_NEAR(left.right - left.left, juzWidth, 24);
    }
    for (int n : kLookedAt) {
        SCOPED_TRACE(n);
        const SetPage& p = l.page(n);
        const QString number = easternDigits(n);
        const double em = MushafFurniture::headEm * p.size.height() / 5504;
        const double width = setter.label(number, int(std::round(em))).advance;
        const double below = n <= 2 ? p.size.height() - 600 : p.textFrame.bottom();
        const Dark digits = darkIn(n, QRectF(0, below, p.size.width(), p.size.height() - below));
        EXPECT_NEAR((digits.left + digits.right) / 2, p.size.width() / 2, 12) << "centred";
        EXPECT_NEAR(digits.right - digits.left, width, 24);
        // None of it is any word's: the contours outside the text block
        // belong to no word in the word table.
        const PageInk& ink = l.files.inks[kLookedAt.indexOf(n)];
        int outside = 0;
        for (size_t i = 0; i < ink.owners.size(); ++i)
            if (ink.contourBounds[i].bottom() < p.textFrame.top() ||
                ink.contourBounds[i].top() > p.textFrame.bottom()) {
                ++outside;
                EXPECT_EQ(ink.owners[i], kNoWord) << "contour " << i;
            }
        EXPECT_GT(outside, 0);
    }
}

TEST(MushafPageFurniture, MarginMarksStandAtTheirLinesInTheOuterMargin) {
    const Looked& l = Looked::get();
    enum class Mark { labelled, rosette, sajda };
    struct Case {
        int page, line;
        Mark mark;
    };
    const std::vector<Case> cases{
        {3, 11, Mark::rosette},     // a ۞ of the first juz, number unknown
        {50, 6, Mark::rosette},     // an eighth
        {69, 12, Mark::labelled},   // three quarters of hizb 7
        {77, 12, Mark::labelled},   // half of hizb 8
        {187, 10, Mark::labelled},  // half of hizb 19
        {582, 3, Mark::labelled},   // juz 30 opens with its surah, no ۞ written
        {293, 6, Mark::sajda},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ":" + std::to_string(c.line));
        const SetPage& p = l.page(c.page);
        const SetLine& line = p.lines.at(c.line - 1);
        const double margin = p.textFrame.left();
        // An odd page is the right-hand leaf: its outer margin is at the right.
        const bool right = c.page % 2 == 1;
        // From a little off the text: a mark over a line's first or last
        // letter may reach a pixel past the text width.
        const QRectF outer(right ? p.textFrame.right() + 10 : 0, line.top, margin - 10, line.bottom - line.top);
        const QRectF inner(right ? 0 : p.textFrame.right() + 10, line.top, margin - 10, line.bottom - line.top);
        const auto at = inksIn(c.page, outer);
        EXPECT_GT(at.count(Ink::gold) ? at.at(Ink::gold) : 0, 40);
        const int labelInk = darkIn(c.page, outer).count;
        if (c.mark == Mark::rosette)
            EXPECT_EQ(labelInk, 0);
        else
            EXPECT_GT(labelInk, 20) << "its label";
        const auto across = inksIn(c.page, inner);
        EXPECT_EQ(across.count(Ink::gold), 0u) << "nothing in the inner margin";
        if (c.mark != Mark::sajda) continue;
        // The overline over the word of the prostration, in the gap above it.
        const auto word = std::find_if(line.items.begin(), line.items.end(),
                                       [](const SetItem& i) { return i.text.contains(QChar(0x06E9)); });
        ASSERT_NE(word, line.items.end());
        const QRectF gap(word->inkLeft + 10, line.top - 40, word->inkRight - word->inkLeft - 20, 50);
        const auto over = inksIn(c.page, gap);
        const double s = l.scale(c.page);
        EXPECT_GT(over.count(Ink::dark) ? over.at(Ink::dark) : 0, int(0.8 * gap.width() * s))
            << "a rule across the word";
    }
    // A page without a mark keeps its margins clear.
    const SetPage& p = l.page(603);
    const double clear = p.textFrame.left() - 10;
    const auto margins = inksIn(603, QRectF(0, p.textFrame.top(), clear, p.textFrame.height()));
    const auto other = inksIn(603, QRectF(p.size.width() - clear, p.textFrame.top(), clear, p.textFrame.height()));
    EXPECT_EQ(margins.count(Ink::gold) + other.count(Ink::gold), 0u);
}

TEST(MushafPageFurniture, SurahHeadersAreOrnamentedBandsWithTheNameOnACartouche) {
    const Looked& l = Looked::get();
    int headers = 0;
    for (int n : {1, 50, 187, 604}) {
        const SetPage& p = l.page(n);
        for (const SetLine& line : p.lines) {
            if (line.kind != SetLineKind::surahHeader) continue;
            ++headers;
            SCOPED_TRACE(std::to_string(n) + ":" + std::to_string(line.number));
            const double h = line.bottom - line.top;
            const auto band =
                inksIn(n, QRectF(p.textFrame.left() + 5, line.top + 0.12 * h, p.textFrame.width() - 10, 0.76 * h));
            int total = 0;
            for (const auto& [ink, count] : band) total += count;
            EXPECT_LT(band.count(Ink::paper) ? band.at(Ink::paper) : 0, total / 100) << "the band is filled";
            EXPECT_GT(band.at(Ink::green), total / 10);
            EXPECT_GT(band.at(Ink::gold), total / 10);
            // The name, «سورة …», reads on gold, nothing of the band's green behind it.
            const SetItem& name = line.items.front();
            EXPECT_TRUE(name.text.startsWith(QStringLiteral("سورة ")));
            const auto behind = inksIn(n, QRectF(name.left, line.top + 0.3 * h, name.right - name.left, 0.4 * h));
            EXPECT_EQ(behind.count(Ink::green), 0u);
            EXPECT_EQ(behind.count(Ink::paper), 0u);
            EXPECT_GT(behind.at(Ink::dark), 50);
        }
    }
    EXPECT_EQ(headers, 6);
}

TEST(MushafPageFurniture, TheOpeningPagesAreFramedByAnOrnamentOffTheirText) {
    const Looked& l = Looked::get();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const SetPage& p = l.page(n);
        // Below the header band, the text lines stand on bare paper.
        const QRectF text(p.textFrame.left(), p.lines.at(1).top, p.textFrame.width(),
                          p.textFrame.bottom() - p.lines.at(1).top);
        const auto over = inksIn(n, text);
        EXPECT_EQ(over.count(Ink::gold) + over.count(Ink::green), 0u);
        const auto all = inksIn(n, QRectF(QPointF(), p.size));
        EXPECT_GT(all.at(Ink::green) + all.at(Ink::gold), 60000) << "an ornament to speak of";
        // On all four sides of the block.
        for (const QRectF side :
             {QRectF(0, 0, p.size.width(), p.textFrame.top()),
              QRectF(0, p.textFrame.bottom(), p.size.width(), p.size.height() - p.textFrame.bottom()),
              QRectF(0, 0, p.textFrame.left(), p.size.height()),
              QRectF(p.textFrame.right(), 0, p.size.width() - p.textFrame.right(), p.size.height())}) {
            const auto in = inksIn(n, side);
            EXPECT_GT(in.count(Ink::gold) ? in.at(Ink::gold) : 0, 2000);
        }
    }
}

}  // namespace

// A mark stands whole in the margin and clear of its line's ink, which a
// pause sign or a final letter's tail carries past the measure: page 82
// opens juz 5 beside "أيمانكم", whose end once touched its panel.
TEST(MushafPageFurniture, MarginMarksKeepClearOfTheirLinesInk) {
    const MushafSetter& setter = qalunSetter();
    const MushafDivisions divisions(setter.ayahs(), qalunDivisions());
    int checked = 0;
    for (const int n : {3, 5, 50, 69, 77, 81, 82, 187, 293, 582}) {
        SCOPED_TRACE(n);
        const SetPage page = setter.page(n);
        const PageFurniture furniture = pageFurniture(setter, divisions, page);
        for (const PageFurniture::Medallion& m : furniture.medallions) {
            const auto line = std::find_if(page.lines.begin(), page.lines.end(), [&](const SetLine& l) {
                return l.kind == SetLineKind::text && m.box.center().y() > l.top && m.box.center().y() < l.bottom;
            });
            ASSERT_NE(line, page.lines.end());
            double inkLeft = page.textFrame.left(), inkRight = page.textFrame.right();
            for (const SetItem& item : line->items) {
                inkLeft = std::min(inkLeft, item.inkLeft);
                inkRight = std::max(inkRight, item.inkRight);
            }
            EXPECT_GE(m.box.left(), 0);
            EXPECT_LE(m.box.right(), page.size.width());
            const bool right = m.box.center().x() > page.size.width() / 2;
            if (right)
                EXPECT_GE(m.box.left() - inkRight, 10) << "line " << line->number;
            else
                EXPECT_GE(inkLeft - m.box.right(), 10) << "line " << line->number;
            ++checked;
        }
    }
    EXPECT_GE(checked, 8);
}
