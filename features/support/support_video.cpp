/*
 * Shows a sent video as a painted box and hands its address to a player on demand. Its look and
 * its input handling both hang on one phase: idle, opening or failed. A tap or key starts play(),
 * which moves to opening, awaits the address and the player, and ends in idle or failed;
 * setPhase() keeps the spin timer, the retry pill and the cursor in step with it. The poster loads
 * separately and just triggers a repaint. Both coroutines can outlast the widget, so they check a
 * QPointer after waiting, before touching members again.
 */
#include "features/support/support_video.h"

#include "core/startup/detached_task.h"
#include "features/support/support_media.h"
#include "features/support/support_tap_label.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

// The outcome tells whether the address could be opened, not whether the video went on to play.
// The title is unused here.
QCoro::Task<SupportVideoPlayOutcome> NativeSupportVideoPlayer::play(QUrl url, QString) {
    co_return openSupportLink(url) ? SupportVideoPlayOutcome::played : SupportVideoPlayOutcome::failed;
}

SupportVideoBubble::SupportVideoBubble(SupportAttachment attachment, SupportStyle style, UrlSource url,
                                       UrlSource poster, std::shared_ptr<SupportVideoPlayer> player, QWidget* parent)
    : QWidget(parent), m_attachment(std::move(attachment)), m_style(std::move(style)), m_url(std::move(url)),
      m_poster(std::move(poster)), m_player(std::move(player)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Reads m_attachment, since the parameter has already been moved from.
    setAccessibleName(m_attachment.duration ? QCoreApplication::translate("SupportVideo", "فيديو مدته %1، اضغط للتشغيل")
                                                  .arg(supportVideoClock(*m_attachment.duration))
                                            : QCoreApplication::translate("SupportVideo", "فيديو، اضغط للتشغيل"));
    m_retry = new SupportTapLabel(
        QCoreApplication::translate("SupportVideo", "أعد المحاولة"), [this] { startDetached(play()); }, this);
    m_retry->setFont(m_style.small(12, 700));
    m_retry->setAlignment(Qt::AlignCenter);
    m_retry->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 3px 12px;")
                               .arg(m_style.accent.name()));
    m_retry->hide();
    m_spin.setInterval(40);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // 12 degrees every 40 ms is 30 ticks, or 1.2 seconds, for a full turn.
        m_spinAngle = (m_spinAngle + 12) % 360;
        update();
    });
    setFixedSize(boxSize().toSize());
    if (m_attachment.poster && m_poster) startDetached(loadPoster());
}

// Without a known duration the size stands alone, with no separator, because the join only puts
// one between parts.
QString SupportVideoBubble::caption() const {
    QStringList parts;
    if (m_attachment.duration) parts << supportVideoClock(*m_attachment.duration);
    parts << supportSizeText(m_attachment.size);
    return parts.join(QStringLiteral(" · "));
}

void SupportVideoBubble::setAvailableWidth(std::optional<qreal> width) {
    m_available = width;
    setFixedSize(boxSize().toSize());
}

QSizeF SupportVideoBubble::boxSize() const { return supportVideoBoxSize(m_available, m_attachment); }

QSize SupportVideoBubble::sizeHint() const { return boxSize().toSize(); }

QCoro::Task<void> SupportVideoBubble::loadPoster() {
    // Becomes null if the widget is destroyed while this coroutine waits.
    QPointer<SupportVideoBubble> self(this);
    QUrl address;
    try {
        address = co_await m_poster();
    } catch (...) {
        address = QUrl();
    }
    // A failed lookup leaves an empty address, which has no scheme, so it ends here too and the
    // box stays without a poster.
    if (!self || address.scheme().isEmpty()) co_return;
    QCoro::Task<QImage> loading = supportFetchImage(address);
    const QImage image = co_await std::move(loading);
    if (!self || image.isNull()) co_return;
    m_posterImage = image;
    update();
}

QCoro::Task<void> SupportVideoBubble::play() {
    // A second tap while the address is still being fetched must not open the video twice.
    if (m_phase == Phase::opening) co_return;
    QPointer<SupportVideoBubble> self(this);
    setPhase(Phase::opening);
    // The local copy keeps the player alive through the wait even if the bubble is destroyed
    // meanwhile.
    auto player = m_player;
    SupportVideoPlayOutcome outcome = SupportVideoPlayOutcome::failed;
    try {
        const QUrl url = co_await m_url();
        const QString title = QCoreApplication::translate("SupportVideo", "فيديو");
        // With no player the outcome keeps its initial value, failed, and the retry pill appears.
        if (player) {
            QCoro::Task<SupportVideoPlayOutcome> playing = player->play(url, title);
            outcome = co_await std::move(playing);
        }
    } catch (...) {
        outcome = SupportVideoPlayOutcome::failed;
    }
    // Up to here the code after the waits uses locals alone; members may be touched again once the
    // widget is known to exist.
    if (!self) co_return;
    setPhase(outcome == SupportVideoPlayOutcome::played ? Phase::idle : Phase::failed);
}

void SupportVideoBubble::setPhase(Phase phase) {
    m_phase = phase;
    if (phase == Phase::opening)
        m_spin.start();
    else
        m_spin.stop();
    m_retry->setVisible(phase == Phase::failed);
    setCursor(phase == Phase::failed ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A phase change leaves the box size as it is, so Qt sends no resize event; the pill is placed
    // by calling the handler directly. The handler ignores its argument, which makes null
    // acceptable.
    resizeEvent(nullptr);
    update();
}

void SupportVideoBubble::resizeEvent(QResizeEvent*) {
    m_retry->adjustSize();
    // Centred across, and 26 px below the middle so that it clears the failure text, which ends 14
    // px below it.
    m_retry->move((width() - m_retry->width()) / 2, height() / 2 + 26);
}

void SupportVideoBubble::mouseReleaseEvent(QMouseEvent* event) {
    // After a failure the box itself no longer reacts; the retry pill takes the tap.
    if (event->button() == Qt::LeftButton && m_phase != Phase::failed) startDetached(play());
}

void SupportVideoBubble::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // The keyboard has one target for the whole box, so after a failure the same keys work the
        // pill instead.
        if (m_phase != Phase::failed)
            startDetached(play());
        else
            m_retry->trigger();
        return;
    }
    // Other keys go to the base class, so they can still reach the parent.
    QWidget::keyPressEvent(event);
}

void SupportVideoBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.setClipPath(clip);
    p.fillRect(box, QColor(0xFF15130F));
    if (!m_posterImage.isNull()) {
        // Expanding covers the whole box and lets the clip cut the excess. A 400x200 poster in a
        // 200x200 box keeps its size and is drawn from x = 100 - 200 = -100, losing 100 px on each
        // side.
        const QImage scaled =
            m_posterImage.scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(QPointF(box.center().x() - scaled.width() / 2.0, box.center().y() - scaled.height() / 2.0), scaled);
    }
    // Darkens the lowest 40 px from clear to 60% black so the white caption stays readable over a
    // bright poster.
    QLinearGradient fade(0, box.bottom() - 40, 0, box.bottom());
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 153));
    p.fillRect(QRectF(0, box.bottom() - 40, box.width(), 40), fade);
    // Dims the poster to about a third of its brightness behind the spinner or the failure
    // message.
    if (m_phase != Phase::idle) p.fillRect(box, QColor::fromRgba(0xA6000000));
    const QPointF c = box.center();
    p.setClipping(false);
    if (m_phase == Phase::idle) {
        p.setPen(QPen(QColor(255, 255, 255, 217), 1.5));
        p.setBrush(QColor(0, 0, 0, 115));
        p.drawEllipse(c, 26, 26);
        QPainterPath arrow;
        // The triangle reaches 7 px left and 12 px right of the centre: its weight lies near the
        // flat side, so this offset makes it look centred in the circle.
        arrow.moveTo(c.x() - 7, c.y() - 11);
        arrow.lineTo(c.x() + 12, c.y());
        arrow.lineTo(c.x() - 7, c.y() + 11);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(arrow);
    } else if (m_phase == Phase::opening) {
        // QPainter counts angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at 90 minus the spin angle puts the arc's start at twelve and moves it
        // clockwise as the angle grows; at 90 it starts at three o'clock. The negative span draws
        // three quarters of a circle clockwise.
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // 34 px across, the stroke inside.
        p.drawArc(QRectF(c.x() - 15.5, c.y() - 15.5, 31, 31), (90 - m_spinAngle) * 16, -270 * 16);
    } else {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(c.x(), c.y() - 24), 11, 11);
        p.drawLine(QPointF(c.x(), c.y() - 30), QPointF(c.x(), c.y() - 22));
        p.drawPoint(QPointF(c.x(), c.y() - 18));
        p.setFont(m_style.small(12.5, 600));
        p.drawText(QRectF(0, c.y() - 8, box.width(), 22), Qt::AlignCenter,
                   QCoreApplication::translate("SupportVideo", "تعذّر تشغيل الفيديو"));
    }
    if (m_phase != Phase::failed) {
        p.setPen(Qt::white);
        p.setFont(m_style.small(11.5, 600));
        // The end side of a right-to-left bubble is its left.
        p.drawText(box.adjusted(10, 0, -10, -6), Qt::AlignLeft | Qt::AlignBottom, caption());
    }
}
