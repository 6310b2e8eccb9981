/*
 * Turns sent attachments into addresses and pictures, and shows photos that are sent or still
 * waiting. An address lookup goes through one shared cache keyed by the attachment's id, and both
 * opening a file and loading a picture start from it. SentImage paints a flat placeholder first,
 * while a coroutine fetches the address and then the image; the result is either a resized picture
 * or a file row placed inside the same widget. LocalImage reads its file directly in the
 * constructor and needs no network step.
 */
#include "features/support/support_attachment_views.h"

#include "core/startup/detached_task.h"
#include "features/support/support_controller.h"
#include "features/support/support_file_row.h"
#include "features/support/support_media.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace support_ui {

QCoro::Task<QUrl> attachmentUrl(SupportController* controller, SupportAttachment attachment) {
    const QString id = attachment.id;
    // The controller pointer and a copy of the attachment travel in the closure, so it does not
    // depend on this function's parameters staying in place.
    SupportUrlCache::Fetch fetch = [controller, attachment]() { return controller->fileUrl(attachment); };
    QCoro::Task<QUrl> fetching = SupportUrlCache::shared().get(id, fetch);
    const QUrl url = co_await std::move(fetching);
    co_return url;
}

QCoro::Task<void> openAttachment(SupportController* controller, SupportAttachment attachment) {
    try {
        QCoro::Task<QUrl> fetching = attachmentUrl(controller, attachment);
        const QUrl url = co_await std::move(fetching);
        if (!openSupportLink(url))
            qDebug().noquote() << QStringLiteral("[Support] file not opened: only https addresses are opened");
    } catch (...) {
        // Nothing visible: the file stays where it is.
    }
}

// ---------------------------------------------------------------- sent photo

SentImage::SentImage(SupportController& controller, SupportAttachment attachment, const SupportStyle& style,
                     QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_attachment(std::move(attachment)), m_style(style) {
    setFixedSize(160, 120);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_attachment.name);
    // Nothing waits for load(): the constructor returns with the placeholder size set, and the
    // coroutine changes the widget later.
    startDetached(load());
}

void SentImage::paintEvent(QPaintEvent*) {
    if (m_fallback) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    if (m_image.isNull()) {
        p.fillRect(rect(), m_style.line);
        return;
    }
    p.drawImage(rect(), m_image);
}

void SentImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_fallback) startDetached(openAttachment(m_controller, m_attachment));
}

void SentImage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space)
        startDetached(openAttachment(m_controller, m_attachment));
    else
        QWidget::keyPressEvent(event);
}

QCoro::Task<void> SentImage::load() {
    // The widget can be deleted while the coroutine is suspended, so this guard is tested after
    // each wait and before any member is touched.
    QPointer<SentImage> self(this);
    QUrl url;
    try {
        QCoro::Task<QUrl> fetching = attachmentUrl(m_controller, m_attachment);
        url = co_await std::move(fetching);
    } catch (...) {
        co_return;  // the placeholder stays
    }
    if (!self) co_return;
    QCoro::Task<QImage> loading = supportFetchImage(url);
    const QImage image = co_await std::move(loading);
    if (!self) co_return;
    if (image.isNull()) {
        m_fallback = true;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new SupportFileRow(m_attachment.kind, m_attachment.name, m_attachment.size, m_style, {}, this));
        // setFixedSize in the constructor pinned both minimum and maximum; both are released here
        // so that the file row can take its own size.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setCursor(Qt::ArrowCursor);
        update();
        co_return;
    }
    m_image = image;
    // The height becomes 160 and the width follows the picture's proportions: 300x200 gives 240,
    // while 400x200 gives 320 and is cut to 280.
    const int width = std::max(1, qRound(160.0 * image.width() / std::max(1, image.height())));
    setFixedSize(std::min(width, 280), 160);
    update();
}

// ---------------------------------------------------------------- waiting photo

LocalImage::LocalImage(const QString& path, QWidget* parent) : QWidget(parent), m_image(path) {
    // The width stays between 60 and 280: a 100x400 photo works out at 40 and is raised to 60. An
    // unreadable file gets 160.
    const int width =
        m_image.isNull() ? 160
                         : std::min(280, std::max(60, qRound(160.0 * m_image.width() / std::max(1, m_image.height()))));
    setFixedSize(width, 160);
}

void LocalImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    if (m_image.isNull()) {
        p.fillRect(rect(), QColor(0, 0, 0, 26));
        return;
    }
    // The picture covers the whole widget and its overflow is clipped evenly. For 100x400 in
    // 60x160 it scales to 60x240, so it is drawn from y = -40.
    const QImage scaled = m_image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
}

}  // namespace support_ui
