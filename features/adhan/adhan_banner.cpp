/*
 * Paints the adhan banner by hand and keeps the one shown in the root window's overlay.
 * geometryFor() measures the fonts and stores the card's and pill's sizes; the rectangles, the
 * slide, the hit tests and the painting read them, so it has to run first. A press and release on
 * the card run the stop action, which for a banner made by AdhanForegroundBanner::show() also
 * removes it. That class keeps the overlay entry in one static slot, used by show(), dismiss() and
 * current().
 */
#include "features/adhan/adhan_banner.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

constexpr qreal kSideGap = 16;
constexpr qreal kBottomGap = 20;
constexpr qreal kRadius = 18;
constexpr qreal kPadStart = 12;  // right, top and bottom
constexpr qreal kPadEnd = 16;    // left
constexpr qreal kBellSize = 20;
constexpr qreal kBellGap = 12;
constexpr qreal kTitleSize = 15;
constexpr qreal kLineSize = 13;
constexpr qreal kTitleGap = 2;
constexpr qreal kPillGap = 8;
constexpr qreal kPillRadius = 12;
constexpr qreal kPillPadH = 18;
constexpr qreal kPillPadV = 10;
constexpr qreal kStopGlyphSize = 13;
constexpr qreal kStopGlyphGap = 7;
constexpr qreal kStopTextSize = 14;
constexpr qreal kSlideFraction = 0.4;
// Room around the card for its shadow (offset 10 down, blur 22).
constexpr qreal kShadowSide = 16;
// The outermost shadow layer reaches 11 past the sides, 1 above and 21 below the card, so it fits
// within these margins of 16, 14 and 32.
constexpr qreal kShadowTop = 14;
constexpr qreal kShadowBottom = 32;

constexpr quint32 kCardColour = 0xFF16181C;
constexpr char32_t kBellGlyph = 0xF0F3;
constexpr char32_t kStopGlyph = 0xF04D;

QFont textFont(qreal size, int weight) {
    AppTextStyle style;
    style.families = {AppFonts::interface, AppFonts::interfaceLatin};
    style.size = size;
    style.weight = weight;
    return style.font();
}

QFont titleFont() { return textFont(kTitleSize, 900); }
QFont lineFont() { return textFont(kLineSize, 600); }
QFont stopFont() { return textFont(kStopTextSize, 900); }

// A QPointer, so the slot reads as null once the window has been destroyed.
QPointer<QWidget>& rootSlot() {
    static QPointer<QWidget> root;
    return root;
}

// Holds the entry of the banner shown last. The overlay may have unmounted it since, which
// current() checks for.
OverlayEntryRef& entrySlot() {
    static OverlayEntryRef entry;
    return entry;
}

}  // namespace

// ----- the banner

AdhanBanner::AdhanBanner(QString label, std::function<void()> stopAction, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_stopAction(std::move(stopAction)) {
    setObjectName(QStringLiteral("AdhanBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::RightToLeft);
    setCursor(Qt::PointingHandCursor);
    // The texts are only painted, with no child labels, so a screen reader needs them here.
    setAccessibleName(title() + QStringLiteral("، ") + line());
    connect(&m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

AdhanBanner::~AdhanBanner() = default;

QString AdhanBanner::title() { return QCoreApplication::translate("AdhanBanner", "الأذان"); }
QString AdhanBanner::line() const { return QCoreApplication::translate("AdhanBanner", "أذان %1").arg(m_label); }
QString AdhanBanner::stopText() { return QCoreApplication::translate("AdhanBanner", "إيقاف"); }

// The card is as high as the tallest of bell, text lines and pill, plus 12 above and below. The
// pill is at least 2 * 10 + 13 = 33 high, so the card is at least 57. The width is taken as given;
// textRect() absorbs any shortage.
void AdhanBanner::measure(qreal cardWidth) {
    const QFontMetricsF title(titleFont());
    const QFontMetricsF line(lineFont());
    const QFontMetricsF stop(stopFont());
    m_stopTextWidth = stop.horizontalAdvance(stopText());
    m_pillWidth = 2 * kPillPadH + kStopGlyphSize + kStopGlyphGap + m_stopTextWidth;
    m_pillHeight = 2 * kPillPadV + qMax(kStopGlyphSize, stop.height());
    const qreal column = title.height() + kTitleGap + line.height();
    const qreal content = qMax(kBellSize, qMax(column, m_pillHeight));
    m_card = QSizeF(cardWidth, 2 * kPadStart + content);
}

// The widget is larger than the card: it adds the shadow margins and, below, the whole slide
// distance, or the card would be clipped while it starts lower. A window 400 wide gives a card 368
// wide at x 16, in a widget that spans the full 400.
QRect AdhanBanner::geometryFor(const QSize& windowSize) {
    // The desktop window has no system inset at the bottom.
    measure(qMax(0.0, windowSize.width() - 2 * kSideGap));
    const QRectF card(kSideGap, windowSize.height() - kBottomGap - m_card.height(), m_card.width(), m_card.height());
    return card.adjusted(-kShadowSide, -kShadowTop, kShadowSide, kShadowBottom + kSlideFraction * m_card.height())
        .toAlignedRect();
}

// The same margins geometryFor() adds at the left and top, so both must change together.
QRectF AdhanBanner::cardRect() const { return QRectF(QPointF(kShadowSide, kShadowTop), m_card); }

QRectF AdhanBanner::bellRect() const {
    const QRectF card = cardRect();
    return QRectF(card.right() - kPadStart - kBellSize, card.center().y() - kBellSize / 2, kBellSize, kBellSize);
}

QRectF AdhanBanner::pillRect() const {
    const QRectF card = cardRect();
    return QRectF(card.left() + kPadEnd, card.center().y() - m_pillHeight / 2, m_pillWidth, m_pillHeight);
}

// What the bell and the pill leave free. For a card 368 wide the right end is 384 - 12 - 20 - 12 =
// 340. On a narrow card the width stops at 0 instead of turning negative.
QRectF AdhanBanner::textRect() const {
    const QRectF card = cardRect();
    const qreal right = bellRect().left() - kBellGap;
    const qreal left = pillRect().right() + kPillGap;
    return QRectF(left, card.top() + kPadStart, qMax(0.0, right - left), card.height() - 2 * kPadStart);
}

// How far below its resting place the card is drawn now: a card 60 high starts 24 down and ends at
// 0.
qreal AdhanBanner::slideOffset() const {
    const qreal t = m_controller.curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    return (1 - t) * kSlideFraction * m_card.height();
}

// The entrance runs on the first show only; hiding and showing the widget again does not replay
// it.
void AdhanBanner::showEvent(QShowEvent*) {
    if (m_started) return;
    m_started = true;
    m_controller.forward();
}

void AdhanBanner::tap() {
    if (m_stopAction) m_stopAction();
}

void AdhanBanner::mousePressEvent(QMouseEvent* event) {
    // The rectangles describe the resting place while the card is painted lower during the
    // entrance. Taking the offset off makes the press hit the card where it is seen.
    const QPointF at = event->position() - QPointF(0, slideOffset());
    m_pressed = event->button() == Qt::LeftButton && cardRect().contains(at);
    if (m_pressed) {
        m_ripple.press(at);
        event->accept();
    } else {
        // The shadow margin belongs to the widget but not to the card, so a press there is passed
        // on to the parent.
        event->ignore();
    }
}

void AdhanBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    m_ripple.release();
    // Worked out again because the card may have moved since the press. Releasing outside the card
    // cancels the tap.
    const QPointF at = event->position() - QPointF(0, slideOffset());
    if (cardRect().contains(at)) tap();
    event->accept();
}

void AdhanBanner::paintEvent(QPaintEvent*) {
    const qreal t = m_controller.curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    // Before geometryFor() has run the card has no size, and at progress 0 it would be fully
    // transparent.
    if (t <= 0 || m_card.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(t);
    p.translate(0, slideOffset());

    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);

    // Shadow: black at 34 %, 10 down, spread over about 22 pixels.
    constexpr int kLayers = 8;
    // Eight overlapping shapes imitate a blur. They grow by 1.375 each, up to 11, and each is
    // black at alpha 11 (0.34 * 255 / 8, rounded). Near the card all eight add up; at the rim only
    // one is left.
    for (int i = 1; i <= kLayers; ++i) {
        const qreal grow = i * 22.0 / (2 * kLayers);
        QPainterPath layer;
        layer.addRoundedRect(card.adjusted(-grow, -grow + 10, grow, grow + 10), kRadius + grow, kRadius + grow);
        p.fillPath(layer, QColor(0, 0, 0, qRound(0.34 * 255 / kLayers)));
    }
    p.fillPath(shape, argb(kCardColour));
    p.setPen(QPen(withOpacity(Qt::white, 0.12), 1));
    p.drawPath(shape);
    m_ripple.paint(p, shape, withOpacity(Qt::white, 0.10));

    FaIcon::paint(p, bellRect(), faSolid(kBellGlyph), kBellSize, argb(AppColors::kAccentGold));

    // With a right-to-left text direction Qt mirrors AlignRight to the left unless AlignAbsolute
    // is set.
    QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(Qt::RightToLeft);
    // measure() allows one line of height for each text, so a long one is elided instead of
    // wrapped.
    option.setWrapMode(QTextOption::NoWrap);
    const QRectF text = textRect();
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF lineMetrics(lineFont());
    const qreal column = titleMetrics.height() + kTitleGap + lineMetrics.height();
    // Centres the two lines as one block, since the pill can make the card higher than they need.
    const qreal top = text.center().y() - column / 2;
    p.setFont(titleFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(text.left(), top, text.width(), titleMetrics.height()),
               titleMetrics.elidedText(title(), Qt::ElideRight, text.width()), option);
    p.setFont(lineFont());
    p.setPen(withOpacity(Qt::white, 0.62));
    p.drawText(QRectF(text.left(), top + titleMetrics.height() + kTitleGap, text.width(), lineMetrics.height()),
               lineMetrics.elidedText(line(), Qt::ElideRight, text.width()), option);

    const QRectF pill = pillRect();
    QPainterPath pillShape;
    pillShape.addRoundedRect(pill, kPillRadius, kPillRadius);
    p.fillPath(pillShape, argb(AppColors::kAccentGold));
    // Laid out from the right: padding, glyph, gap, then the text. The parts are those summed up
    // in measure().
    const QRectF glyphBox(pill.right() - kPillPadH - kStopGlyphSize, pill.center().y() - kStopGlyphSize / 2,
                          kStopGlyphSize, kStopGlyphSize);
    FaIcon::paint(p, glyphBox, faSolid(kStopGlyph), kStopGlyphSize, argb(kCardColour));
    p.setFont(stopFont());
    p.setPen(argb(kCardColour));
    p.drawText(QRectF(glyphBox.left() - kStopGlyphGap - m_stopTextWidth, pill.top(), m_stopTextWidth, pill.height()),
               stopText(), option);
}

// ----- the process-wide slot

void AdhanForegroundBanner::setRootWindow(QWidget* window) { rootSlot() = window; }

QWidget* AdhanForegroundBanner::rootWindow() { return rootSlot(); }

void AdhanForegroundBanner::show(std::function<void()> stopAction, const QString& label) {
    OverlayHost* host = OverlayHost::of(rootSlot());
    // Tested before dismiss(), so a call without an overlay leaves a banner already shown in
    // place.
    if (!host) return;
    dismiss();
    auto* banner = new AdhanBanner(label, [stopAction = std::move(stopAction)] {
        // The stop is started, not awaited: the banner goes at once, also
        // when starting the stop failed.
        try {
            if (stopAction) stopAction();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[AdhanForegroundBanner] stop failed: ") + QString::fromUtf8(e.what());
        }
        AdhanForegroundBanner::dismiss();
    });
    // The overlay keeps the geometry callback, which may be called after the banner is gone; the
    // guarded pointer then yields an empty rectangle.
    QPointer<AdhanBanner> view(banner);
    entrySlot() = host->insert(banner, [view](const QSize& size) { return view ? view->geometryFor(size) : QRect(); });
}

void AdhanForegroundBanner::dismiss() {
    // The slot is emptied before remove() runs, so a dismiss() reached from within it finds
    // nothing to remove twice.
    if (OverlayEntryRef entry = std::exchange(entrySlot(), {})) entry->remove();
}

AdhanBanner* AdhanForegroundBanner::current() {
    auto& entry = entrySlot();
    if (entry && !entry->isMounted()) entry.reset();
    return entry ? qobject_cast<AdhanBanner*>(entry->widget()) : nullptr;
}
