#pragma once

#include "core/whats_new/whats_new_catalogue.h"
#include "platform/base/errors.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A server answer that cannot be read as a notice.
class NoticeFormatError : public AppError {
public:
    using AppError::AppError;
};

// An installed version text "<version>+<build>" taken apart.
struct NoticeVersion {
    QString version;
    std::optional<qint64> build;
};
// Trimmed and split at "+": the first piece is the version, the second (when
// it is a decimal number) the build; further pieces are ignored.
NoticeVersion splitNoticeVersion(const QString& installed);

// The maker's announcement of the current version.
struct UpdateAnnouncement {
    QString id;
    QString version;
    std::optional<qint64> build;
    bool required = false;
    std::optional<QString> storeUrl;
    QString title;
    QString body;
    QList<WhatsNewItem> items;

    // Throws NoticeFormatError for an answer that is not one.
    static UpdateAnnouncement fromJson(const QJsonObject& json);
    bool isNewerThan(const QString& installedVersion, std::optional<qint64> installedBuild) const;
};

// Where pushes reach this installation; none on this desktop build.
struct UpdatePushAddress {
    QString kind;
    QString token;
    bool sandbox = false;

    // The members "kind", "token" and "sandbox", in that order.
    QByteArray toJson() const;
    bool operator==(const UpdatePushAddress&) const = default;
};

// A broadcast's optional button: a web page (https only) or a place in the
// program.
struct BroadcastButton {
    QString label;
    std::optional<QUrl> url;
    std::optional<QString> route;
};

struct BroadcastMessage {
    QString id;
    QString title;
    QString body;
    std::optional<QString> icon;
    std::optional<BroadcastButton> button;
    std::optional<QDateTime> expiresAt;

    // Throws NoticeFormatError for an element without an id or a title, or
    // with a field of the wrong type.
    static BroadcastMessage fromJson(const QJsonObject& json);
    bool expired(const QDateTime& at) const { return expiresAt && !(at < *expiresAt); }
};

// The broadcasts of an answer in server order; a body that is not an object
// with a "broadcasts" list gives none, and unreadable elements are skipped.
QList<BroadcastMessage> parseBroadcasts(const QByteArray& body);

// The broadcast to show: the pushed one when it is there and has not
// expired, else the first unexpired one not seen yet.
std::optional<BroadcastMessage> pickBroadcast(const std::optional<QString>& pushedId,
                                              const QList<BroadcastMessage>& list, const QDateTime& now,
                                              const std::function<bool(const QString& id)>& seen);
