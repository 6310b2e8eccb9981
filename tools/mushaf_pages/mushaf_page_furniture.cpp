#include "tools/mushaf_pages/mushaf_page_furniture.h"

#include "tools/mushaf_pages/mushaf_svg_paths.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

QString easternDigits(int n) {
    QString out = QString::number(n);
    for (QChar& c : out) c = QChar(0x0660 + (c.unicode() - '0'));
    return out;
}

namespace {

const QString kDivisionSign = QStringLiteral("\u06DE");
constexpr QChar kSajdaSign(0x06E9);

QStringList words(const QString& text) { return text.split(QChar(' '), Qt::SkipEmptyParts); }

}  // namespace

MushafDivisions::MushafDivisions(const std::vector<SourceAyah>& ayahs, const QuranDivisions& places) {
    QHash<quint64, const SourceAyah*> byAyah;
    for (const SourceAyah& a : ayahs) {
        m_juz.insert(key(a.surah, a.ayah, 0), a.juz);
        byAyah.insert(key(a.surah, a.ayah, 0), &a);
    }
    // The text writes ۞ joined to the word it stands before.
    const auto markWord = [&](const ThumnPlace& p) {
        const SourceAyah* a = byAyah.value(key(p.surah, p.ayah, 0));
        if (!a || !p.marked) return 1;
        for (int w = 0; w < a->words.size(); ++w)
            if (a->words[w].contains(kDivisionSign)) return w + 1;
        return 1;
    };
    static const QString quarters[] = {QStringLiteral("ربع"), QStringLiteral("نصف"), QStringLiteral("ثلاثة أرباع")};
    for (const ThumnPlace& p : places.thumns) {
        const int eighth = (p.id - 1) % 8;  // 0 opens the hizb
        const int hizb = (p.id - 1) / 8 + 1;
        Mark m;
        m.thumn = p.id;
        if (eighth == 0 && hizb % 2 == 1) {
            m.kind = Kind::juz;
            m.label = words(QStringLiteral("الجزء ") + easternDigits((hizb + 1) / 2) + QStringLiteral(" الحزب ") +
                            easternDigits(hizb));
        } else if (eighth == 0) {
            m.kind = Kind::hizb;
            m.label = words(QStringLiteral("الحزب ") + easternDigits(hizb));
        } else if (eighth % 2 == 0) {
            m.kind = Kind::quarter;
            m.label = words(quarters[eighth / 2 - 1] + QStringLiteral(" الحزب ") + easternDigits(hizb));
        } else if (p.marked) {
            m.kind = Kind::eighth;
        } else {
            continue;  // an eighth the print leaves unmarked
        }
        m_marks.insert(key(p.surah, p.ayah, markWord(p)), m);
    }
    for (const ThumnPlace& p : places.unplacedMarks) m_marks.insert(key(p.surah, p.ayah, markWord(p)), Mark{});
}

const MushafDivisions::Mark* MushafDivisions::at(int surah, int ayah, int word) const {
    const auto found = m_marks.constFind(key(surah, ayah, word));
    return found == m_marks.constEnd() ? nullptr : &*found;
}

int MushafDivisions::count(Kind kind) const {
    return int(std::count_if(m_marks.begin(), m_marks.end(), [&](const Mark& m) { return m.kind == kind; }));
}

namespace {

using namespace MushafFurniture;

void addPath(QByteArray& out, const QPainterPath& path) {
    QByteArray d;
    appendOutline(d, path, QPointF(), 1);
    appendPath(out, d);
}

QPainterPath polygonPath(const QPolygonF& points) {
    QPainterPath p;
    p.addPolygon(points);
    p.closeSubpath();
    return p;
}

// A star of `points` points between two radii, one point straight up.
QPainterPath star(QPointF c, double outer, double inner, int points) {
    QPolygonF poly;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = std::numbers::pi * i / points - std::numbers::pi / 2;
        const double r = i % 2 ? inner : outer;
        poly << c + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return polygonPath(poly);
}

// A star with a round heart cut out, where the colour beneath shows.
QPainterPath pierced(QPainterPath shape, QPointF c, double heart) {
    shape.addEllipse(c, heart, heart);
    return shape;
}

QPainterPath lozenge(QPointF c, double halfWidth, double halfHeight) {
    return polygonPath(QPolygonF{c + QPointF(0, -halfHeight), c + QPointF(halfWidth, 0), c + QPointF(0, halfHeight),
                                 c + QPointF(-halfWidth, 0)});
}

QPainterPath ring(const QRectF& outer, double width) {
    QPainterPath p;
    p.addRect(outer);
    p.addRect(outer.adjusted(width, width, -width, -width));
    return p;
}

// A panel with pointed ends: along x for a header's cartouche, along y
// for a margin mark. `end` is how far each point reaches past the straight sides.
QPainterPath pointedPanel(const QRectF& r, double end, bool horizontal) {
    QPainterPath p;
    if (horizontal) {
        const double cy = r.center().y();
        p.moveTo(r.left() + end, r.top());
        p.lineTo(r.right() - end, r.top());
        p.quadTo(r.right() - end / 3, r.top(), r.right(), cy);
        p.quadTo(r.right() - end / 3, r.bottom(), r.right() - end, r.bottom());
        p.lineTo(r.left() + end, r.bottom());
        p.quadTo(r.left() + end / 3, r.bottom(), r.left(), cy);
        p.quadTo(r.left() + end / 3, r.top(), r.left() + end, r.top());
    } else {
        const double cx = r.center().x();
        p.moveTo(cx, r.top());
        p.quadTo(r.right(), r.top() + end / 3, r.right(), r.top() + end);
        p.lineTo(r.right(), r.bottom() - end);
        p.quadTo(r.right(), r.bottom() - end / 3, cx, r.bottom());
        p.quadTo(r.left(), r.bottom() - end / 3, r.left(), r.bottom() - end);
        p.lineTo(r.left(), r.top() + end);
        p.quadTo(r.left(), r.top() + end / 3, cx, r.top());
    }
    p.closeSubpath();
    return p;
}

// The outline of a dome over a base line, its apex `height` above (or
// below, for a negative height) the middle of the base.
QPainterPath dome(double left, double right, double base, double height) {
    const double cx = (left + right) / 2, w = right - left;
    QPainterPath p;
    p.moveTo(left, base);
    p.cubicTo(left + 0.05 * w, base - 0.55 * height, cx - 0.3 * w, base - 0.55 * height, cx - 0.05 * w,
              base - 0.8 * height);
    p.quadTo(cx - 0.01 * w, base - 0.9 * height, cx, base - height);
    p.quadTo(cx + 0.01 * w, base - 0.9 * height, cx + 0.05 * w, base - 0.8 * height);
    p.cubicTo(cx + 0.3 * w, base - 0.55 * height, right - 0.05 * w, base - 0.55 * height, right, base);
    p.closeSubpath();
    return p;
}

class Drawer {
public:
    Drawer(const MushafSetter& setter, const SetPage& page, PageFurniture& out)
        : m_setter(setter), m_page(page), m_out(out) {}

    // A line of text in the given layer, its right end at `right`.
    double text(QByteArray& into, const QString& s, int em, double right, double baseline, bool counted) {
        const MushafSetter::Label label = m_setter.label(s, em);
        QByteArray d;
        for (const QPainterPath& outline : label.outlines)
            appendOutline(d, outline, QPointF(right, baseline), 1, counted ? &m_out.textBounds : nullptr,
                          counted ? &m_out.textStarts : nullptr);
        if (counted)
            into += d;
        else
            appendPath(into, d);
        return label.advance;
    }
    double width(const QString& s, int em) const { return m_setter.label(s, em).advance; }

    // A margin mark beside a line, in the room [lo, hi] across the margin:
    // a green-edged gold panel with its label, or, without one, a small
    // rosette. Answers the box it covers.
    QRectF marginMark(double lo, double hi, double cy, const QStringList& label) {
        const double cx = (lo + hi) / 2;
        if (label.isEmpty()) {
            const double r = std::min(rosetteRadius, (hi - lo) / 2);
            addPath(m_out.green, star({cx, cy}, r, r * 0.78, 8));
            addPath(m_out.gold, pierced(star({cx, cy}, r * 0.8, r * 0.6, 8), {cx, cy}, r * 0.28));
            return QRectF(cx - r, cy - r, 2 * r, 2 * r);
        }
        // Each word on a line of its own, as large as the panel allows.
        const double panelWidth = std::min(marginMarkWidth, hi - lo);
        const double inner = panelWidth - 24;
        int em = 52;
        for (const QString& w : label)
            while (em > 30 && width(w, em) > inner) --em;
        const double pitch = em * 1.25;
        const double end = 60;
        const double height = std::max(label.size() * pitch + 2 * end - 20, 330.0);
        const QRectF panel(cx - panelWidth / 2, cy - height / 2, panelWidth, height);
        addPath(m_out.green, pointedPanel(panel, end, false));
        addPath(m_out.gold, pointedPanel(panel.adjusted(8, 12, -8, -12), end - 8, false));
        double baseline = cy - (label.size() * pitch) / 2 + 0.8 * pitch;
        for (const QString& w : label) {
            text(m_out.ink, w, em, cx + width(w, em) / 2, baseline, false);
            baseline += pitch;
        }
        return panel;
    }

    // The ink of a placed item.
    QRectF inkOf(const SetItem& item) const {
        QRectF box;
        for (const PlacedGlyph& g : item.glyphs) {
            QTransform t;
            t.translate(g.origin.x(), g.origin.y());
            t.scale(g.scaleX, 1);
            box |= t.map(m_setter.glyphPath(m_page.page, g)).boundingRect();
        }
        return box;
    }

private:
    const MushafSetter& m_setter;
    const SetPage& m_page;
    PageFurniture& m_out;
};

// A header band for a surah: a green band edged in gold, lozenges along
// it, a star at each end and a gold cartouche with pointed ends for the
// name, which the ink colour writes over it.
void headerOrnament(PageFurniture& out, const SetPage& page, const SetLine& line) {
    const double h = line.bottom - line.top;
    const QRectF band(page.textFrame.left(), line.top + 0.1 * h, page.textFrame.width(), 0.8 * h);
    addPath(out.green, [&] {
        QPainterPath p;
        p.addRect(band);
        return p;
    }());
    addPath(out.gold, ring(band, 12));
    addPath(out.gold, ring(band.adjusted(26, 26, -26, -26), 6));
    const SetItem& name = line.items.front();
    const double half = std::max((name.right - name.left) / 2 + 150, band.height() * 1.4);
    const QRectF cartouche(band.center().x() - half, band.top() + 40, 2 * half, band.height() - 80);
    const double end = cartouche.height() * 0.55;
    addPath(out.gold, pointedPanel(cartouche.adjusted(-10, -10, 10, 10), end + 8, true));
    addPath(out.green, pointedPanel(cartouche.adjusted(4, 4, -4, -4), end - 2, true));
    addPath(out.gold, pointedPanel(cartouche.adjusted(12, 12, -12, -12), end - 10, true));
    const double cy = band.center().y();
    const double starR = band.height() / 2 - 40;
    for (double x : {band.left() + 40 + starR, band.right() - 40 - starR}) {
        addPath(out.gold, star({x, cy}, starR, starR * 0.55, 8));
    }
    // Lozenges between the stars and the cartouche on either side.
    const double step = 2.2 * starR * 0.6;
    for (int side : {-1, 1}) {
        const double from = side < 0 ? band.left() + 40 + 2 * starR + 30 : cartouche.right() + end * 0.1 + 40;
        const double to = side < 0 ? cartouche.left() - end * 0.1 - 40 : band.right() - 40 - 2 * starR - 30;
        const int n = std::max(0, int((to - from) / step));
        if (n == 0) continue;
        const double pitch = (to - from) / n;
        QPainterPath row;
        for (int k = 0; k < n; ++k) row.addPath(lozenge({from + (k + 0.5) * pitch, cy}, pitch * 0.32, starR * 0.45));
        addPath(out.gold, row);
    }
}

// The opening pages' ornament round the text block: a green band edged in
// gold with lozenges, stars at its corners, a dome above and below and a
// medallion in each side margin.
void openingOrnament(PageFurniture& out, const SetPage& page) {
    const QRectF frame = page.textFrame.adjusted(-150, -120, 150, 120);
    const QRectF bandOuter = frame.adjusted(-260, -260, 260, 260);
    const QRectF bandInner = frame.adjusted(-40, -40, 40, 40);
    QPainterPath band;
    band.addRect(bandOuter);
    band.addRect(bandInner);
    addPath(out.green, band);
    addPath(out.gold, ring(bandOuter.adjusted(-24, -24, 24, 24), 18));
    addPath(out.gold, ring(bandInner, 14));
    const QRectF mid = frame.adjusted(-150, -150, 150, 150);
    const double across = 60;
    QPainterPath lozenges;
    auto run = [&](QPointF from, QPointF to) {
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        const int n = std::max(1, int(length / 170));
        for (int k = 0; k < n; ++k) {
            const QPointF c = from + (to - from) * ((k + 0.5) / n);
            const bool horizontal = std::abs(to.y() - from.y()) < 1;
            lozenges.addPath(horizontal ? lozenge(c, 0.36 * length / n, across)
                                        : lozenge(c, across, 0.36 * length / n));
        }
    };
    const double clear = 190;
    run({mid.left() + clear, mid.top()}, {mid.right() - clear, mid.top()});
    run({mid.left() + clear, mid.bottom()}, {mid.right() - clear, mid.bottom()});
    run({mid.left(), mid.top() + clear}, {mid.left(), mid.bottom() - clear});
    run({mid.right(), mid.top() + clear}, {mid.right(), mid.bottom() - clear});
    addPath(out.gold, lozenges);
    for (QPointF c : {mid.topLeft(), mid.topRight(), mid.bottomRight(), mid.bottomLeft()}) {
        addPath(out.gold, pierced(star(c, 170, 95, 8), c, 50));
    }
    // Domes on the band's outer edge, a star in each.
    const double cx = frame.center().x(), w = 1500, rise = 480;
    for (const auto& [base, height] :
         {std::pair{bandOuter.top() - 24, rise}, std::pair{bandOuter.bottom() + 24, -rise}}) {
        addPath(out.green, dome(cx - w / 2, cx + w / 2, base, height));
        QPainterPath edge = dome(cx - w / 2 - 30, cx + w / 2 + 30, base, height * 1.08);
        edge.addPath(dome(cx - w / 2 + 10, cx + w / 2 - 10, base, height * 0.96));
        addPath(out.gold, edge);
        const QPointF c(cx, base - height * 0.42);
        addPath(out.gold, pierced(star(c, 140, 80, 8), c, 42));
    }
    // Medallions in the side margins at mid-height.
    for (double x : {bandOuter.left() / 2, (bandOuter.right() + page.size.width()) / 2}) {
        const QPointF c(x, frame.center().y());
        addPath(out.green, lozenge(c, 150, 420));
        addPath(out.gold, lozenge(c, 110, 360));
        addPath(out.green, lozenge(c, 60, 220));
    }
}

}  // namespace

PageFurniture pageFurniture(const MushafSetter& setter, const MushafDivisions& divisions, const SetPage& page) {
    PageFurniture out;
    Drawer draw(setter, page, out);
    const bool opening = page.page <= 2;
    if (opening) openingOrnament(out, page);
    for (const SetLine& line : page.lines)
        if (line.kind == SetLineKind::surahHeader) headerOrnament(out, page, line);

    // The page number at the foot, between two small lozenges.
    const double scale = page.size.height() / 5504.0;
    const int numberEm = int(std::round(headEm * scale));
    const double numberBaseline = opening ? page.size.height() - 320 : MushafFurniture::numberBaseline;
    const QString number = easternDigits(page.page);
    const double cx = page.size.width() / 2;
    const double numberWidth = draw.width(number, numberEm);
    draw.text(out.text, number, numberEm, cx + numberWidth / 2, numberBaseline, true);
    const double lozengeY = numberBaseline - 0.3 * numberEm;
    for (int side : {-1, 1})
        addPath(out.gold,
                lozenge({cx + side * (numberWidth / 2 + 0.75 * numberEm), lozengeY}, 0.2 * numberEm, 0.28 * numberEm));
    if (opening) return out;

    // The running heads: the surah the page opens in at the right, its juz at the left.
    const SetItem* first = nullptr;
    for (const SetLine& line : page.lines)
        if (!line.items.empty() && line.kind != SetLineKind::basmala) {
            first = &line.items.front();
            break;
        }
    if (first) {
        int surahAyah = first->ayah ? first->ayah : 1;
        const auto a = std::find_if(setter.ayahs().begin(), setter.ayahs().end(), [&](const SourceAyah& x) {
            return x.surah == first->surah && x.ayah == surahAyah;
        });
        if (a != setter.ayahs().end()) {
            draw.text(out.text, QStringLiteral("سورة ") + a->surahName, headEm, page.textFrame.right(), headBaseline,
                      true);
            // Word and number apart: the number in its own face.
            const QString word = QStringLiteral("الجزء"), number = easternDigits(a->juz);
            const double numberRight = page.textFrame.left() + draw.width(number, headEm);
            draw.text(out.text, number, headEm, numberRight, headBaseline, true);
            draw.text(out.text, word, headEm, numberRight + 0.3 * headEm + draw.width(word, headEm), headBaseline,
                      true);
        }
    }

    // Margin marks in the outer margin (the right one on an odd page, the
    // right-hand leaf of a spread); a sajda on a line that already has a
    // division mark goes in the inner one.
    const bool outerRight = page.page % 2;
    for (const SetLine& line : page.lines) {
        if (line.kind != SetLineKind::text) continue;
        const double cy = (line.top + line.bottom) / 2;
        // The room a mark has beside this line: from near the paper's edge
        // to a clear gap short of the line's ink, which a pause sign or a
        // final letter's tail carries a little past the measure.
        double inkLeft = page.textFrame.left(), inkRight = page.textFrame.right();
        for (const SetItem& item : line.items) {
            inkLeft = std::min(inkLeft, item.inkLeft);
            inkRight = std::max(inkRight, item.inkRight);
        }
        const auto mark = [&](bool right, const QStringList& label) {
            return right ? draw.marginMark(inkRight + markClearance, page.size.width() - markEdge, cy, label)
                         : draw.marginMark(markEdge, inkLeft - markClearance, cy, label);
        };
        bool outerTaken = false;
        for (const SetItem& item : line.items) {
            if (item.kind != SetItemKind::word) continue;
            if (const MushafDivisions::Mark* m = divisions.at(item.surah, item.ayah, item.word); m && !outerTaken) {
                const QRectF box = mark(outerRight, m->label);
                // A mark that opens no thumn has no card to open.
                if (m->thumn > 0) out.medallions.push_back({box, item.surah, item.ayah, m->thumn});
                outerTaken = true;
                ++out.marginMarks;
                out.labelledMarks += !m->label.isEmpty();
                out.eighthMarks += m->kind == MushafDivisions::Kind::eighth;
            }
        }
        for (const SetItem& item : line.items) {
            if (item.kind != SetItemKind::word || !item.text.contains(kSajdaSign)) continue;
            // The overline over the word that calls for the prostration.
            const QRectF ink = draw.inkOf(item);
            QPainterPath bar;
            const double over = std::max(ink.top() - 16, line.top - 4);
            bar.addRect(QRectF(QPointF(ink.left(), over - 12), QPointF(ink.right(), over)));
            appendOutline(out.text, bar, QPointF(), 1, &out.textBounds, &out.textStarts);
            out.medallions.push_back(
                {mark(outerTaken ? !outerRight : outerRight, {QStringLiteral("سجدة")}), item.surah, item.ayah, 0});
            ++out.sajdas;
        }
    }
    return out;
}
