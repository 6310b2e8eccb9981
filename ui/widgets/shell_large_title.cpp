/*
 * Lays out and paints a page header that shrinks from a large title into a compact bar. The
 * scrolling page hands its offset to setShrinkOffset, frameAt turns it into one Frame, and place,
 * titleRect and paintEvent read that Frame, so buttons, title, fill and the gradient strip below
 * stay in step. Showing the header decides whether it has a back button and moves the strip over
 * to the header's parent.
 */
#include "ui/widgets/shell_large_title.h"

#include <algorithm>

#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"

#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kBar = 56;
constexpr qreal kEdge = 22;

qreal easeOut(qreal t) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve.valueForProgress(t);
}

// Fades the page colour out over the content just below the header, so the content has no hard
// edge there. Clicks pass through to what it covers. place() sets `fade` and asks for the repaint.
class HeaderEdge : public QWidget {
public:
    explicit HeaderEdge(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    qreal fade = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (fade <= 0) return;
        const QColor c = AppTheme::of(this).scaffoldBackground;
        QLinearGradient g(0, 0, 0, height());
        // The stops scale with `fade`: at 0.5 the opacities run 0.5, 0.3, 0.
        g.setColorAt(0, withOpacity(c, fade));
        g.setColorAt(0.45, withOpacity(c, fade * 0.6));
        g.setColorAt(1, withOpacity(c, 0));
        QPainter(this).fillRect(rect(), g);
    }
};

// Assistive tools read the header as the page's heading, named by its title;
// its buttons stay reachable as its children.
class ShellTitleAccessible : public QAccessibleWidget {
public:
    explicit ShellTitleAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override {
        // The cast holds because the factory below makes this object only for a
        // ShellTabSliverHeader.
        if (t == QAccessible::Name) return static_cast<ShellTabSliverHeader*>(widget())->title();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* titleAccessibleFactory(const QString& className, QObject* object) {
    // The string has to equal the class name in the meta-object, so renaming the class means
    // changing it here too. A null result leaves other classes to the other factories.
    if (className == QLatin1String("ShellTabSliverHeader") && object && object->isWidgetType())
        return new ShellTitleAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

ShellLargeTitleMetrics::Frame ShellLargeTitleMetrics::frameAt(qreal s) const {
    Frame f;
    const qreal range = maxExtent() - minExtent();
    // Without buttons, inset or extra height the extents are 56 and 44, so an offset of 6 gives t
    // = 0.5. With buttons and no extra height the 58 bar is already the larger extent: the range
    // is zero, and the header counts as collapsed throughout instead of dividing by zero.
    f.t = range > 0 ? qBound(0.0, s / range, 1.0) : 1.0;
    f.fade = easeOut(f.t);
    f.lead = hasBack ? 56 : 0;
    f.trail = actionCount > 0 ? actionCount * 46.0 + 16 : 0;
    // Both paddings end at the wider side, so at t = 1 the title box is centred in the header.
    // With a back button and one action the sides are 56 and 62, and the start padding grows from
    // 56 to 62.
    const qreal side = qMax(qMax(f.lead, f.trail), 16.0);
    const qreal lead = f.lead > 0 ? f.lead : 16;
    const qreal trail = f.trail > 0 ? f.trail : 16;
    f.paddingStart = lead + (side - lead) * f.t;
    f.paddingEnd = trail + (side - trail) * f.t;
    f.centring = f.t;
    f.barHeight = kBar - (kBar - collapsedBar()) * f.t;
    return f;
}

AppTextStyle ShellLargeTitleMetrics::titleStyle(const QColor& color, qreal t) {
    const AppTextStyle large = AppTextStyles::shellTabTitle(color);
    AppTextStyle small = large;
    small.size = 17;
    small.weight = 700;
    small.height = 1.2;
    return AppTextStyle::lerp(large, small, t);
}

ShellTabSliverHeader::ShellTabSliverHeader(QString title, QList<QWidget*> actions, bool showBack, qreal extraHeight,
                                           qreal topInset, QWidget* parent)
    : PinnedHeader(parent), m_title(std::move(title)), m_actions(std::move(actions)), m_showBack(showBack) {
    // A function-local static installs the factory once, however many headers are made.
    static const bool factoryInstalled = (QAccessible::installFactory(titleAccessibleFactory), true);
    (void)factoryInstalled;
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(m_title);
    m_metrics.topInset = topInset;
    m_metrics.expandedHeight = kBar + extraHeight;
    m_metrics.actionCount = int(m_actions.size());
    for (QWidget* a : m_actions) a->setParent(this);
    m_edge = new HeaderEdge(this);
    m_edge->hide();
    m_frame = m_metrics.frameAt(0);
}

ShellTabSliverHeader::~ShellTabSliverHeader() {
    // Once handed to the parent, the strip is no longer deleted with the header as its child. The
    // QPointer is null if the parent has destroyed it first.
    if (m_edge && m_edge->parentWidget() != this) delete m_edge;
}

void ShellTabSliverHeader::showEvent(QShowEvent* e) {
    // Asked again at each show, so the button comes or goes with what the navigator answers then.
    const bool back = m_showBack && RouteNavigator::canPop(this);
    if (back && !m_back) {
        m_back = new GlassBackButton({}, 42, this);
        m_back->show();
    } else if (!back && m_back) {
        m_back->deleteLater();
        m_back = nullptr;
    }
    // The back button changes the title padding and, when there are no actions, the collapsed bar
    // from 44 to 58. The signal makes SliverScrollPage measure again and pass the real offset,
    // which replaces the frame for offset 0 set here.
    if (m_metrics.hasBack != back) {
        m_metrics.hasBack = back;
        m_frame = m_metrics.frameAt(0);
        emit extentsChanged();
    }
    // The strip lies below the header's own rectangle, where a child would be clipped, so it
    // becomes a sibling. Changing the parent hides a widget, hence the show().
    if (parentWidget() && m_edge->parentWidget() != parentWidget()) {
        m_edge->setParent(parentWidget());
        m_edge->show();
    }
    PinnedHeader::showEvent(e);
    place();
}

void ShellTabSliverHeader::setShrinkOffset(qreal offset) {
    m_frame = m_metrics.frameAt(offset);
    place();
    update();
}

void ShellTabSliverHeader::resizeEvent(QResizeEvent* e) {
    PinnedHeader::resizeEvent(e);
    place();
}

void ShellTabSliverHeader::moveEvent(QMoveEvent* e) {
    PinnedHeader::moveEvent(e);
    // The strip is a sibling and does not move along with the header by itself.
    place();
}

QRectF ShellTabSliverHeader::titleRect() const {
    const qreal w = width() - m_frame.paddingStart - m_frame.paddingEnd;
    const QRectF logical(m_frame.paddingStart, m_metrics.topInset, qMax(0.0, w), m_frame.barHeight);
    if (layoutDirection() != Qt::RightToLeft) return logical;
    // Mirrors the box for right-to-left: at width 400, a box from 56 to 338 becomes one from 62 to
    // 344.
    return QRectF(width() - logical.right(), logical.top(), logical.width(), logical.height());
}

void ShellTabSliverHeader::place() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = m_metrics.topInset;
    // Centres a widget at its size hint in a slot of the bar. `x` counts from the reading start,
    // and right-to-left mirrors it, so callers need not care about direction.
    auto put = [&](QWidget* w, qreal x, qreal boxW) {
        const QSize s = w->sizeHint();
        qreal left = x + (boxW - s.width()) / 2;
        if (rtl) left = width() - left - s.width();
        w->setGeometry(qRound(left), qRound(top + (m_frame.barHeight - s.height()) / 2), s.width(), s.height());
    };
    if (m_back) put(m_back, 0, 56);
    // Goes from the last action back to the first, inwards from the 16 end padding. At width 400
    // two 46 slots start at 338 and 292, which leaves the 108 that frameAt reserves as `trail`.
    qreal end = width() - 16;
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        // A button takes a 46 slot; a wider action (a pair of buttons) its
        // own width, so it does not run past the end padding.
        const qreal slot = std::max<qreal>(46, (*it)->sizeHint().width());
        end -= slot;
        put(*it, end, slot);
    }
    auto* edge = static_cast<HeaderEdge*>(m_edge.data());
    if (edge) edge->fade = m_frame.fade;
    if (edge && edge->parentWidget() && edge->parentWidget() != this) {
        edge->setGeometry(x(), y() + height(), width(), int(kEdge));
        edge->raise();
        edge->update();
    }
}

void ShellTabSliverHeader::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    if (m_frame.fade > 0) p.fillRect(rect(), withOpacity(theme.scaffoldBackground, m_frame.fade));
    const AppTextStyle style = ShellLargeTitleMetrics::titleStyle(theme.onSurface, m_frame.t);
    const QFont font = style.font();
    const QRectF box = titleRect();
    // Elided again at every paint, because both the font and the box change as the header
    // collapses. The width is measured on the shortened text, so centring fits what is really
    // drawn.
    const QString text = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, box.width());
    const qreal textW = QFontMetricsF(font).horizontalAdvance(text);
    // Move from the reading start (t = 0) to the centre (t = 1).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal startX = rtl ? box.right() - textW : box.left();
    const qreal centreX = box.center().x() - textW / 2;
    const qreal x = startX + (centreX - startX) * m_frame.centring;
    p.setFont(font);
    p.setPen(style.color);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    // The rectangle is only a pixel wider than the text, so `x` alone decides where the title
    // stands.
    p.drawText(QRectF(x, box.top(), textW + 1, box.height()), text, option);
}
