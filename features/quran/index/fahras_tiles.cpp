/*
 * Paints the tiles of the index as custom buttons. FahrasTile draws the frame and handles focus,
 * keys and the current mark, then hands its painter to paintContent(), where SurahTile and
 * IndexTile add the number star and their texts. The surah name is a child widget that
 * placeGlyph() positions, and the height of its line is kept for the text painted below it. An
 * index subtitle is either plain text or a row of spans, which laidSpans() measures and fits to
 * the room and paintSpans() draws. Colours are chosen while painting, so a tile follows a change
 * of theme.
 */
#include "features/quran/index/fahras_tiles.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "data/quran/fahras_tab_labels.h"
#include "core/services/registry.h"
#include "platform/base/observable.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

// Tiles are sized in fractional logical pixels.
QFont tileFont(qreal size, int weight) {
    QFont font(AppFonts::interface);
    setLogicalPixelSize(font, size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// The current tile gets a faint gold tint in place of the white fill. The white is nearly
// transparent on dark (14 of 255) and nearly opaque on light (235 of 255).
QColor tileFill(bool dark, bool current) {
    if (current) {
        QColor tint = AppColors::gold();
        tint.setAlphaF(dark ? 0.16 : 0.14);
        return tint;
    }
    return dark ? QColor(0xFF, 0xFF, 0xFF, 14) : QColor(0xFF, 0xFF, 0xFF, 235);
}

QString ayahWord() { return QCoreApplication::translate("FahrasTiles", "آية"); }

}  // namespace

// Lets QTextLayout break the title once at the given width, then elides what is left into a second
// line. The result has one or two entries, never none, which paintContent() relies on when it
// reads the front. The font has to be the one used for drawing, or the break falls in the wrong
// place.
QStringList IndexTile::titleLines(const QString& title, const QFont& font, double width) {
    QTextLayout layout(title, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    // An empty title has no line to lay out and comes back as it is.
    if (!first.isValid()) {
        layout.endLayout();
        return {title};
    }
    // The width decides how much text the line takes, so it has to be set before textLength() is
    // read.
    first.setLineWidth(width);
    const int cut = first.textStart() + first.textLength();
    layout.endLayout();
    if (cut >= title.size()) return {title};
    const QString rest = title.mid(cut).trimmed();
    // Only blanks were left over, so the title still counts as one line.
    if (rest.isEmpty()) return {title.left(cut).trimmed()};
    return {title.left(cut).trimmed(), QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width)};
}

FahrasTile::FahrasTile(int number, QWidget* parent) : QAbstractButton(parent), m_number(number) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::RightToLeft);
}

void FahrasTile::setCurrent(bool current) {
    // Returning early for the same value saves a repaint when the whole list is updated for a new
    // position.
    if (current == m_current) return;
    m_current = current;
    update();
}

QColor FahrasTile::inkColour(bool dark) const { return dark ? QColor(0xF3, 0xEE, 0xE4) : QColor(0x2B, 0x21, 0x18); }

// The star is a polygon of 16 points, 22.5 degrees apart from the top, that alternate between an
// outer radius and one of 0.8 times its length, which gives eight tips. In a box of 44 the radii
// are 21 and 16.8; the 1 taken off leaves room for the outline. The painter state is saved and
// restored, so callers keep their pen, brush and font.
void FahrasTile::paintNumberStar(QPainter& p, const QRectF& box, int number, bool current, bool dark) {
    const QPointF c = box.center();
    const double big = std::min(box.width(), box.height()) / 2 - 1;
    const double small = 0.8 * big;
    QPolygonF star;
    for (int k = 0; k < 16; ++k) {
        const double angle = k * M_PI / 8 - M_PI / 2;
        const double r = k % 2 == 0 ? big : small;
        star << QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
    }
    QColor outline = AppColors::gold();
    outline.setAlphaF(0.85);
    QColor fill = AppColors::gold();
    // The current tile's star stays solid gold, which is why its digits are dark in both themes.
    if (!current) fill.setAlphaF(0.08);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(star);
    const QString digits = formatNumerals(QString::number(number));
    // The length is taken from the plain number, not from the formatted digits. Three digits, such
    // as 114, get the smaller size to stay inside the star.
    p.setFont(tileFont(QString::number(number).size() >= 3 ? 12 : 13.5, 700));
    p.setPen(current ? QColor(0x1E, 0x17, 0x0E) : (dark ? AppColors::gold() : QColor(0x8A, 0x68, 0x2A)));
    p.drawText(box, Qt::AlignCenter, digits);
    p.restore();
}

void FahrasTile::paintEvent(QPaintEvent*) {
    // The exchange empties the member before the call, so the callback runs once even if it causes
    // another paint. It runs before the painter is opened on this widget.
    if (m_onFirstShown) std::exchange(m_onFirstShown, nullptr)();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    // The half pixel inset puts the centre of a 1 pixel border on the pixel grid and keeps the
    // stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(tileFill(dark, m_current));
    QColor border = m_current ? AppColors::gold() : (dark ? QColor(0xFF, 0xFF, 0xFF, 20) : QColor(0, 0, 0, 16));
    // Focus is decided last, so a tile that is both current and focused shows the focus colour on
    // its border and the gold only in its fill.
    if (hasFocus()) border = AppColors::accentMark(this);
    p.setPen(QPen(border, m_current || hasFocus() ? 1.4 : 1));
    p.drawRoundedRect(box, 14, 14);
    paintContent(p, dark);
}

void FahrasTile::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are added to the keys the base class handles. click() goes through the
    // usual button signals, and returning here leaves the event accepted, so it does not travel on
    // to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The glyph is a child of the tile, which owns it. It starts in the light ink and is recoloured on
// painting and on palette changes.
SurahTile::SurahTile(int number, const QString& name, int ayahCount, bool makki, QWidget* parent)
    : FahrasTile(number, parent), m_name(name), m_ayahCount(ayahCount), m_makki(makki),
      m_glyph(new SurahNameGlyph(number, name, 23, inkColour(false), 1.6, this)) {
    const QString kind = makki ? QCoreApplication::translate("FahrasTiles", "مكية")
                               : QCoreApplication::translate("FahrasTiles", "مدنية");
    setAccessibleName(QCoreApplication::translate("FahrasTiles", "سورة %1، %2، %3 آية")
                          .arg(name, kind, formatNumerals(QString::number(ayahCount))));
}

// The height equals surahTileExtent() at text scale 1.
QSize SurahTile::sizeHint() const { return QSize(320, 77); }

void SurahTile::placeGlyph() {
    // Measured from the right edge: margin 16, star 44, gap 12. On the left, 70 clears the ayah
    // count, whose box ends at 12 + 52 = 64. A tile 320 wide leaves the name 320 - 72 - 70 = 178,
    // and a very narrow one gives 0 rather than a negative width.
    const int start = 16 + 44 + 12;
    const int end = 70;
    const QSize hint = m_glyph->sizeHint();
    const int w = std::max(0, std::min(hint.width(), width() - start - end));
    // The name keeps its line; the box reaches down to the tails of its
    // last letter, which the line alone would cut off.
    const QMarginsF over = m_glyph->inkOverflow();
    // The box starts higher by the top overflow and grows by both, so the name itself stays 8
    // below the tile's top edge.
    m_glyph->setGeometry(width() - start - w, 8 - int(over.top()), w, hint.height() + int(over.top() + over.bottom()));
    // Kept without the overflow, because paintContent() sets the place of revelation directly
    // under the line, not under the enlarged box.
    m_nameLine = hint.height();
}

void SurahTile::resizeEvent(QResizeEvent* e) {
    FahrasTile::resizeEvent(e);
    placeGlyph();
}

void SurahTile::changeEvent(QEvent* e) {
    FahrasTile::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        m_glyph->setColour(inkColour(AppColors::isDark(this)));
}

void SurahTile::paintContent(QPainter& p, bool dark) {
    // The glyph paints itself, so it has to be told the ink of the present theme here.
    m_glyph->setColour(inkColour(dark));
    const QRectF star(width() - 16 - 44, (height() - 44) / 2.0, 44, 44);
    paintNumberStar(p, star, number(), current(), dark);
    const double right = width() - 16 - 44 - 12;
    p.setFont(tileFont(12.5, 500));
    p.setPen(AppColors::mutedTextFor(dark));
    const QRectF kindBox(70, 8 + m_nameLine, right - 70, 20);
    // The tile is laid out right to left, where Qt swaps left and right alignment; AlignAbsolute
    // keeps AlignRight on the right side.
    p.drawText(kindBox, Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute,
               m_makki ? QCoreApplication::translate("FahrasTiles", "مكية")
                       : QCoreApplication::translate("FahrasTiles", "مدنية"));
    // The count ends at 2 below the middle (-22 + 24), exactly where the box of the word under it
    // starts.
    const QRectF countBox(12, height() / 2.0 - 22, 52, 24);
    p.setFont(tileFont(16, 800));
    p.setPen(current() ? AppColors::gold() : inkColour(dark));
    p.drawText(countBox, Qt::AlignCenter, formatNumerals(QString::number(m_ayahCount)));
    p.setFont(tileFont(11, 500));
    p.setPen(AppColors::mutedTextFor(dark));
    p.drawText(QRectF(12, height() / 2.0 + 2, 52, 18), Qt::AlignCenter, ayahWord());
}

IndexTile::IndexTile(int number, const QString& title, const QString& subtitle, bool quranTitle, QWidget* parent)
    : FahrasTile(number, parent), m_title(title), m_subtitle(subtitle), m_quranTitle(quranTitle) {
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

void IndexTile::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    setAccessibleName(title);
    update();
}

void IndexTile::setSubtitle(const QString& subtitle) {
    if (subtitle == m_subtitle) return;
    m_subtitle = subtitle;
    setAccessibleDescription(subtitle);
    update();
}

QSize IndexTile::sizeHint() const { return QSize(320, 84); }

// Once spans are set they are drawn in place of the plain subtitle, but the accessible description
// stays the one from setSubtitle(). The subscription is made once and kept in m_labelsRevision; if
// the labels are not registered yet, the next call tries again. The notice only asks for a
// repaint, since the widths are measured anew while painting.
void IndexTile::setSubtitleSpans(QList<FahrasSubtitleSpan> spans, const QString& suffix) {
    m_spans = std::move(spans);
    m_suffix = suffix;
    // The names appear in the print's lettering once its labels load.
    if (!m_labelsRevision)
        if (auto* labels = Registry::instance().tryFind<MushafPrintLabels>())
            m_labelsRevision =
                std::make_shared<Subscription>(labels->revision.subscribe([this](const int&) { update(); }));
    update();
}

// Changes the tail without touching the spans, for text such as a page number that arrives later.
// It is not drawn while the tile has no spans.
void IndexTile::setSubtitleSuffix(const QString& suffix) {
    if (suffix == m_suffix) return;
    m_suffix = suffix;
    update();
}

// One measured piece of the subtitle in one of three forms: a label path, a glyph in the names
// face, or text in the tile font. Labels are sized by labelScale, the other two by fontSize times
// fit.
struct IndexTile::LaidSpan {
    qreal width = 0;
    QString text;         // drawn as text when there is no label
    PrintLabelRef label;  // else the print's lettering
    qreal labelScale = 0;
    bool namesFont = false;  // a juz glyph in the names face
    qreal fontSize = 12.5;   // of text, before the fit
    qreal fit = 1;           // the line's scale-down to its room
};

// Measures each span in its best available form, adds the suffix as a last piece, and shrinks the
// whole row if it is wider than room. With a total of 250 and a room of 200, the fit is 0.8 for
// each piece, so their proportions hold.
QList<IndexTile::LaidSpan> IndexTile::laidSpans(qreal room) const {
    QList<LaidSpan> out;
    if (m_spans.isEmpty()) return out;
    const MushafPrintLabels* labels = Registry::instance().tryFind<MushafPrintLabels>();
    // Looked up once, on the first layout that has spans. A names font registered after that is
    // not noticed.
    static const bool namesFont = QFontDatabase::families().contains(SuraNameFont::kNamesFamily);
    const QFont text = tileFont(12.5, 500);
    qreal total = 0;
    const auto textSpan = [&](const QString& t) {
        LaidSpan laid;
        laid.text = t;
        laid.width = QFontMetricsF(text).horizontalAdvance(t);
        return laid;
    };
    using K = FahrasSubtitleSpan::Kind;
    for (const FahrasSubtitleSpan& span : m_spans) {
        // Each span starts as plain text and is upgraded below. A missing label, an absent font or
        // a number of 0 therefore leaves readable text.
        LaidSpan laid = textSpan(span.text);
        if ((span.kind == K::surah || span.kind == K::hizb) && labels && span.number > 0) {
            if (PrintLabelRef label = span.kind == K::surah ? labels->surah(span.number) : labels->hizb(span.number)) {
                laid.label = label;
                // The print draws hizb numbers a quarter larger than names.
                laid.labelScale = SuraNameFont::scaleFor(1.0, span.size) * (span.kind == K::hizb ? 1.25 : 1.0);
                laid.width = label->bounds().width() * laid.labelScale;
            }
        } else if (span.kind == K::juz && namesFont && span.number > 0) {
            QFont face(SuraNameFont::kNamesFamily);
            laid.fontSize = span.size * 1.4;
            setLogicalPixelSize(face, laid.fontSize);
            laid.text = SuraNameFont::juzGlyph(span.number);
            laid.namesFont = true;
            laid.width = QFontMetricsF(face).horizontalAdvance(laid.text);
        }
        total += laid.width;
        out.push_back(laid);
    }
    if (!m_suffix.isEmpty()) {
        out.push_back(textSpan(m_suffix));
        total += out.last().width;
    }
    // Scaled down together, never up, to keep to one line.
    if (total > room && total > 0) {
        const qreal fit = room / total;
        // The width places the piece, while labelScale and fit size what is drawn in it, so the
        // three have to shrink together.
        for (LaidSpan& laid : out) {
            laid.width *= fit;
            laid.labelScale *= fit;
            laid.fit = fit;
        }
    }
    return out;
}

// The widths after the fit, in reading order, with the suffix last if there is one.
QList<qreal> IndexTile::spanWidths(qreal room) const {
    QList<qreal> widths;
    for (const LaidSpan& laid : laidSpans(room)) widths << laid.width;
    return widths;
}

void IndexTile::paintSpans(QPainter& p, const QRectF& line, bool dark) const {
    const QColor ink = AppColors::mutedTextFor(dark);
    // Right to left from the tile's reading edge.
    qreal x = line.right();
    for (const LaidSpan& laid : laidSpans(line.width())) {
        // x is the right edge of the next piece, so each box extends to the left of it and the
        // first span ends up rightmost.
        const QRectF box(x - laid.width, line.top(), laid.width, line.height());
        x -= laid.width;
        if (laid.label) {
            const QRectF b = laid.label->bounds();
            p.save();
            // The path's bounds need not start at its origin. The shift happens before the
            // scaling, so the offsets are multiplied by the scale: bounds starting at 10 with a
            // scale of 0.5 move the origin 5 to the left of the box.
            p.translate(box.left() - b.left() * laid.labelScale,
                        box.center().y() - (b.top() + b.height() / 2) * laid.labelScale);
            p.scale(laid.labelScale, laid.labelScale);
            p.fillPath(laid.label->path(), ink);
            p.restore();
            continue;
        }
        QFont font = laid.namesFont ? QFont(SuraNameFont::kNamesFamily) : tileFont(12.5, 500);
        // A text of 12.5 with a fit of 0.8 is drawn at 10.
        setLogicalPixelSize(font, laid.fontSize * laid.fit);
        p.setFont(font);
        p.setPen(ink);
        QTextOption option(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
        option.setTextDirection(Qt::RightToLeft);
        // The box is only as wide as the measured text, so the slightest rounding would wrap it if
        // wrapping were on.
        option.setWrapMode(QTextOption::NoWrap);
        p.drawText(box, laid.text, option);
    }
}

void IndexTile::paintContent(QPainter& p, bool dark) {
    const QRectF star(width() - 14 - 42, (height() - 42) / 2.0, 42, 42);
    paintNumberStar(p, star, number(), current(), dark);
    const double right = width() - 14 - 42 - 12;
    // In a tile of 320 by 84 the text runs from 14 to 252 and is 68 high, of which the title takes
    // 58 percent, about 39.
    const QRectF text(14, 8, right - 14, height() - 16);
    QFont titleFont;
    // A vocalised title is Quran text and is set in the Quran face.
    if (m_quranTitle || FahrasText::hasTashkeel(m_title)) {
        titleFont = AppTextStyles::quranText(17, 700, 1.24).font();
    } else {
        titleFont = tileFont(17, 800);
    }
    p.setFont(titleFont);
    p.setPen(inkColour(dark));
    QTextOption option(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    const QStringList lines = titleLines(m_title, titleFont, text.width());
    const QRectF titleBox(text.left(), text.top(), text.width(), text.height() * 0.58);
    if (lines.size() == 1) {
        p.drawText(titleBox, lines.front(), option);
    } else {
        // Two lines share the title's room, the second cut where it runs out.
        const double line = titleBox.height() / 2;
        // The first line begins 0.15 of a line above the title box and the second 0.85 below its
        // top, so they stay one line apart and both move up, away from the subtitle.
        p.drawText(QRectF(titleBox.left(), titleBox.top() - line * 0.15, titleBox.width(), line), lines.at(0), option);
        p.drawText(QRectF(titleBox.left(), titleBox.top() + line * 0.85, titleBox.width(), line), lines.at(1), option);
    }
    const QRectF subtitleLine(text.left(), titleBox.bottom(), text.width(), text.height() - titleBox.height());
    // Spans shrink to fit the line, while a plain subtitle keeps its size and is elided.
    if (!m_spans.isEmpty()) {
        paintSpans(p, subtitleLine, dark);
        return;
    }
    const QFont subFont = tileFont(12.5, 500);
    p.setFont(subFont);
    p.setPen(AppColors::mutedTextFor(dark));
    const QString subtitle = QFontMetricsF(subFont).elidedText(m_subtitle, Qt::ElideRight, text.width());
    p.drawText(QRectF(text.left(), titleBox.bottom(), text.width(), text.height() - titleBox.height()), subtitle,
               option);
}
