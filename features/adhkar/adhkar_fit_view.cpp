/*
 * Fits a dhikr's text to the space it is given and makes it scroll, zoom and hint at more text
 * when it cannot fit. Pieces become text documents through adhkarBlocks, which serves both
 * measuring and drawing, so a size found by resolveAdhkarLayout holds on screen. The view's
 * relayout turns pieces, widget size and zoom into content geometry, then updateChrome sets the
 * edge fades and the cue from the scroll bar. Touches reach handleTouch through an event filter
 * and change the bar or the zoom. The layout cache and the hint flag are process-wide statics
 * shared by the views.
 */
#include "features/adhkar/adhkar_fit_view.h"

#include "core/quran/quran_text_font.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointingDevice>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTouchEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Preference key under which noteScrolled stores that the reader has dragged the text, so later
// views show the cue without words.
constexpr const char* kHintKey = "adhkar_scroll_hint_seen";
constexpr FaGlyph kChevronDown = faSolid(0xF078);

// Sizes are logical pixels; the document layout takes points at 96 dpi.
QFont sized(const QString& family, const QStringList& fallbacks, double px, QFont::Weight weight) {
    QFont f(family);
    f.setFamilies(QStringList{family} + fallbacks);
    // 20 px becomes 15 pt. The floor of 1 keeps the size positive, which QFont requires.
    f.setPointSizeF(std::max(1.0, px * 0.75));
    f.setWeight(weight);
    return f;
}

// For Quran words quoted inside prose. The 1.12 factor is repeated in adhkarCardRuns and the two
// must stay equal for cards to match the reader.
QFont inlineQuranFont(double size) { return sized(AppFonts::quran, {AppFonts::book}, size * 1.12, QFont::Normal); }

// Makes an empty document holding one centred right-to-left block. The zero margin lets the text
// use the full width and keeps the measured height free of padding. The block format is set before
// any text, and append never starts a new block, so the line height holds for all that is added
// later.
std::shared_ptr<QTextDocument> newDocument(double width, double lineHeightPercent) {
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    QTextOption option;
    option.setAlignment(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setTextWidth(width);
    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLayoutDirection(Qt::RightToLeft);
    block.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    return doc;
}

void append(QTextDocument& doc, const QString& text, const QFont& font, const QColor& color) {
    QTextCursor cursor(&doc);
    // A new cursor stands at the start of the document, so without this move each run would land
    // in front of the earlier ones.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    // Line breaks inside a run stay line breaks, not new paragraphs.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    cursor.insertText(shown, format);
}

double heightOf(QTextDocument& doc) { return doc.documentLayout()->documentSize().height(); }

bool hasPassage(const QList<AdhkarPiece>& pieces) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const AdhkarPiece& p) { return std::holds_alternative<AdhkarQuranPiece>(p); });
}

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

// The hash and the list hold the same keys and must change together. A hit does not move its key,
// so eviction goes by age of insertion and not by last use.
struct LayoutCache {
    QHash<QString, AdhkarLayout> layouts;
    QStringList order;  // insertion order, oldest first
};

LayoutCache& cache() {
    static LayoutCache c;
    return c;
}

// Empty means the preference has not been read yet, which differs from a stored false. The first
// view built fills it in, and later views reuse the value without reading again.
std::optional<bool>& hintSeen() {
    static std::optional<bool> seen;
    return seen;
}

}  // namespace

QString AdhkarLayout::toString() const {
    return QStringLiteral("AdhkarLayout(%1, height %2%3)")
        .arg(oneDecimal(fontSize), oneDecimal(height), overflow ? QStringLiteral(", overflow") : QString());
}

// True when the window, or failing that the screen, is under 700 pixels high. The answer can
// change once the window is shown, which is why the view lays itself out again in showEvent.
bool adhkarReaderCompact(const QWidget* context) {
    // The room the reader has is its window's: a short window on a tall
    // screen sets the text as tight as a short screen does. A page not yet
    // in a shown window goes by its screen.
    if (const QWidget* window = context ? context->window() : nullptr; window && window->isVisible())
        return window->height() < 700;
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    return screen && screen->size().height() < 700;
}

QFont adhkarProseFont(double size) { return sized(AppFonts::book, {}, size, QFont::Medium); }

QFont adhkarMushafFont(double size) {
    return sized(QuranTextFont::family, {AppFonts::book}, size * 1.2, QFont::Normal);
}

// Builds the documents in drawing order: one for a prose piece, one or two for a Quran piece
// depending on its basmala. The gaps belong to the blocks, so stacking document heights and
// gapAfter values gives the full height. Colours have no effect on the measurements.
QList<AdhkarBlock> adhkarBlocks(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double size,
                                double width, const QColor& prose, const QColor& quran, const QColor& number) {
    // Splits an ayah from the Arabic-Indic number at its end. The first group is lazy so that the
    // number keeps all its digits: "text ١٢" gives "text " and "١٢", where a greedy group would
    // leave only "٢". White space after the number falls outside both groups and is dropped.
    static const QRegularExpression trailingNumber(QStringLiteral("^(.*?)([٠-٩]+)\\s*\\z"),
                                                   QRegularExpression::DotMatchesEverythingOption |
                                                       QRegularExpression::UseUnicodePropertiesOption);
    const double scaled = size * textScale;
    // Line heights in percent for the mushaf face, tighter on a compact reader. Prose uses 200 in
    // both cases.
    const double quranLine = compact ? 174 : 185;
    QList<AdhkarBlock> blocks;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (const auto* p = std::get_if<AdhkarProsePiece>(&pieces[i])) {
            auto doc = newDocument(width, 200);
            for (const AdhkarTextRun& run : p->runs)
                append(*doc, run.text, run.isQuran ? inlineQuranFont(scaled) : adhkarProseFont(scaled), prose);
            blocks << AdhkarBlock{doc, 0};
        } else {
            const auto& q = std::get<AdhkarQuranPiece>(pieces[i]);
            const QFont face = adhkarMushafFont(scaled);
            if (q.basmala) {
                auto line = newDocument(width, quranLine);
                append(*line, *q.basmala, face, quran);
                // A small gap ties the basmala to its passage: 3 pixels at a scaled size of 20,
                // against 15 between pieces.
                blocks << AdhkarBlock{line, scaled * 0.15};
            }
            auto ayahs = newDocument(width, quranLine);
            for (qsizetype a = 0; a < q.passage.ayahs.size(); ++a) {
                const QString ayah = adhkarAyahForMushafFace(q.passage.ayahs[a]);
                // The separator goes before each ayah but the first, so the centred text has no
                // stray space at its end.
                if (a > 0) append(*ayahs, QStringLiteral(" "), face, quran);
                const auto m = trailingNumber.match(ayah);
                if (m.hasMatch()) {
                    // The ayah and its number are separate runs only so that the number can take
                    // its own colour. Both use the same face.
                    append(*ayahs, m.captured(1), face, quran);
                    append(*ayahs, m.captured(2), face, number);
                } else {
                    append(*ayahs, ayah, face, quran);
                }
            }
            blocks << AdhkarBlock{ayahs, 0};
        }
        // Added to the gap already on the block, not assigned. The last piece gets none, which
        // keeps empty space out of the measured height and lets the text sit truly centred.
        if (i + 1 < pieces.size()) blocks.last().gapAfter += scaled * 0.75;
    }
    return blocks;
}

// Lays out the whole text anew on each call, so it is costly. The black colours are placeholders,
// since only the geometry counts here.
double measureAdhkar(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double size, double width) {
    double height = 0;
    for (const AdhkarBlock& b : adhkarBlocks(pieces, compact, textScale, size, width, Qt::black, Qt::black, Qt::black))
        height += heightOf(*b.document) + b.gapAfter;
    return height;
}

// Names one fitting problem, such as "c300.0x500.0|100.0|Ttext" for compact, 300 by 500, scale 1
// and one prose run. Sizes are rounded to a tenth, so nearly equal ones share an entry. A passage
// is represented by its id and whether it has a basmala, not by its words, so different ayahs must
// not share an id. Anything new that affects measuring must be added here, or stale layouts will
// be returned.
QString adhkarLayoutKey(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double height, double width) {
    QString key = (compact ? QStringLiteral("c") : QString()) + oneDecimal(width) + QLatin1Char('x') +
                  oneDecimal(height) + QLatin1Char('|') + oneDecimal(textScale * 100);
    for (const AdhkarPiece& piece : pieces) {
        key += QLatin1Char('|');
        if (const auto* p = std::get_if<AdhkarProsePiece>(&piece)) {
            for (const AdhkarTextRun& r : p->runs) key += (r.isQuran ? QLatin1Char('Q') : QLatin1Char('T')) + r.text;
        } else {
            const auto& q = std::get<AdhkarQuranPiece>(piece);
            key += QLatin1Char('#') + q.passage.id + (q.basmala ? QStringLiteral("b") : QString());
        }
    }
    return key;
}

// Finds the largest font size, within the allowed range, at which the text fills at most 94
// percent of the height. The answer is taken from the cache when the same problem was solved
// before. If even the smallest size is too tall, that size is returned with overflow set, and its
// height exceeds the limit.
AdhkarLayout resolveAdhkarLayout(const QList<AdhkarPiece>& pieces, bool compact, double textScale, double height,
                                 double width) {
    const QString key = adhkarLayoutKey(pieces, compact, textScale, height, width);
    LayoutCache& c = cache();
    if (const auto it = c.layouts.constFind(key); it != c.layouts.constEnd()) return *it;

    // A height of 500 leaves 470 for the text.
    const double limit = 0.94 * height;
    const auto measure = [&](double size) { return measureAdhkar(pieces, compact, textScale, size, width); };
    double size = kAdhkarMaxFont;
    bool overflow = false;
    if (measure(kAdhkarMaxFont) > limit) {
        if (measure(kAdhkarMinFont) > limit) {
            size = kAdhkarMinFont;
            overflow = true;
        } else {
            // The search keeps low at a size known to fit and high at one known not to, as the two
            // checks above established. Fourteen halvings narrow the range to 1/16384 of its
            // start. The result is low, never the middle, so it is certain to have passed the
            // measurement.
            double low = kAdhkarMinFont, high = kAdhkarMaxFont;
            for (int i = 0; i < 14; ++i) {
                const double mid = (low + high) / 2;
                if (measure(mid) > limit)
                    high = mid;
                else
                    low = mid;
            }
            size = low;
        }
    }
    const AdhkarLayout layout{size, measure(size), overflow};
    while (c.order.size() >= kAdhkarLayoutCacheSize) c.layouts.remove(c.order.takeFirst());
    // The key cannot already be in the order list, because a hit returned early. Evicting before
    // inserting keeps the new entry from being the one removed.
    c.layouts.insert(key, layout);
    c.order << key;
    return layout;
}

// Oldest insertion first, which is also the order of eviction.
QStringList adhkarLayoutCacheKeys() { return cache().order; }

void clearAdhkarLayoutCacheForTesting() {
    cache().layouts.clear();
    cache().order.clear();
}

// Gives each run the size factor the reader would use: 1.2 for Quran text when the dhikr holds a
// passage, as in adhkarMushafFont, and 1.12 when it is only quoted in prose. Prose runs name no
// family and leave the choice to the card.
QList<AdhkarCardRun> adhkarCardRuns(const QList<AdhkarPiece>& pieces) {
    const bool passage = hasPassage(pieces);
    QList<AdhkarCardRun> out;
    for (const AdhkarTextRun& run : adhkarMushafRuns(pieces)) {
        if (run.isQuran)
            out << AdhkarCardRun{run.text, AppFonts::quran, passage ? 1.2 : 1.12};
        else
            out << AdhkarCardRun{run.text, std::nullopt, 1.0};
    }
    return out;
}

// ----- drawing

class AdhkarContent : public QWidget {
public:
    explicit AdhkarContent(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    // Keeps the exact height for the fitting tests and rounds the widget up, so that a fraction of
    // a pixel never cuts off the last line.
    void setBlocks(QList<AdhkarBlock> blocks, double width) {
        m_blocks = std::move(blocks);
        m_height = 0;
        for (const AdhkarBlock& b : m_blocks) m_height += heightOf(*b.document) + b.gapAfter;
        resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(m_height)));
        update();
    }
    double contentHeight() const { return m_height; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Advances by the same sum that setBlocks used for the height. A change to the spacing in
        // one must be made in the other, or the text will be clipped or leave a gap.
        double y = 0;
        for (const AdhkarBlock& b : m_blocks) {
            p.save();
            p.translate(0, y);
            b.document->drawContents(&p);
            p.restore();
            y += heightOf(*b.document) + b.gapAfter;
        }
    }

private:
    QList<AdhkarBlock> m_blocks;
    double m_height = 0;
};

AdhkarMoreCue::AdhkarMoreCue(QWidget* parent) : QWidget(parent), m_resize(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QCoreApplication::translate("AdhkarFitView", "اسحب للمزيد"));
    m_resize->setDuration(200);
    m_resize->setEasingCurve(QEasingCurve::InOutCubic);
    // Grows or shrinks the pill around m_centre, so it widens to both sides instead of sliding
    // from its left edge.
    connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const int w = v.toInt();
        setGeometry(qRound(m_centre - w / 2.0), y(), w, sizeHint().height());
        update();
    });
}

bool AdhkarMoreCue::isResizing() const { return m_resize->state() == QAbstractAnimation::Running; }

// The flag changes first because sizeHint depends on it. A hidden cue takes its new size at once.
// A visible one animates from its present width, so a change in the middle of a run continues from
// where it stands without a jump.
void AdhkarMoreCue::setShowLabel(bool show) {
    if (show == m_showLabel) return;
    m_showLabel = show;
    updateGeometry();
    if (!isVisible()) {
        resize(sizeHint());
    } else {
        m_resize->stop();
        m_centre = x() + width() / 2.0;
        m_resize->setStartValue(width());
        m_resize->setEndValue(sizeHint().width());
        m_resize->start();
    }
    update();
}

// The width is the chevron's 12 plus 12 of padding at each side, and the words with a gap of 6
// when shown. Without words that is 36 by 26; words 70 wide make it 112. The font must match the
// one in paintEvent.
QSize AdhkarMoreCue::sizeHint() const {
    QFont f(AppFonts::interface);
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    const int label =
        m_showLabel ? QFontMetrics(f).horizontalAdvance(QCoreApplication::translate("AdhkarFitView", "اسحب للمزيد")) + 6
                    : 0;
    return {label + 12 + 24, 26};
}

void AdhkarMoreCue::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.onSurface;
    fill.setAlphaF(theme.dark ? 0.14 : 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the smooth edge of the pill inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor ink = theme.onSurface;
    ink.setAlphaF(0.75);
    // Right to left: the words first, then the chevron at the end side.
    const QRectF chevron(12, (height() - 12) / 2.0, 12, 12);
    FaIcon::paint(p, chevron, kChevronDown, 12, ink);
    if (m_showLabel) {
        QFont f(AppFonts::interface);
        f.setPixelSize(12);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(ink);
        // The text starts 6 past the chevron and ends 12 before the right edge. In a pill 112 wide
        // it runs from 30 to 100, exactly the 70 that sizeHint measured.
        p.drawText(QRectF(chevron.right() + 6, 0, width() - chevron.right() - 18, height()),
                   Qt::AlignVCenter | Qt::AlignRight, QCoreApplication::translate("AdhkarFitView", "اسحب للمزيد"));
    }
}

// The soft edges of a scrolling card, painted over the text in the card's
// own colour.
class AdhkarFade : public QWidget {
public:
    explicit AdhkarFade(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Called on each scroll step through updateChrome, so it repaints only when something changed.
    void set(bool top, bool bottom, double length) {
        if (top == m_top && bottom == m_bottom && length == m_length) return;
        m_top = top;
        m_bottom = bottom;
        m_length = length;
        update();
    }
    bool fadesTop() const { return m_top; }
    bool fadesBottom() const { return m_bottom; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_top && !m_bottom) return;
        QPainter p(this);
        // The fade hides text by painting the card's colour over it, so this palette's Window
        // colour has to be the colour of the card behind.
        const QColor card = palette().color(QPalette::Window);
        QColor clear = card;
        clear.setAlpha(0);
        if (m_top) {
            const double h = m_length * 0.5;
            QLinearGradient g(0, 0, 0, h);
            g.setColorAt(0, card);
            g.setColorAt(1, clear);
            p.fillRect(QRectF(0, 0, width(), h), g);
        }
        if (m_bottom) {
            QLinearGradient g(0, height() - m_length, 0, height());
            g.setColorAt(0, clear);
            g.setColorAt(1, card);
            p.fillRect(QRectF(0, height() - m_length, width(), m_length), g);
        }
    }

private:
    bool m_top = false;
    bool m_bottom = false;
    double m_length = 0;
};

// ----- the view

AdhkarFitView::AdhkarFitView(QList<AdhkarPiece> pieces, double maxSidePadding, double maxTextWidth, QWidget* parent)
    : QWidget(parent), m_pieces(std::move(pieces)), m_maxSidePadding(maxSidePadding), m_maxTextWidth(maxTextWidth),
      m_zoom(AdhkarReaderZoom::notifier().value()) {
    setLayoutDirection(Qt::RightToLeft);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    useThinScrollBars(m_scroll);
    // The holder's size is set by relayout, which needs it taller than the viewport when scrolling
    // and equal to it when centring short text.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    // Touch events are delivered only to widgets that ask for them. The filter on the next line
    // then passes them to handleTouch.
    m_scroll->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_scroll->viewport()->installEventFilter(this);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    m_content = new AdhkarContent(holder);
    // The scroll area takes ownership of the holder here, and the content goes with it as the
    // holder's child.
    m_scroll->setWidget(holder);
    m_fade = new AdhkarFade(this);

    m_cue = new AdhkarMoreCue(this);
    auto* cueOpacity = new QGraphicsOpacityEffect(m_cue);
    // Starting at zero lets the cue fade in the first time updateChrome finds text below.
    cueOpacity->setOpacity(0);
    m_cue->setGraphicsEffect(cueOpacity);
    m_cue->hide();

    // Connected only after the fade and the cue exist, because updateChrome uses both without
    // checking them.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { updateChrome(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { updateChrome(); });
    // Follows zoom changes made elsewhere. The threshold also drops the echo of this view's own
    // pinch, since handleTouch publishes the value m_zoom already has.
    m_zoomSubscription = AdhkarReaderZoom::notifier().subscribe([this](double zoom) {
        if (std::abs(zoom - m_zoom) >= 0.005) setZoom(zoom, true);
    });
    // A preference that is missing or cannot be read counts as not seen, so the cue shows its
    // words.
    if (!hintSeen()) {
        try {
            hintSeen() = prefs::readBool(Preferences::instance(), QString::fromLatin1(kHintKey)).value_or(false);
        } catch (const std::exception&) {
            hintSeen() = false;
        }
    }
    resize(320, 400);
}

AdhkarFitView::~AdhkarFitView() = default;

// Also false before any view has loaded the preference.
bool AdhkarFitView::scrollHintSeen() { return hintSeen().value_or(false); }

void AdhkarFitView::resetScrollHintForTesting() { hintSeen().reset(); }

void AdhkarFitView::setPieces(QList<AdhkarPiece> pieces) {
    m_pieces = std::move(pieces);
    relayout();
}

void AdhkarFitView::setTextScale(double scale) {
    m_textScale = scale;
    relayout();
}

void AdhkarFitView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Visibility decides whether the window or the screen is used for the compact test, so a layout
// made before showing may no longer apply.
void AdhkarFitView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

void AdhkarFitView::paintEvent(QPaintEvent*) {}

// Recomputes everything that depends on the pieces, size, text scale or zoom, and is the one place
// that sets the scroll mode. It may run before the widget has a real size, hence the fallback of
// 320 by 400.
void AdhkarFitView::relayout() {
    const double w = width() > 0 ? width() : 320;
    const double h = height() > 0 ? height() : 400;
    // Each side gets at most a sixth of the width. With a width of 360 and a maximum of 40, the
    // padding is 40 and the text gets 280, unless m_maxTextWidth is smaller.
    m_padding = std::min(w / 6, m_maxSidePadding);
    m_textWidth = std::min(w - 2 * m_padding, m_maxTextWidth);
    const bool compact = adhkarReaderCompact(this);
    m_layout = resolveAdhkarLayout(m_pieces, compact, m_textScale, std::max(h, 80.0), m_textWidth);
    // Zoom is applied after fitting, so the cached layout stays the same at all zoom levels. The
    // cap limits very large zooms.
    m_drawnSize = std::min(m_layout.fontSize * m_zoom, kAdhkarMaxDrawnFont);

    const AppTheme& theme = AppTheme::of(this);
    QColor prose = theme.onSurface;
    // Prose steps back only where a passage stands beside it. Alone, it keeps the full text
    // colour.
    if (hasPassage(m_pieces)) prose.setAlphaF(0.62);
    m_content->setBlocks(adhkarBlocks(m_pieces, compact, m_textScale, m_drawnSize, m_textWidth, prose, theme.onSurface,
                                      QColor::fromRgba(AppColors::kAccentGold)),
                         m_textWidth);
    // Assistive technology reads the dhikr's own wording, not the drawn
    // ayahs with their number marks.
    QStringList spoken;
    for (const AdhkarPiece& piece : m_pieces) {
        if (const auto* p = std::get_if<AdhkarProsePiece>(&piece))
            spoken << p->text();
        else
            spoken << std::get<AdhkarQuranPiece>(piece).sourceText;
    }
    m_content->setAccessibleName(spoken.join(QLatin1Char('\n')));
    // At zoom 1 the fitted height is the drawn one.
    const double drawn = m_zoom == 1.0 ? m_layout.height : m_content->contentHeight();
    // The half pixel absorbs rounding, so text fitted right up to the limit does not start to
    // scroll. At a height of 400 the threshold is 376.5.
    m_scrollMode = m_layout.overflow || drawn > 0.94 * h + 0.5;
    // Scrolling gives up a strip of 32 pixels at the bottom, where the cue stands clear of the
    // text.
    m_reserve = m_scrollMode ? 32 : 0;

    const int viewportHeight = static_cast<int>(h) - m_reserve;
    m_scroll->setGeometry(0, 0, static_cast<int>(w), viewportHeight);
    const int holderWidth = static_cast<int>(w);
    const int contentHeight = static_cast<int>(std::ceil(m_content->contentHeight()));
    // Scrolling text gets 10 spare pixels after its last line. With a height of 400 and content of
    // 500, the viewport is 368, the holder 510 and the bar's maximum 142. Text that fits gets a
    // holder at least as high as the viewport, which the centring below relies on.
    const int holderHeight = m_scrollMode ? contentHeight + 10 : std::max(viewportHeight, contentHeight);
    m_scroll->widget()->resize(holderWidth, holderHeight);
    // Text that fits stands in the middle; text that scrolls starts at the top.
    m_content->move(static_cast<int>((holderWidth - m_textWidth) / 2),
                    m_scrollMode ? 0 : std::max(0, (holderHeight - contentHeight) / 2));
    m_scroll->setVerticalScrollBarPolicy(m_scrollMode ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Needed even though the bar's signals are connected, because they stay silent when neither
    // its range nor its value changed while the view itself did.
    updateChrome();
}

QWidget* AdhkarFitView::textWidget() const { return m_content; }

// Offsets of up to 4 pixels count as being at the edge, so tiny movements do not switch the fade
// on. The bottom edge uses the same tolerance.
bool AdhkarFitView::fadesTop() const { return m_scroll->verticalScrollBar()->value() > 4; }

bool AdhkarFitView::fadesBottom() const {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    return bar->maximum() - bar->value() > 4;
}

// Brings the fades and the cue in line with the bar's current state. It runs on each scroll step
// and after each layout, so it must stay cheap and must not change the bar.
void AdhkarFitView::updateChrome() {
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    const double v = m_scroll->viewport()->height();
    const double extent = v + bar->maximum();
    const bool moreBelow = fadesBottom();
    const bool top = fadesTop();
    m_cue->setProperty("moreBelow", moreBelow);
    // The edges fade into the card: the top over half the fade length once
    // the text has moved, the bottom over the whole length while text
    // remains below.
    auto* fade = static_cast<AdhkarFade*>(m_fade);
    fade->setGeometry(m_scroll->geometry());
    // The bottom fade is 56 pixels on a viewport higher than 168 and a quarter of the height on a
    // smaller one, such as 30 for 120, so it never covers most of the text.
    fade->set(top, moreBelow, v > 168 ? 56 : v / 4);
    fade->raise();

    // Depends on whether the text can scroll at all, not on the position. At the bottom the cue
    // therefore stays in place and only its opacity drops to zero.
    const bool cueShown = extent > v + 4;
    m_cue->setShowLabel(!scrollHintSeen());
    // Setting the size during a width animation would make the pill jump to its end width.
    if (!m_cue->isResizing()) m_cue->resize(m_cue->sizeHint());
    // Centres the cue in the bottom strip. With a height of 400, a reserve of 32 and a cue 26
    // high, its top is at 371.
    const int strip = std::max(m_reserve, 28);
    m_cue->move((width() - m_cue->width()) / 2, height() - strip + (strip - m_cue->height()) / 2);
    m_cue->setVisible(cueShown);
    auto* cueOpacity = static_cast<QGraphicsOpacityEffect*>(m_cue->graphicsEffect());
    const double target = moreBelow ? 1.0 : 0.0;
    // qFuzzyCompare is unreliable when a value is zero, so both sides are shifted by 1.
    if (cueShown && !qFuzzyCompare(cueOpacity->opacity() + 1, target + 1)) {
        // No start value is set, so the animation begins at the present opacity and a reversal in
        // the middle of a fade stays smooth.
        auto* animation = new QPropertyAnimation(cueOpacity, "opacity", m_cue);
        animation->setDuration(220);
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_cue->raise();
}

// Runs once a touch drag has really moved the text. The flag is set before saving, so the words
// disappear for this run even if the write fails.
void AdhkarFitView::noteScrolled() {
    if (hintSeen() == true) return;
    hintSeen() = true;
    try {
        Preferences::instance().setBool(QString::fromLatin1(kHintKey), true);
    } catch (const std::exception&) {
        // the cue keeps its words next launch; nothing else depends on it
    }
    updateChrome();
}

void AdhkarFitView::setZoom(double zoom, bool keepFraction) {
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Read before relayout, which changes the bar's range. A value of 50 out of 200 gives 0.25,
    // and if the new maximum is 400 the bar goes to 100, keeping about the same passage in view.
    const double fraction = bar->maximum() > 0 ? static_cast<double>(bar->value()) / bar->maximum() : 0.0;
    m_zoom = zoom;
    relayout();
    if (keepFraction) bar->setValue(static_cast<int>(std::lround(fraction * bar->maximum())));
}

bool AdhkarFitView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport()) {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return handleTouch(event);
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// One finger drags the text and two pinch the zoom. m_touches holds the fingers now down, in order
// of arrival, and the pinch uses the first two. Returning false leaves the event to the viewport's
// normal handling.
bool AdhkarFitView::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    // Only fingers and pens pinch or drag; a mouse or a touchpad never does.
    const auto type = touch->device() ? touch->device()->type() : QInputDevice::DeviceType::Unknown;
    if (type != QInputDevice::DeviceType::TouchScreen && type != QInputDevice::DeviceType::Stylus) return false;
    // Valid only with at least two touches in the list; the callers check that first.
    const auto distance = [this] {
        const QPointF d = m_touches[0].second - m_touches[1].second;
        return std::hypot(d.x(), d.y());
    };
    const auto indexOf = [this](int id) {
        for (qsizetype i = 0; i < m_touches.size(); ++i)
            if (m_touches[i].first == id) return i;
        return qsizetype(-1);
    };
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bool released = false;
    for (const QEventPoint& point : touch->points()) {
        const qsizetype at = indexOf(point.id());
        switch (point.state()) {
        case QEventPoint::Pressed:
            if (at < 0) m_touches.append({point.id(), point.position()});
            // A second finger turns the gesture into a pinch and ends the drag. Distance and zoom
            // are stored so that later moves scale from the start of the pinch and rounding errors
            // do not add up. A third finger changes neither.
            if (m_touches.size() == 2) {
                m_pinchStartDistance = distance();
                m_pinchStartZoom = m_zoom;
                m_dragStart.reset();
            } else if (m_touches.size() == 1) {
                m_dragStart = point.position();
                m_dragStartOffset = bar->value();
            }
            break;
        case QEventPoint::Updated:
        case QEventPoint::Stationary:
            if (at >= 0) m_touches[at].second = point.position();
            break;
        case QEventPoint::Released:
            if (at >= 0) {
                m_touches.removeAt(at);
                released = true;
            }
            break;
        default:
            break;
        }
    }
    // A cancelled gesture may report no releases, so the list is emptied here. Treating it as a
    // release lets the code below finish a running pinch.
    if (event->type() == QEvent::TouchCancel) {
        released = !m_touches.isEmpty();
        m_touches.clear();
    }

    // Fingers moving from 100 to 150 pixels apart take a zoom of 1.0 to 1.5, within the allowed
    // range. Changes under 0.01 are skipped because each one costs a full layout.
    if (m_pinchStartDistance && *m_pinchStartDistance > 0 && m_touches.size() >= 2) {
        const double next = std::clamp(m_pinchStartZoom * distance() / *m_pinchStartDistance, AdhkarReaderZoom::kMin,
                                       AdhkarReaderZoom::kMax);
        if (std::abs(next - m_zoom) >= 0.01) setZoom(next, true);
    } else if (!m_pinchStartDistance && m_dragStart && m_touches.size() == 1) {
        // The text follows the finger: moving up by 30 makes this -30 and raises the bar's value
        // by 30.
        const double moved = m_touches[0].second.y() - m_dragStart->y();
        bar->setValue(m_dragStartOffset - static_cast<int>(std::lround(moved)));
        // Tests how far the bar moved, not the finger, so pulling against the end of the text does
        // not count as having scrolled.
        if (std::abs(bar->value() - m_dragStartOffset) > 24) noteScrolled();
    }
    // The pinch ends when fewer than two fingers remain, and only then is the zoom shared through
    // AdhkarReaderZoom. Clearing the drag start keeps a finger still resting on the text from
    // scrolling it with a jump; dragging needs a new touch.
    if (released && m_touches.size() < 2 && m_pinchStartDistance) {
        m_pinchStartDistance.reset();
        m_dragStart.reset();
        AdhkarReaderZoom::set(m_zoom);
        relayout();
    }
    if (m_touches.isEmpty()) m_dragStart.reset();
    // An accepted touch begin is what makes Qt send the updates and the end of the same gesture
    // here.
    event->accept();
    return true;
}
