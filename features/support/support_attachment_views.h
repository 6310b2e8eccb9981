#pragma once

#include "data/support/support_records.h"
#include "features/support/support_style.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

class SupportController;

// The views of sent and waiting files that bubbles show, and the way to a
// sent file's address.
namespace support_ui {

// The address of a sent file, through the run's shared cache.
QCoro::Task<QUrl> attachmentUrl(SupportController* controller, SupportAttachment attachment);

// Hands a sent file to the desktop's opener; a failure leaves it where it is.
QCoro::Task<void> openAttachment(SupportController* controller, SupportAttachment attachment);

// A sent photo: a placeholder until its address is known, then the
// picture; the file row when the picture cannot be had.
class SentImage : public QWidget {
public:
    SentImage(SupportController& controller, SupportAttachment attachment, const SupportStyle& style,
              QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<void> load();

    SupportController* m_controller;
    SupportAttachment m_attachment;
    SupportStyle m_style;
    QImage m_image;
    bool m_fallback = false;
};

// A photo still in the outbox: the local file itself.
class LocalImage : public QWidget {
public:
    LocalImage(const QString& path, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
};

}  // namespace support_ui
