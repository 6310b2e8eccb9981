/*
 * Lays out and paints a share card: the ground, an optional surah heading, the ayahs or typeset
 * text, and a foot with mark and caption. renderMushafCard makes the image and calls
 * paintMushafCard, which settles the colours and the text block first and then paints from back to
 * front. Ink cut from a page goes through paintAyah and typeset text through paintSetAyah, and
 * both lay a blurred halo under the text when there is a photo. Sizes are fractions of the card's
 * width or height in logical units, so the painter's transform alone decides the pixel count. The
 * mark must be painted before the caption because it returns the foot line on which the caption
 * stands.
 */
#include "features/share/mushaf_card_painter.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/color_contrast.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Replaces the gold of the inks on photos, where the ink set's own gold was not chosen for the
// ground behind it.
const QColor kPhotoAccent = QColor::fromRgba(0xFFD8B267);

// Three box passes approximate a Gaussian of the given sigma (in pixels) on
// an alpha mask.
void blurAlpha(QImage& mask, double sigma) {
    // With no sigma the mask stays sharp; the radius below would otherwise be raised to 1 and blur
    // it.
    if (sigma <= 0) return;
    // Three passes of a box of radius r have a variance of about r².
    const int radius = std::max(1, int(std::lround(sigma)));
    const int w = mask.width();
    const int h = mask.height();
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            uchar* row = mask.scanLine(y);
            // The row is overwritten while the window still needs its old values, so the sums read
            // from this copy.
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            // Sum of the window around x = 0, with the edge pixel repeated for positions outside
            // the mask.
            for (int x = -radius; x <= radius; ++x) sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = uchar(sum / (2 * radius + 1));
                // Slides the window by one pixel, so the cost does not grow with the radius. With
                // radius 1 the row 0 0 90 0 0 becomes 0 30 30 30 0.
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        // Columns are summed a row at a time, which keeps reads in order.
        std::vector<uchar> source(size_t(w) * size_t(h));
        // Copied row by row because QImage may pad its scan lines, while source is packed with
        // exactly w bytes a row.
        for (int y = 0; y < h; ++y) std::copy_n(mask.constScanLine(y), w, source.begin() + ptrdiff_t(y) * w);
        std::vector<int> sums(size_t(w), 0);
        // Rows outside the mask read as the nearest edge row, the same rule as for the columns of
        // a row above.
        const auto rowOf = [&](int y) { return source.data() + ptrdiff_t(std::clamp(y, 0, h - 1)) * w; };
        for (int y = -radius; y <= radius; ++y) {
            const uchar* row = rowOf(y);
            for (int x = 0; x < w; ++x) sums[size_t(x)] += row[x];
        }
        for (int y = 0; y < h; ++y) {
            uchar* out = mask.scanLine(y);
            const uchar* entering = rowOf(y + radius + 1);
            const uchar* leaving = rowOf(y - radius);
            for (int x = 0; x < w; ++x) {
                // The sum is at most 255 times the window size, so the quotient fits a byte.
                out[x] = uchar(sums[size_t(x)] / (2 * radius + 1));
                sums[size_t(x)] += entering[x] - leaving[x];
            }
        }
    }
}

// A soft glow of `colour` under what `draw` paints, blurred with the mask
// blur of radius `blur` (logical units of the painter).
void paintGlow(QPainter& painter, const QRectF& logicalBounds, double blur, const QColor& colour,
               const std::function<void(QPainter&)>& draw) {
    const QTransform t = painter.transform();
    // Mean scale from logical units to pixels. Under the doubled scale of renderMushafCard the
    // determinant is 4 and the result 2.
    const double scale = std::sqrt(std::abs(t.determinant()));
    // A blur of 10 at scale 2 gives (5.77 + 0.5) * 2, about 12.5 pixels.
    const double sigma = blur > 0 ? (0.57735 * blur + 0.5) * scale : 0;
    // Leaves room for all three box passes. A sigma of 12.5 gives a radius of 13, which spreads
    // ink by 39 pixels at most, and the pad is 40.
    const int pad = int(std::ceil(sigma * 3)) + 2;
    const QRect device = t.mapRect(logicalBounds).toAlignedRect().adjusted(-pad, -pad, pad, pad);
    // Skips the glow when there is nothing to cover or when the mask would need an unreasonable
    // amount of memory; the text itself is painted by the caller either way.
    if (device.isEmpty() || device.width() > 16384 || device.height() > 16384) return;
    QImage mask(device.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.translate(-device.topLeft());
        // Combining puts t first and the shift second, so logical points go to device pixels and
        // then into the mask, whose origin is the corner of the device rectangle.
        m.setTransform(t, true);
        draw(m);
    }
    blurAlpha(mask, sigma);
    QImage tinted(device.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(colour);
    {
        QPainter c(&tinted);
        // Keeps the flat colour only as far as the mask is opaque, so the colour's own alpha and
        // the blurred alpha multiply.
        c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        c.drawImage(0, 0, mask);
    }
    painter.save();
    // The tinted image is already in device pixels; the painter's transform would scale and move
    // it a second time.
    painter.resetTransform();
    painter.drawImage(device.topLeft(), tinted);
    painter.restore();
}

// Colours shared by all parts of one card, settled once so that text, veil and halo agree. A halo
// is present only over a photo.
struct CardColours {
    bool darkText = false;
    QColor text;
    QColor accent;
    std::optional<QColor> halo;
};

CardColours cardColours(bool hasPhoto, const MushafCardOptions& options, const MushafInks& inks) {
    CardColours c;
    c.darkText = mushafCardDarkText(hasPhoto, options, inks);
    c.text = c.darkText ? inks.text : QColor(Qt::white);
    c.accent = hasPhoto ? kPhotoAccent : inks.gold;
    // The halo is chosen from the real luminance of the text colour, not from darkText, so it
    // contrasts with whatever ink the theme supplies.
    if (hasPhoto) c.halo = relativeLuminance(c.text) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    return c;
}

// Paints the photo and then veils it in the shade opposite to the text, in three layers: the whole
// card, the foot, and a band behind the text block.
void paintPhotoGround(QPainter& p, const QImage& photo, const MushafCardOptions& options, const CardColours& colours,
                      double W, double H, const QRectF& block) {
    // The larger ratio fills the card without distorting the photo. A photo of 2000 by 1000 on a
    // square of 1080 is drawn 2160 wide and loses 540 on each side.
    const double cover = std::max(W / photo.width(), H / photo.height());
    const QSizeF drawn(photo.width() * cover, photo.height() * cover);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF((W - drawn.width()) / 2, (H - drawn.height()) / 2), drawn), photo);
    p.restore();
    const QColor veil = colours.darkText ? QColor(Qt::white) : QColor(Qt::black);
    // A dim of 0 drops the overall veil and the foot, but the band below is still drawn.
    if (options.dim > 0) {
        p.fillRect(QRectF(0, 0, W, H), fadedBy(veil, options.dim));
        // Darkens or lightens the lowest 38 percent further, towards half the dim at the bottom
        // edge, where mark and caption stand.
        QLinearGradient foot(0, 0.62 * H, 0, H);
        foot.setColorAt(0, fadedBy(veil, 0));
        foot.setColorAt(1, fadedBy(veil, options.dim * 0.5));
        p.fillRect(QRectF(0, 0.62 * H, W, 0.38 * H), foot);
    }
    const double top = block.top() - 0.08 * H;
    const double bottom = block.bottom() + 0.08 * H;
    if (bottom > top) {
        // Share of the band taken by each fade, so full strength is reached right at the block's
        // edges. On a square card with a block 707.4 high the band is 880.2 high and the share is
        // 86.4 / 880.2, about 0.1. The limit of 0.5 keeps the stops in order when the block has a
        // negative height.
        const double s = std::clamp(0.08 * H / (bottom - top), 0.0, 0.5);
        QLinearGradient band(0, top, 0, bottom);
        band.setColorAt(0, fadedBy(veil, 0));
        band.setColorAt(s, fadedBy(veil, 0.28));
        band.setColorAt(1 - s, fadedBy(veil, 0.28));
        band.setColorAt(1, fadedBy(veil, 0));
        p.fillRect(QRectF(0, top, W, bottom - top), band);
    }
}

// None means the layer is not painted. Over a photo the theme's inks give way to the accent and
// text colours, which were chosen to stand out there.
std::optional<QColor> headerColour(MushafLayerRole role, const std::optional<QColor>& literal, bool photo,
                                   const CardColours& c, const MushafInks& inks) {
    switch (role) {
    case MushafLayerRole::gold:
        return c.accent;
    case MushafLayerRole::ornament:
        return photo ? c.text : inks.ornament;
    case MushafLayerRole::green:
        return photo ? c.accent : inks.green;
    case MushafLayerRole::text:
        return c.text;
    case MushafLayerRole::rule:
        return photo ? c.text : inks.text;
    case MushafLayerRole::tint:
        // A tint is left out over a photo, so the picture shows through that part of the heading.
        if (photo) return std::nullopt;
        return reflowColour(MushafLayerRole::tint, inks);
    case MushafLayerRole::mark:
        return photo ? c.text : inks.mark.value_or(inks.text);
    case MushafLayerRole::sajda:
        return photo ? c.text : inks.sajda.value_or(inks.text);
    case MushafLayerRole::literal:
        return photo ? c.text : literal.value_or(c.text);
    // The paper is dropped so that the heading stands on the card's own ground.
    case MushafLayerRole::background:
        return std::nullopt;
    }
    return std::nullopt;
}

// Relies on box having the heading's own aspect, as paintMushafCard arranges, since one factor
// serves both axes.
void paintHeader(QPainter& p, const MushafCardHeader& header, const QRectF& box, bool photo, const CardColours& c,
                 const MushafInks& inks) {
    const double pw = header.pageSize.width();
    const double ph = header.pageSize.height();
    if (header.box.width() <= 0 || pw <= 0) return;
    // Card units for one page unit. A heading 0.9 of a page 1000 wide, set 950.4 wide, gives 950.4
    // / 900 = 1.056.
    const double k = box.width() / (header.box.width() * pw);
    p.save();
    const double grow = box.height() * 0.02;
    // A kept contour may reach far beyond the heading's box, so it is trimmed here, with 2 percent
    // to spare for strokes on the edge.
    p.setClipRect(box.adjusted(-grow, -grow, grow, grow), Qt::IntersectClip);
    // Moves the page so that the corner of the heading's box, not the corner of the page, lands on
    // the corner of the target box.
    p.translate(box.left() - header.box.left() * pw * k, box.top() - header.box.top() * ph * k);
    p.scale(k, k);
    p.setRenderHint(QPainter::Antialiasing);
    for (const MushafCardHeaderPath& path : header.paths)
        if (const auto colour = headerColour(path.role, path.literal, photo, c, inks)) p.fillPath(path.path, *colour);
    p.restore();
}

// Paints the roundels belonging to one line by drawing the page's gold and rule layers through a
// clip. The offsets and scale must be those of the line's own text, or the numerals would not sit
// inside their roundels.
void paintMarker(QPainter& p, const MushafCardSubject& subject, int line, double x, double y, double s,
                 const CardColours& c) {
    if (!subject.artwork || !subject.map) return;
    const MushafPageInkMap& map = *subject.map;
    const double pw = map.size.width();
    const double ph = map.size.height();
    QPainterPath clip;
    for (const QRectF& box : subject.markerBoxes) {
        // Each line can have its own offset, so a roundel is drawn only with the line nearest to
        // its centre.
        if (map.lineOfCentreNearest(box.center().y()) != line) continue;
        const QRectF placed(x + box.left() * pw * s, y + box.top() * ph * s, box.width() * pw * s,
                            box.height() * ph * s);
        // Widens the box by 22 percent of its width on each side: a box 40 wide gains 8.8 left,
        // right, above and below.
        const double grow = 0.22 * placed.width();
        clip.addRect(placed.adjusted(-grow, -grow, grow, grow));
    }
    if (clip.isEmpty()) return;
    QPainterPath gold, rule;
    gold.setFillRule(Qt::OddEvenFill);
    rule.setFillRule(Qt::OddEvenFill);
    for (const MushafSvgPath& path : subject.artwork->paths) {
        if (path.role == MushafLayerRole::gold)
            writeSvgPath(path.d, gold, x, y, s, s);
        else if (path.role == MushafLayerRole::rule)
            writeSvgPath(path.d, rule, x, y, s, s);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Overlapping rectangles would cancel out under the path's odd-even rule; simplifying merges
    // them into one area first.
    p.setClipPath(clip.simplified(), Qt::IntersectClip);
    p.fillPath(gold, c.accent);
    p.fillPath(rule, c.text);
    p.restore();
}

// Scales the lines of the chosen ayahs as one group, spreads them a little if there is height to
// spare, and centres the result in the block. Requires subject.map, which the isSet check of the
// caller ensures.
void paintAyah(QPainter& p, const MushafCardSubject& subject, const MushafCardOptions& options, const QRectF& block,
               const CardColours& c) {
    const MushafPageInkMap& map = *subject.map;
    const std::set<int> ayahs(subject.ayahs.begin(), subject.ayahs.end());
    const std::map<int, QRectF> lines = cardLineBounds(map, ayahs);
    if (lines.empty()) return;
    const double pw = map.size.width();
    const double ph = map.size.height();
    double widestFraction = 0, top0 = 1e9, bottom0 = -1e9;
    for (const auto& [n, r] : lines) {
        widestFraction = std::max(widestFraction, r.width());
        top0 = std::min(top0, r.top());
        bottom0 = std::max(bottom0, r.bottom());
    }
    const double widest = widestFraction * pw;
    const double blockHeight = (bottom0 - top0) * ph;
    if (widest <= 0 || blockHeight <= 0) return;
    // The tighter of two limits wins: the chosen share of the block's width, or 95 percent of its
    // height. With a block of 864 by 707.4 and ink of 800 by 300, the width gives 0.92 * 864 / 800
    // = 0.99 and the height 2.24, so the factor is 0.99.
    const double s = std::min(options.scale * block.width() / widest, 0.95 * block.height() / blockHeight);
    const int n = int(lines.size());
    double g = 0;
    if (n >= 2) {
        const double r = 0.86 * block.height() - blockHeight * s;
        // Shares the free height, up to 86 percent of the block, among the gaps between lines. The
        // cap of half a line pitch keeps a few lines together on a tall card.
        if (r > 0) g = std::min(r / (n - 1), 0.5 * map.pitch * ph * s);
    }
    // Centres the ink with its added gaps, and takes off top0 because contours are placed by their
    // page coordinates.
    const double y0 = block.center().y() - (blockHeight * s + (n - 1) * g) / 2 - top0 * ph * s;

    // Lines at least a quarter of the widest are centred; narrower ones take
    // the offset of the nearest centred line, the earlier on a tie.
    std::map<int, double> own;
    // A very short line is left out, so that a last word keeps its page position relative to its
    // neighbour instead of jumping to the middle.
    for (const auto& [number, r] : lines)
        if (r.width() >= 0.25 * widestFraction) own[number] = block.center().x() - r.center().x() * pw * s;
    const auto offsetOf = [&](int number) {
        if (const auto it = own.find(number); it != own.end()) return it->second;
        // Only a starting value: the widest line always has an entry in own, so the loop finds a
        // neighbour.
        double best = block.center().x() - lines.at(number).center().x() * pw * s;
        int bestDistance = INT_MAX;
        for (const auto& [other, x] : own) {
            const int d = std::abs(other - number);
            if (d < bestDistance) {
                bestDistance = d;
                best = x;
            }
        }
        return best;
    };

    // Stands in for a font size in the blur radii: line pitch over 1.9, as paintSetAyah sets its
    // lines at 190 percent.
    const double u = map.pitch * ph * s / 1.9;
    int i = 0;
    for (const auto& [number, bounds] : lines) {
        const double x = offsetOf(number);
        // The gap adds up from line to line: the first line moves by nothing, the third by 2 * g.
        const double y = y0 + i * g;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        QPainterPath numerals;
        numerals.setFillRule(Qt::OddEvenFill);
        for (const MushafInkContour& k : map.contours) {
            if (k.line != number || !ayahs.count(k.ayah)) continue;
            // Numerals are kept apart because they are shown only together with their roundels and
            // get no halo.
            QPainterPath& into = k.kind == MushafInkKind::numeral ? numerals : path;
            writeSubpath(map.text, k.start, k.end, k.relative, into, k.startX, k.startY, x, y, s, s);
        }
        if (c.halo) {
            // The bounds are taken before the numerals join the path. Two glows follow, a wide one
            // and then a tighter, fainter one.
            const QRectF area = path.boundingRect();
            for (const auto& [opacity, blur] : {std::pair{0.55, 0.12 * u}, std::pair{0.35, 0.04 * u}})
                paintGlow(p, area, blur, fadedBy(*c.halo, opacity), [&](QPainter& m) { m.fillPath(path, Qt::white); });
        }
        // The roundels go down first, so that the numerals, filled with the text below, lie on top
        // of them.
        if (options.showMarker) {
            paintMarker(p, subject, number, x, y, s, c);
            path.addPath(numerals);
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, c.text);
        p.restore();
        ++i;
    }
}

// A right-to-left paragraph centred in `width`, lines `lineHeight` percent
// of the font's height apart; the cursor writes into it.
QTextCursor startCentredParagraph(QTextDocument& doc, double width, int lineHeight) {
    doc.clear();
    doc.setDocumentMargin(0);
    doc.setTextWidth(width);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    QTextCursor cursor(&doc);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLayoutDirection(Qt::RightToLeft);
    block.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    return cursor;
}

// Rebuilds doc from nothing at text size f, so it can be called again and again with other sizes.
// Runs take precedence over the plain text.
void buildSetDocument(QTextDocument& doc, const MushafCardSubject& subject, double f, const QColor& colour,
                      double width) {
    QTextCursor cursor = startCentredParagraph(doc, width, 190);
    const QString family = subject.fontFamily.value_or(AppFonts::hadith);
    QTextCharFormat root;
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(f))));
    root.setFont(font);
    root.setForeground(colour);
    if (subject.runs) {
        for (const MushafCardRun& run : *subject.runs) {
            QTextCharFormat format = root;
            // A run that changes neither typeface nor size keeps the root format; otherwise its
            // size is f times its factor, so 1.5 at f = 40 gives 60 pixels.
            if (run.fontFamily || run.sizeFactor != 1.0) {
                QFont runFont(run.fontFamily.value_or(family));
                runFont.setPixelSize(std::max(1, int(std::lround(f * run.sizeFactor))));
                format.setFont(runFont);
            }
            cursor.insertText(run.text, format);
        }
    } else {
        cursor.insertText(subject.text.value_or(QString()), root);
    }
}

// Finds the largest text size whose wrapped lines fit the block's height, reduces it by the scale
// option, and centres the result.
void paintSetAyah(QPainter& p, const MushafCardSubject& subject, const MushafCardOptions& options, const QRectF& block,
                  const CardColours& c) {
    const bool hasRuns = subject.runs && !subject.runs->empty();
    if (!hasRuns && (!subject.text || subject.text->trimmed().isEmpty())) return;
    const double width = 0.94 * block.width();
    QTextDocument doc;
    double low = 0.01 * block.width();
    double high = 0.2 * block.width();
    // Halves the range at each step. For a block 864 wide it starts at 8.64 to 172.8, and after 16
    // steps the bounds are about 0.0025 apart.
    for (int step = 0; step < 16; ++step) {
        const double mid = (low + high) / 2;
        buildSetDocument(doc, subject, mid, c.text, width);
        if (doc.size().height() <= block.height())
            low = mid;
        else
            high = mid;
    }
    // The scale acts on the size that fits, so a value of 1 fills the block and larger values are
    // held there.
    const double f = low * std::clamp(options.scale, 0.2, 1.0);
    // The search leaves doc at the last size tried, which may be one that was too high.
    buildSetDocument(doc, subject, f, c.text, width);
    const QSizeF size = doc.size();
    const QPointF origin(block.center().x() - size.width() / 2, block.center().y() - size.height() / 2);
    // The colour sits in the character formats, so drawing in another colour takes a document
    // built anew, at the same size and origin.
    const auto drawDoc = [&](QPainter& painter, const QColor& colour) {
        QTextDocument tinted;
        buildSetDocument(tinted, subject, f, colour, width);
        painter.save();
        painter.translate(origin);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, colour);
        tinted.documentLayout()->draw(&painter, context);
        painter.restore();
    };
    if (c.halo) {
        for (const auto& [opacity, blur] : {std::pair{0.55, 0.12 * f}, std::pair{0.35, 0.04 * f}})
            paintGlow(p, QRectF(origin, size), blur, fadedBy(*c.halo, opacity),
                      [&](QPainter& m) { drawDoc(m, Qt::white); });
    }
    // Drawn last so that the sharp text covers the middle of its own glow.
    p.save();
    p.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    doc.documentLayout()->draw(&p, context);
    p.restore();
}

// Sizes are logical units rounded to whole pixels, never below 1, which Qt requires of a pixel
// size.
QFont labelFont(double size, int weight) {
    QFont font(AppFonts::interface);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return font;
}

// Paints label and icon as one centred row standing on footLine, and returns the foot line for
// whatever goes above it.
double paintMark(QPainter& p, const MushafCardSubject& subject, double W, double footLine, const CardColours& c) {
    const QFont font = labelFont(0.026 * W, 600);
    const QString label = QStringLiteral("Sabelune");
    const QFontMetricsF metrics(font);
    const double labelWidth = metrics.horizontalAdvance(label);
    const double icon = 0.038 * W;
    const bool hasIcon = !subject.icon.isNull();
    // Without an icon both gap and icon width drop out, so the label alone is centred.
    const double gap = hasIcon ? 0.018 * W : 0;
    const double rowWidth = labelWidth + (hasIcon ? gap + icon : 0);
    const double left = (W - rowWidth) / 2;
    const double top = footLine - icon;
    p.save();
    p.setFont(font);
    p.setPen(fadedBy(c.text, 0.5));
    p.setLayoutDirection(Qt::RightToLeft);
    p.drawText(QRectF(left, top, labelWidth + 1, icon), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, label);
    if (hasIcon) {
        const QRectF square(left + labelWidth + gap, top, icon, icon);
        QPainterPath rounded;
        rounded.addRoundedRect(square, 0.28 * icon, 0.28 * icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(rounded, Qt::IntersectClip);
        p.setOpacity(0.85);
        const QImage& image = subject.icon;
        // Fills the square and lets the rounded clip cut off the overhang of an icon that is not
        // square.
        const double cover = std::max(icon / image.width(), icon / image.height());
        const QSizeF drawn(image.width() * cover, image.height() * cover);
        p.drawImage(QRectF(square.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
    }
    p.restore();
    // Icon height plus a space of 0.03 W. On a square card 1004.4 becomes 930.96.
    return footLine - (0.038 * W + 0.03 * W);
}

void paintCaption(QPainter& p, const QString& caption, double W, double m, double footLine, const CardColours& c) {
    if (caption.isEmpty()) return;
    QTextDocument doc;
    QTextCursor cursor = startCentredParagraph(doc, W - 2 * m, 140);
    QTextCharFormat format;
    format.setFont(labelFont(0.032 * W, 400));
    format.setForeground(fadedBy(c.text, 0.72));
    cursor.insertText(caption, format);
    p.save();
    // The bottom edge is fixed, so further lines of a long caption extend it upwards, away from
    // the mark.
    p.translate(m, footLine - doc.size().height());
    doc.documentLayout()->draw(&p, QAbstractTextDocumentLayout::PaintContext());
    p.restore();
}

}  // namespace

// Without a photo the theme decides. With one, a luminance in the options comes before the
// catalogue's; if neither is known the text is white, as it is at exactly 0.62.
bool mushafCardDarkText(bool hasPhoto, const MushafCardOptions& options, const MushafInks& inks) {
    if (!hasPhoto) return !inks.dark;
    std::optional<double> luminance = options.backgroundLuminance;
    if (!luminance)
        if (const ShareBackground* b = shareBackgroundById(options.backgroundId)) luminance = b->luminance;
    return luminance && *luminance > 0.62;
}

// Appends every contour of the path data to path, with the given offsets and scales; what path
// already holds stays.
void writeSvgPath(QStringView data, QPainterPath& path, double dx, double dy, double sx, double sy) {
    for (const MushafSubpath& c : splitContours(data))
        writeSubpath(data, c.start, c.end, c.relative, path, c.startX, c.startY, dx, dy, sx, sy);
}

// Bounds of the chosen ayahs' ink on each line, as fractions of the page and ordered by line
// number. The map is empty if none of the ayahs has ink on a numbered line.
std::map<int, QRectF> cardLineBounds(const MushafPageInkMap& map, const std::set<int>& ayahs) {
    std::map<int, QRectF> lines;
    for (const MushafInkContour& c : map.contours) {
        if (!ayahs.count(c.ayah) || c.line < 0) continue;
        auto [it, fresh] = lines.try_emplace(c.line, c.rect());
        if (!fresh) it->second = it->second.united(c.rect());
    }
    return lines;
}

MushafCardShape suggestMushafCardShape(const MushafPageInkMap& map, const std::set<int>& ayahs) {
    const std::map<int, QRectF> lines = cardLineBounds(map, ayahs);
    if (lines.empty()) return MushafCardShape::square;
    double widest = 0, top = 1e9, bottom = -1e9;
    for (const auto& [n, r] : lines) {
        widest = std::max(widest, r.width() * map.size.width());
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    // At least one unit, so that flat ink cannot cause a division by zero.
    const double block = std::max(1.0, (bottom - top) * map.size.height());
    // Wide, low text suits a square: 800 by 200 has a ratio of 4. At 800 by 400 the ratio is 2,
    // and the line count decides: two lines give square, three give portrait. Story is never
    // suggested.
    if (widest / block > 3.4) return MushafCardShape::square;
    return lines.size() < 3 ? MushafCardShape::square : MushafCardShape::portrait;
}

MushafCardShape suggestedMushafCardShape(const MushafCardSubject& subject) {
    if (subject.isSet() || !subject.map) return MushafCardShape::square;
    return suggestMushafCardShape(*subject.map, std::set<int>(subject.ayahs.begin(), subject.ayahs.end()));
}

// Divides the card from both ends: the heading takes its place at the top, mark and caption
// reserve theirs at the bottom, and the text block gets what lies between. A null photo, or a null
// image, means a plain ground in the theme's colour.
void paintMushafCard(const QImage* photo, QPainter& p, const MushafCardOptions& options, const MushafInks& inks,
                     QSizeF size, const MushafCardSubject& subject) {
    const bool hasPhoto = photo && !photo->isNull();
    const CardColours colours = cardColours(hasPhoto, options, inks);
    const double W = size.width();
    const double H = size.height();
    const double m = 0.1 * W;
    const double markReserve = options.showMark ? 0.075 * W : 0;
    const double captionReserve = options.showCaption ? 0.1 * W : 0;
    double footLine = H - 0.07 * W;

    std::optional<QRectF> headerBox;
    if (options.showHeader && subject.header && subject.header->aspect() > 0) {
        const double aspect = subject.header->aspect();
        double w = 0.88 * W;
        double h = w / aspect;
        // A tall heading is limited to a fifth of the card's height and narrowed by the same
        // ratio, so it keeps its aspect.
        if (h > 0.2 * H) {
            h = 0.2 * H;
            w = aspect * h;
        }
        headerBox = QRectF((W - w) / 2, 0.08 * W, w, h);
    }
    const double blockTop = headerBox ? headerBox->bottom() + 0.05 * W : 0.1 * W;
    // On a square card without a heading, mark and caption shown, the block runs from 108 to
    // 1004.4 - 108 - 81 = 815.4. A heading of aspect 6 is 158.4 high and moves the top to 298.8.
    const QRectF block(QPointF(m, blockTop), QPointF(W - m, footLine - captionReserve - markReserve));

    p.save();
    if (hasPhoto)
        paintPhotoGround(p, *photo, options, colours, W, H, block);
    else
        p.fillRect(QRectF(0, 0, W, H), inks.background);
    if (headerBox) paintHeader(p, *subject.header, *headerBox, hasPhoto, colours, inks);
    // Heading and reserves may use up a low card; the text is then left out while the foot is
    // still painted.
    if (block.height() > 0) {
        if (subject.isSet())
            paintSetAyah(p, subject, options, block, colours);
        else
            paintAyah(p, subject, options, block, colours);
    }
    if (options.showMark) footLine = paintMark(p, subject, W, footLine, colours);
    if (options.showCaption) paintCaption(p, subject.caption, W, m, footLine, colours);
    p.restore();
}

// Paints at twice the logical size: the painter is scaled, so the layout still works with a width
// of 1080 while the image is 2160 wide.
QImage renderMushafCard(const QImage* photo, const MushafCardOptions& options, const MushafInks& inks,
                        const MushafCardSubject& subject) {
    const QSize logical = mushafCardSize(options.shape);
    QImage image(logical * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    paintMushafCard(photo, painter, options, inks, logical, subject);
    // The painter must let go of the image before it is handed to the caller.
    painter.end();
    return image;
}
