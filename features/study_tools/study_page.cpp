/*
 * Gives the study screens their common frame: a scrolling page with a gradient header over one
 * centred column, which holds a body and, below it, a footer. setHeader and setFooter can be
 * called again to exchange their parts. The side margins depend on the width of the content lane,
 * so showing, moving to another parent, resizing and a change of the lane all end in pad().
 */
#include "features/study_tools/study_page.h"

#include "ui/layout/adaptive_lane.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/khatma/khatma_labels.h"
#include "features/study_tools/study_widgets.h"
#include "ui/widgets/text_colour.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

StudyPage::StudyPage(QString title, qreal appBarStrip, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_strip(appBarStrip) {
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setObjectName(QStringLiteral("studyPageScroll"));
    outer->addWidget(m_scroll);
    m_column = new QWidget;
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 8, 24, 32);
    column->setSpacing(0);
    // The body and the footer each have a holder and a layout of their own, so setFooter can clear
    // its part without touching the body.
    auto* bodyHolder = new QWidget;
    m_body = new QVBoxLayout(bodyHolder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addWidget(bodyHolder);
    auto* footerHolder = new QWidget;
    m_footer = new QVBoxLayout(footerHolder);
    m_footer->setContentsMargins(0, 0, 0, 0);
    column->addWidget(footerHolder);
    m_scroll->contentLayout()->addWidget(m_column);
    // Takes the spare height, so that a short column stays at the top.
    m_scroll->contentLayout()->addStretch(1);
    setHeader(m_title);
}

void StudyPage::setHeader(const QString& title, QList<QWidget*> actions) {
    m_title = title;
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("studyPageTitle"));
    label->setFont(studyFont(20, 600));
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, khatmaFg(this));
    label->setAccessibleName(title);
    GradientSliverAppBar::Options options;
    options.title = title;
    options.titleView = label;
    options.actions = std::move(actions);
    options.implyLeading = true;
    options.bottomHeight = m_strip;
    m_scroll->setHeader(new GradientSliverAppBar(std::move(options)));
}

// Replaces the footer before it; null removes it together with its 16 px gap.
void StudyPage::setFooter(QWidget* footer) {
    clearLayout(m_footer);
    if (!footer) return;
    m_footer->addSpacing(16);
    m_footer->addWidget(footer);
}

void StudyPage::pad() {
    const int side = qRound(centredContentHPad(ContentLane::widthOf(this), 24));
    // Resizes come often and many leave the margin as it was; stopping here spares the column a
    // new layout each time.
    if (side == m_pad) return;
    m_pad = side;
    m_column->layout()->setContentsMargins(side, 8, side, 32);
}

bool StudyPage::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        // Show and ParentChange can come many times, and the lane may differ after a move.
        // Dropping the old connection first keeps one lane connected instead of adding a further
        // call of pad() each time.
        QObject::disconnect(m_laneConnection);
        if (ContentLane* lane = ContentLane::of(this))
            m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, [this] { pad(); });
        pad();
        break;
    case QEvent::PaletteChange:
        if (m_onThemeChange) m_onThemeChange();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        // The key counts as handled only when a page was really popped; otherwise Escape goes on
        // to the base class like other keys.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void StudyPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pad();
}
