/*
 * Shows or hides a small pill according to what NewBadges says of one feature. The constructor
 * subscribes, starts the load and refreshes once; later notices come back through refresh(), which
 * alone sets m_shown. That flag then decides the size hint, the painting and whether a newly given
 * parent makes the pill visible.
 */
#include "ui/widgets/new_badge.h"

#include "core/startup/detached_task.h"
#include "core/study_marks/new_badges.h"
#include "ui/theme/app_theme.h"
#include "platform/base/observable.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

// Looked up on every call; without an installed translation the Arabic source text itself is
// returned.
QString label() { return QCoreApplication::translate("NewBadge", "جديد"); }

}  // namespace

NewBadge::NewBadge(const QString& featureId, QColor background, QColor text, bool compact, QWidget* parent)
    : QWidget(parent), m_id(featureId), m_background(std::move(background)), m_text(std::move(text)),
      m_compact(compact) {
    setObjectName(QStringLiteral("newBadge"));
    setAccessibleName(label());
    // Clicks go to whatever lies under the pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    NewBadges& badges = NewBadges::instance();
    // Subscribed before the load starts, so a change the load reports at once is not missed.
    m_subscription = std::make_unique<Subscription>(badges.subscribe([this] { refresh(); }));
    startDetached(badges.load());
    refresh();
}

// Defined here because the header only forward-declares Subscription, which unique_ptr must see
// complete to delete it.
NewBadge::~NewBadge() = default;

NewBadge* NewBadge::tag(const QString& featureId, QWidget* parent) {
    // Has to come first: the constructor already asks isNew() for the id.
    ensureNewFeaturesRegistered();
    return new NewBadge(featureId, QColor::fromRgb(0xC5A059), Qt::white, false, parent);
}

void NewBadge::refresh() {
    NewBadges& badges = NewBadges::instance();
    const bool shown = badges.isNew(m_id);
    if (shown) startDetached(badges.noteShown(m_id));
    m_shown = shown;
    // Hidden, it takes no space in a layout. A pill without a parent yet
    // shows once it has one (never as a window of its own).
    if (!shown)
        hide();
    else if (parentWidget() && isHidden())
        show();
    updateGeometry();
}

bool NewBadge::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange && m_shown && parentWidget() && isHidden()) show();
    return QWidget::event(e);
}

QSize NewBadge::sizeHint() const {
    if (!m_shown) return {0, 0};
    QFont font = lightTheme().text.labelSmall.withSize(m_compact ? 9.5 : 11).withWeight(700).font();
    const qreal w = QFontMetricsF(font).horizontalAdvance(label());
    // A label 23.4 wide gives 24 + 16 = 40 by 20, or, measured in the compact font, 24 + 10 = 34
    // by 16.
    return {static_cast<int>(std::ceil(w)) + (m_compact ? 10 : 16), m_compact ? 16 : 20};
}

void NewBadge::paintEvent(QPaintEvent*) {
    if (!m_shown) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(m_text);
    // Must stay the font sizeHint() measures, or the label no longer fits the pill.
    p.setFont(lightTheme().text.labelSmall.withSize(m_compact ? 9.5 : 11).withWeight(700).font());
    p.drawText(rect(), Qt::AlignCenter, label());
}
