/*
 * Lets a card be dragged aside or deleted by key, by filtering the events the card receives. A
 * left press stores the start point, movement beyond the slop becomes a drag, and the release
 * either springs the card back or starts the dismissal that the delete keys also use. The
 * dismissal may wait for an answer; until it arrives, m_asking blocks new presses and a second
 * question.
 */
#include "features/adhkar_collections/adhkar_v2_swipe_delete.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// On a card 300 px wide, a release at 120 px asks and one at 119 px springs back.
constexpr qreal kDismissShare = 0.4;
constexpr int kSlop = 8;

}  // namespace

AdhkarV2SwipeToDelete::AdhkarV2SwipeToDelete(QWidget* card, Confirm confirm, std::function<void()> onDismissed,
                                             QWidget* parent)
    : QWidget(parent), m_card(card), m_confirm(std::move(confirm)), m_onDismissed(std::move(onDismissed)) {
    setObjectName(QStringLiteral("adhkarV2SwipeToDelete"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    card->installEventFilter(this);
}

void AdhkarV2SwipeToDelete::setDrag(int offset) {
    // A pull to the left is held at zero, so -30 leaves the card in place.
    m_drag = std::max(0, offset);
    m_card->move(m_drag, 0);
    update();
}

QCoro::Task<void> AdhkarV2SwipeToDelete::dismiss() {
    if (m_asking) co_return;
    // The wrapper can be destroyed while the question is open, so no member may be touched after
    // the await until this pointer is checked.
    QPointer<AdhkarV2SwipeToDelete> self(this);
    m_asking = true;
    // Without a confirm callback the deletion counts as agreed.
    bool agreed = true;
    if (m_confirm) agreed = co_await m_confirm();
    if (!self) co_return;
    m_asking = false;
    if (!agreed) {
        setDrag(0);
        co_return;
    }
    hide();
    if (m_onDismissed) m_onDismissed();
}

bool AdhkarV2SwipeToDelete::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_card) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && !m_asking) {
            m_pressAt = e->globalPosition();
            m_dragging = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressAt) break;
        // Global positions are needed because the card moves under the pointer, which would
        // distort local ones.
        const qreal dx = e->globalPosition().x() - m_pressAt->x();
        if (!m_dragging) {
            // A shift of 7 px is still a tap and 8 px starts a drag, in either direction.
            if (std::abs(dx) < kSlop) break;
            m_dragging = true;
            // The card lets go of its press, so the drag is no tap.
            QMouseEvent away(QEvent::MouseButtonRelease, QPointF(-1e4, -1e4), QPointF(-1e4, -1e4), Qt::LeftButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_card, &away);
        }
        setDrag(int(dx));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        // It must leave before m_pressAt is cleared, or the drag would end as it begins; breaking
        // also lets the card receive it.
        if (e->position().x() < -1000) break;  // the release sent above
        m_pressAt.reset();
        if (!m_dragging) break;
        m_dragging = false;
        if (m_drag >= width() * kDismissShare)
            startDetached(dismiss());
        else
            setDrag(0);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            startDetached(dismiss());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AdhkarV2SwipeToDelete::paintEvent(QPaintEvent*) {
    // The band fills the whole wrapper, but the card lies over it, so only the strip it has left
    // shows.
    if (m_drag <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 18, 18);
    p.fillPath(shape, QColor(0xD9, 0x3F, 0x3F));
    FaIcon::paint(p, QRectF(18, 0, 28, height()), faSolid(0xF1F8), 18, Qt::white);
}
