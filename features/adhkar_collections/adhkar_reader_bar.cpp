/*
 * Lays out and paints the reader's bar and backdrop. The bar takes over the widgets it is handed
 * and works out their places again on each resize. The title stores no fitted size: shrinking,
 * eliding and painting all start from the current width, so the queries agree with what is drawn.
 * The backdrop's animation supplies only a phase, which the free paint function turns into glow
 * positions; showing, hiding and applyMotion() decide whether it runs.
 */
#include "features/adhkar_collections/adhkar_reader_bar.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"

#include <QAccessible>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

// The bar becomes the parent of the widgets and so deletes them with itself. The leading view and
// the title may be null, the trailing entries may not.
GradientToolbar::GradientToolbar(QWidget* leading, QWidget* title, QList<QWidget*> trailing, int bandHeight,
                                 QWidget* parent)
    : QWidget(parent), m_leading(leading), m_title(title), m_band(bandHeight) {
    setObjectName(QStringLiteral("gradientToolbar"));
    for (QWidget* w : {leading, title})
        if (w) w->setParent(this);
    for (QWidget* w : trailing) {
        w->setParent(this);
        m_trailing.append(w);
    }
    setFixedHeight(bandHeight);
}

int GradientToolbar::titleInsetFor(int actions) {
    const qreal reserved = actions > 0 ? GradientSliverAppBar::toolbarTrailingWidth(actions) : 0;
    return std::max(kLeadingWidth, qRound(reserved > 0 ? reserved : 16));
}

QSize GradientToolbar::sizeHint() const { return {400, m_band}; }

void GradientToolbar::resizeEvent(QResizeEvent*) { place(); }

namespace {

// A plain QWidget without a layout has an invalid size hint, so its present size is taken instead.
QSize wantedSize(const QWidget* w) {
    const QSize hint = w->sizeHint();
    return hint.isValid() ? hint : w->size();
}

}  // namespace

void GradientToolbar::place() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int w = width(), h = height();
    int actions = 0;
    // The pointers turn null when a view is deleted elsewhere; such entries neither widen the
    // inset nor take up room.
    for (const auto& t : m_trailing)
        if (t) ++actions;
    const int inset = titleInsetFor(actions);
    if (m_title) m_title->setGeometry(inset, 0, std::max(0, w - 2 * inset), h);
    if (m_leading) {
        const QSize s = wantedSize(m_leading);
        const int x = rtl ? w - kLeadingWidth : 0;
        m_leading->setGeometry(x + (kLeadingWidth - s.width()) / 2, (h - s.height()) / 2, s.width(), s.height());
    }
    // The actions from the end edge inwards, 16 px from it.
    int edge = kEndPadding;
    for (const auto& t : m_trailing) {
        if (!t) continue;
        const QSize s = wantedSize(t);
        // At 500 px, two 48 px actions land at 436 and 388 left to right, and at 16 and 64 right
        // to left.
        const int x = rtl ? edge : w - edge - s.width();
        t->setGeometry(x, (h - s.height()) / 2, s.width(), s.height());
        edge += s.width();
    }
}

AdhkarReaderBarTitle::AdhkarReaderBarTitle(QString title, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)) {
    setObjectName(QStringLiteral("adhkarReaderBarTitle"));
    setAccessibleName(m_title);
    markAdhkarHeading(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AdhkarReaderBarTitle::setTitle(const QString& title) {
    m_title = title;
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

// The 20 px are the two 10 px margins of paintEvent(). fontScale() and elided() subtract the same
// 20, so they must change together.
QSize AdhkarReaderBarTitle::sizeHint() const {
    const QFont f = AppToolbarMetrics::browseTitle(QColor()).font();
    return {QFontMetrics(f).horizontalAdvance(m_title) + 20, QFontMetrics(f).height() + 4};
}

qreal AdhkarReaderBarTitle::fontScale() const {
    const QFont f = AppToolbarMetrics::browseTitle(QColor()).font();
    const qreal measured = QFontMetricsF(f).horizontalAdvance(m_title);
    const qreal room = width() - 20;
    // An empty title measures 0 and must not reach the division. Text of 220 px in 200 px of room
    // gives 0.91; in 150 px it would be 0.68 and is held at 0.8.
    if (measured <= 0 || room >= measured) return 1.0;
    return std::clamp(room / measured, 0.8, 1.0);
}

QFont AdhkarReaderBarTitle::drawnFont() const {
    QFont f = AppToolbarMetrics::browseTitle(QColor()).font();
    // Rounded to whole pixels and kept above zero, which setPixelSize() requires. The base font
    // has to be sized in pixels, as pixelSize() is -1 for one sized in points.
    f.setPixelSize(std::max(1, qRound(f.pixelSize() * fontScale())));
    return f;
}

bool AdhkarReaderBarTitle::elided() const {
    return QFontMetricsF(drawnFont()).elidedText(m_title, Qt::ElideRight, width() - 20) != m_title;
}

void AdhkarReaderBarTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = drawnFont();
    p.setFont(f);
    p.setPen(AppColors::accentInk(this));
    const QRectF room = QRectF(rect()).adjusted(10, 0, -10, 0);
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(room, QFontMetricsF(f).elidedText(m_title, Qt::ElideRight, room.width()), option);
}

void paintAdhkarGradientField(QPainter& p, const QRectF& box, qreal phase, const QColor& base, const QColor& accent,
                              bool dark) {
    p.fillRect(box, base);
    const QPointF centre = box.center();
    const qreal halfW = box.width() / 2, halfH = box.height() / 2;
    const qreal shorter = std::min(box.width(), box.height());
    const qreal a = phase * 2 * std::numbers::pi;
    // The second glow runs 0.33 of a turn ahead, about 119 degrees. At phase 0 in a 200 by 200 box
    // the first sits at x = 100 + 0.9 * 100 = 190, with a radius of 230.
    const qreal b = a + 0.33 * 2 * std::numbers::pi;
    const auto glow = [&](qreal angle, qreal reach, qreal radius, QColor colour, qreal alpha) {
        const QPointF at(centre.x() + reach * std::cos(angle) * halfW, centre.y() + reach * std::sin(angle) * halfH);
        QRadialGradient g(at, radius * shorter);
        QColor inner = colour;
        inner.setAlphaF(alpha);
        QColor outer = colour;
        outer.setAlphaF(0);
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.fillRect(box, g);
    };
    glow(a, 0.9, 1.15, accent, dark ? 0.085 : 0.07);
    float h, s, l, alpha;
    accent.getHslF(&h, &s, &l, &alpha);
    // A grey accent has hue -1, taken as 0. The hue turns by 150 degrees and wraps, as fromHslF()
    // needs 0 to 1: 0.7 + 0.417 becomes 0.117.
    const float turned = std::fmod((h < 0 ? 0.f : h) + 150.f / 360.f, 1.f);
    glow(b, 1.1, 1.25, QColor::fromHslF(turned, s, l), dark ? 0.045 : 0.038);
}

AdhkarAnimatedGradient::AdhkarAnimatedGradient(QColor base, QWidget* parent)
    : QWidget(parent), m_base(std::move(base)), m_drift(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("adhkarAnimatedGradient"));
    // paintEvent() covers the whole rectangle with the base, so Qt need not clear it first; this
    // relies on an opaque base colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_drift->setStartValue(0.0);
    m_drift->setEndValue(1.0);
    m_drift->setDuration(kPeriodMs);
    // Loops until stopped. Phase 1 is a full turn and draws the same picture as phase 0, so the
    // wrap shows no jump.
    m_drift->setLoopCount(-1);
    connect(m_drift, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void AdhkarAnimatedGradient::setBase(const QColor& base) {
    m_base = base;
    update();
}

qreal AdhkarAnimatedGradient::phase() const { return drifting() ? m_drift->currentValue().toReal() : kStillPhase; }

bool AdhkarAnimatedGradient::drifting() const { return m_drift->state() == QAbstractAnimation::Running; }

void AdhkarAnimatedGradient::applyMotion() {
    if (platformReducesMotion() || !isVisible()) {
        m_drift->stop();
    } else if (!drifting()) {
        m_drift->start();
    }
    // A stopped animation sends no more changes, so the still phase needs this repaint to appear.
    update();
}

void AdhkarAnimatedGradient::showEvent(QShowEvent*) { applyMotion(); }
void AdhkarAnimatedGradient::hideEvent(QHideEvent*) { m_drift->stop(); }

void AdhkarAnimatedGradient::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintAdhkarGradientField(p, rect(), phase(), m_base, QColor::fromRgba(AppColors::kAccentGold),
                             AppColors::isDark(this));
}
