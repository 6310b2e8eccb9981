#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Addresses the desktop's opener was asked to show. Register it with
// QDesktopServices::setUrlHandler(scheme, &recorder, "show") so that a test
// sees what would have been opened and nothing leaves the machine.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void show(const QUrl& url);
};
