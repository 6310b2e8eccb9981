/*
 * Lays out a toolbar's leading view, title and actions and paints the page colour fading out
 * behind them. The constructor adopts the widgets, and place() gives them their slots on each show
 * and resize. It calculates in reading order from the left, and mirrored() flips the result for
 * right-to-left bars. buildGlassAppBar() keeps this layout but replaces the gradient with a flat
 * fill.
 */
#include "ui/widgets/gradient_sliver_app_bar.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/text_colour.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

QLabel* titleLabel(const QString& text, const QWidget* context, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    const AppTheme& theme = AppTheme::of(context);
    label->setFont(theme.appBarTitle.font());
    setTextColour(label, theme.appBarForeground);
    // Plain text keeps a title that contains markup from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Places a child of `parent` in a slot given in reading order.
QRect mirrored(const QWidget* parent, const QRect& logical) {
    if (parent->layoutDirection() != Qt::RightToLeft) return logical;
    // QRect::right() is the last column inside the rect, hence the − 1: in a parent 400 wide, a
    // slot at 0 with width 56 ends at 55 and moves to 344.
    return QRect(parent->width() - logical.right() - 1, logical.top(), logical.width(), logical.height());
}

}  // namespace

GradientSliverAppBar::GradientSliverAppBar(Options options, QWidget* parent)
    : PinnedHeader(parent), m_options(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_leading = m_options.leading;
    if (m_leading) m_leading->setParent(this);
    // A given view wins over the text. With neither, the title stays null and place() skips it.
    m_title = m_options.titleView ? m_options.titleView
                                  : (m_options.title.isEmpty() ? nullptr : titleLabel(m_options.title, parent, this));
    if (m_title) {
        m_title->setParent(this);
        // The name comes from the title text even when a view is shown, so a caller can pass both.
        m_title->setAccessibleName(m_options.title);
    }
    for (QWidget* a : m_options.actions) a->setParent(this);
}

void GradientSliverAppBar::showEvent(QShowEvent* e) {
    // Asked on show and not in the constructor, since the bar need not be inside a navigator that
    // early. Once made, the button is kept, so a later show adds no second one.
    if (!m_leading && m_options.implyLeading && RouteNavigator::canPop(this)) {
        m_leading = new GlassBackButton({}, 42, this);
        // The parent is already being shown, and a child made at this point stays hidden until it
        // is shown itself.
        m_leading->show();
    }
    PinnedHeader::showEvent(e);
    // Runs after the button may have been added, since its slot changes the room left for the
    // title.
    place();
}

void GradientSliverAppBar::resizeEvent(QResizeEvent* e) {
    PinnedHeader::resizeEvent(e);
    place();
}

void GradientSliverAppBar::place() {
    const int bar = int(kToolbarHeight);
    // Without a leading view no width is reserved, whatever the options say.
    const int leadW = m_leading ? qRound(m_options.leadingWidth.value_or(56)) : 0;
    if (m_leading) {
        const QSize s = m_leading->sizeHint();
        m_leading->setGeometry(
            mirrored(this, QRect((leadW - s.width()) / 2, (bar - s.height()) / 2, s.width(), s.height())));
    }
    // The actions are placed from the end inwards, last one first, with `end` as the moving edge.
    // In a bar 400 wide with two actions of 46 it goes 384, 338, 292.
    int end = width() - m_options.actionsPadding.right();
    for (auto it = m_options.actions.rbegin(); it != m_options.actions.rend(); ++it) {
        // A plain widget has no size hint; it gets a toolbar button's slot
        // rather than a negative width that shifts every action after it.
        QSize s = (*it)->sizeHint();
        if (!s.isValid()) s = QSize(kActionSlot, kActionSlot);
        // A widget with a minimum size larger than its hint gets the minimum, so neighbours do not
        // overlap it.
        s = s.expandedTo((*it)->minimumSize());
        end -= s.width();
        (*it)->setGeometry(mirrored(this, QRect(end, (bar - s.height()) / 2, s.width(), s.height())));
    }
    // Includes the end padding: 400 − 292 = 108 in the example above, and 16 with no actions at
    // all.
    const int actionsW = width() - end;
    if (m_title) {
        const int h = qMin(bar, m_title->sizeHint().height());
        QRect slot;
        if (m_options.centerTitle) {
            // The wider side is reserved on both sides, so the title is centred on the bar and not
            // on the space left over. With 56 leading and 108 of actions, a bar 400 wide leaves
            // 400 − 216 = 184.
            const int side = qMax(leadW, actionsW);
            slot = QRect(side, (bar - h) / 2, qMax(0, width() - 2 * side), h);
            if (auto* label = qobject_cast<QLabel*>(m_title)) label->setAlignment(Qt::AlignCenter);
        } else {
            const int start = leadW > 0 ? leadW : 16;
            // Keeps 16 free before the actions: from 56 to 292 the title gets 220. In a bar too
            // narrow the width stops at 0.
            slot = QRect(start, (bar - h) / 2, qMax(0, end - start - 16), h);
            if (auto* label = qobject_cast<QLabel*>(m_title)) label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        }
        m_title->setGeometry(mirrored(this, slot));
    }
}

void GradientSliverAppBar::paintEvent(QPaintEvent*) {
    const QColor c = AppTheme::of(this).scaffoldBackground;
    if (m_options.opaqueToolbar) {
        QPainter p(this);
        const int bar = int(kToolbarHeight);
        p.fillRect(QRect(0, 0, width(), bar), c);
        QLinearGradient fade(0, bar, 0, height());
        fade.setColorAt(0.0, c);
        fade.setColorAt(0.5, withOpacity(c, 0.5));
        fade.setColorAt(1.0, withOpacity(c, 0));
        // Without a bottom strip this rect has no height and nothing is drawn.
        p.fillRect(QRect(0, bar, width(), height() - bar), fade);
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.2, c);
    g.setColorAt(0.5, withOpacity(c, 0.85));
    g.setColorAt(0.75, withOpacity(c, 0.5));
    g.setColorAt(0.9, withOpacity(c, 0.15));
    g.setColorAt(1.0, withOpacity(c, 0));
    // Qt sorts the stops by position, so setting this one last makes no difference; the colour is
    // solid from 0 to 0.2.
    g.setColorAt(0.0, c);
    QPainter(this).fillRect(rect(), g);
}

QWidget* buildGlassAppBar(const QString& title, QWidget* parent) {
    GradientSliverAppBar::Options o;
    o.title = title;
    // Made without a parent, since the bar's constructor adopts it.
    o.leading = new GlassBackButton({}, 42);
    o.leadingWidth = 56;
    o.centerTitle = true;
    // A plain bar: the page colour behind it, no gradient.
    class PlainBar : public GradientSliverAppBar {
    public:
        using GradientSliverAppBar::GradientSliverAppBar;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppTheme::of(this).appBarBackground); }
    };
    auto* bar = new PlainBar(std::move(o), parent);
    bar->setLayoutDirection(Qt::RightToLeft);
    // This bar stands outside a scrolling page that would read its extents, so the height is fixed
    // here.
    bar->setFixedHeight(int(GradientSliverAppBar::kToolbarHeight));
    return bar;
}
