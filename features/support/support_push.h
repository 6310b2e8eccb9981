#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

struct SupportPushToken {
    QString platform;
    QString token;
    bool sandbox = false;
};

struct SupportUpdatePush {
    bool opened = false;
    QString type;  // "app_update" or "broadcast"
    std::optional<QString> id;
    std::optional<QString> app;
};

// The bridge to the platform's push notifications. This desktop build has
// no platform side: every call answers none and the signals stay silent;
// callers take that as the absence of push support.
class SupportPush : public QObject {
    Q_OBJECT
public:
    static SupportPush& instance();

    QCoro::Task<std::optional<QString>> installId();
    QCoro::Task<std::optional<SupportPushToken>> token();
    QCoro::Task<std::optional<QString>> takeOpened();
    QCoro::Task<std::optional<SupportUpdatePush>> takeOpenedUpdate();
    // The opening notification when it is of `type`; one of the other type
    // is held for that type's caller.
    QCoro::Task<std::optional<SupportUpdatePush>> takeOpenedOfType(QString type);
    void setShowing(bool showing);
    QCoro::Task<bool> requestPermission();

    // The platform answers a bridge parses; a missing or mistyped field
    // throws SupportFormatError.
    static SupportPushToken parseToken(const QVariantMap& map);
    static SupportUpdatePush parseUpdate(const QVariantMap& map);

signals:
    void tokens(const SupportPushToken& token);
    void opened(const QString& payload);
    void received(const QString& threadId);
    void updates(const SupportUpdatePush& update);

private:
    // The one call into the platform side.
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {});

    std::optional<SupportUpdatePush> m_held;
};
