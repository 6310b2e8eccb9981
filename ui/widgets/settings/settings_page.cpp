/*
 * Assembles a scrolling settings screen and keeps the column's margins in step with the width of
 * the content lane around it. The constructor stacks header, title and children, then sets the
 * margins once; resizing, reparenting, showing and the lane's own width signal each lead back to
 * applyInsets(). Escape and the first keyboard focus are handled apart from the page class, by an
 * event filter installed at the end of construction.
 */
#include "ui/widgets/settings/settings_page.h"

#include "ui/layout/adaptive_lane.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/settings/settings_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

void EscapeGoesBack::install(QWidget* page) {
    // The page is the filter's parent, so the filter lives exactly as long as the page needs it.
    auto* filter = new EscapeGoesBack(page);
    page->installEventFilter(filter);
    page->setFocusPolicy(Qt::StrongFocus);
}

bool EscapeGoesBack::eventFilter(QObject* watched, QEvent* event) {
    auto* page = qobject_cast<QWidget*>(watched);
    if (!page) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // When no route was popped the key is not consumed and goes on to the page as usual.
            if (RouteNavigator::maybePop(page)) return true;
        }
    } else if (event->type() == QEvent::Show) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !page->isAncestorOf(focus)) page->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

SettingsPage::SettingsPage(const QString& title, QList<QWidget*> children, int bottomSpace, QWidget* parent)
    : QWidget(parent), m_bottomSpace(bottomSpace) {
    setObjectName(QStringLiteral("settingsPage"));
    // The settings texts are Arabic whatever the interface language, so the
    // page reads right to left in English too: titles and full stops on the
    // right, chevrons at the left edge.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    m_header = new GradientSliverAppBar(GradientSliverAppBar::Options{.implyLeading = true});
    m_scroll->setHeader(m_header);

    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("settingsColumn"));
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(0);
    AppTextStyle heading = lightTheme().text.headlineLarge.withSize(34).withWeight(800);
    heading.height = 1.2;
    m_title = new SettingsText(title, heading, settingsTextColor, std::nullopt, Qt::AlignLeading, m_column);
    m_title->setObjectName(QStringLiteral("settingsPageTitle"));
    m_columnLayout->addWidget(m_title);
    m_columnLayout->addSpacing(24);
    for (QWidget* child : children) m_columnLayout->addWidget(child);
    m_scroll->contentLayout()->addWidget(m_column);
    applyInsets();
    EscapeGoesBack::install(this);
}

// A lane of 1000 gives (1000 - 720) / 2 = 140 at each side. At 752 both formulas give 16, so the
// column does not jump when the lane crosses the limit.
qreal SettingsPage::sideInset(qreal laneWidth) { return laneWidth > 752 ? (laneWidth - 720) / 2 : 16; }

void SettingsPage::applyInsets() {
    const int side = qRound(sideInset(ContentLane::widthOf(this)));
    m_columnLayout->setContentsMargins(side, 16, side, m_bottomSpace);
}

bool SettingsPage::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        // The page may now sit in a different lane. Dropping the old connection first also keeps
        // repeated show events from stacking up several connections to the same lane.
        QObject::disconnect(m_laneConnection);
        if (ContentLane* lane = ContentLane::of(this))
            m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, [this] { applyInsets(); });
        applyInsets();
    }
    return QWidget::event(e);
}

void SettingsPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyInsets();
}
