/*
 * Turns the server's JSON into update announcements and broadcasts, and decides which of them
 * apply. Fields a notice can't do without, or whose wrong type makes it doubtful, raise
 * NoticeFormatError; lesser ones are left unset. parseBroadcasts() catches that error for each
 * element, while UpdateAnnouncement::fromJson() passes it to its caller. The results then feed two
 * choices: isNewerThan() compares an announcement with the installed version, as split by
 * splitNoticeVersion(), and pickBroadcast() selects one message from the parsed list.
 */
#include "features/app_notices/server_notice_models.h"

#include "data/support/ordered_json.h"
#include "platform/base/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

// A JSON value written out as text: strings as they are, numbers in their
// shortest form, everything else as compact JSON.
QString asText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are written without a fraction or exponent, so 2.0 becomes "2". Below 1e15
        // a double holds every integer exactly and the cast to qint64 is in range.
        if (std::trunc(d) == d && std::abs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

// A plain decimal integer, optionally signed; nothing else.
std::optional<qint64> decimal(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A sign counts only in first place and with something after it, so "-5" passes while "-",
        // "5-" and " 5" don't.
        if (!(c >= u'0' && c <= u'9') && !(i == 0 && (c == u'-' || c == u'+') && text.size() > 1)) return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits alone don't guarantee a fit: "9223372036854775808" is one above the qint64 maximum
    // and gives no value.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

// " 1.4.2+37 " gives version "1.4.2" and build 37. Without a "+", or with a build that isn't an
// integer as in "1.4.2+beta", the build stays empty. Anything after a second "+" is ignored.
NoticeVersion splitNoticeVersion(const QString& installed) {
    const QStringList pieces = installed.trimmed().split(u'+');
    NoticeVersion split;
    split.version = pieces.value(0);
    if (pieces.size() >= 2) split.build = decimal(pieces.at(1));
    return split;
}

UpdateAnnouncement UpdateAnnouncement::fromJson(const QJsonObject& json) {
    UpdateAnnouncement a;
    const QJsonValue id = json.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty()) throw NoticeFormatError(QStringLiteral("app update without an id"));
    a.id = id.toString();
    const QJsonValue latest = json.value(QLatin1String("latest"));
    if (latest.isObject()) {
        const QJsonObject l = latest.toObject();
        // The contains() test keeps a missing version apart from a null one, which asText() would
        // write as "null".
        if (l.contains(QLatin1String("version"))) a.version = asText(l.value(QLatin1String("version"))).trimmed();
        const QJsonValue build = l.value(QLatin1String("build"));
        if (build.isDouble()) {
            const double d = build.toDouble();
            // A fraction is cut off, so 41.9 becomes 41. The bound lies just under the qint64
            // maximum of about 9.22e18, because converting a double outside the range is undefined
            // behaviour.
            if (std::isfinite(d) && std::abs(d) < 9.2e18) a.build = qint64(std::trunc(d));
        } else if (!build.isUndefined()) {
            // Accepts a build sent as a string, such as "41". Null and booleans become words here,
            // which decimal() refuses, so the build stays empty.
            a.build = decimal(asText(build));
        }
    }
    // Only a JSON true counts; 1 or "true" leaves the update optional.
    a.required = json.value(QLatin1String("required")) == QJsonValue(true);
    const QJsonValue store = json.value(QLatin1String("store_url"));
    if (store.isString() && !store.toString().trimmed().isEmpty()) a.storeUrl = store.toString().trimmed();
    // "title" and "body": a text, or "" for null or missing.
    const JsonFields fields(json, [](const QString& key, const char*) {
        throw NoticeFormatError(QStringLiteral("app update with a bad ") + key);
    });
    a.title = fields.optionalText(QStringLiteral("title")).value_or(QString());
    a.body = fields.optionalText(QStringLiteral("body")).value_or(QString());
    const QJsonValue items = json.value(QLatin1String("items"));
    // Elements that aren't objects are skipped. A missing or null list means no items, but another
    // type rejects the whole announcement.
    if (items.isArray()) {
        for (const QJsonValue& item : items.toArray())
            if (item.isObject()) a.items << WhatsNewItem::fromJson(item);
    } else if (!items.isUndefined() && !items.isNull()) {
        throw NoticeFormatError(QStringLiteral("app update with bad items"));
    }
    return a;
}

bool UpdateAnnouncement::isNewerThan(const QString& installedVersion, std::optional<qint64> installedBuild) const {
    // Builds decide alone when both sides have one: 41 beats 40 whatever the version texts say,
    // and equal builds are not newer.
    if (build && installedBuild) return *build > *installedBuild;
    // With no pair of builds and no announced version there is nothing to compare, and the
    // announcement counts as newer.
    if (version.isEmpty()) return true;
    return compareWhatsNewVersions(version, installedVersion) > 0;
}

QByteArray UpdatePushAddress::toJson() const {
    return OrderedJsonObject()
        .add(QStringLiteral("kind"), kind)
        .add(QStringLiteral("token"), token)
        .add(QStringLiteral("sandbox"), sandbox)
        .bytes();
}

BroadcastMessage BroadcastMessage::fromJson(const QJsonObject& json) {
    const QJsonValue id = json.value(QLatin1String("id"));
    const QJsonValue title = json.value(QLatin1String("title"));
    if (!id.isString() || id.toString().isEmpty() || !title.isString() || title.toString().trimmed().isEmpty())
        throw NoticeFormatError(QStringLiteral("broadcast without an id or a title"));
    BroadcastMessage m;
    // The id is kept exactly as sent, unlike the trimmed title, because pickBroadcast() compares
    // it for equality with the pushed id.
    m.id = id.toString();
    m.title = title.toString().trimmed();
    const QJsonValue body = json.value(QLatin1String("body"));
    if (body.isString()) {
        m.body = body.toString().trimmed();
    } else if (!body.isUndefined() && !body.isNull()) {
        throw NoticeFormatError(QStringLiteral("broadcast with a bad body"));
    }
    const QJsonValue icon = json.value(QLatin1String("icon"));
    if (icon.isString()) m.icon = icon.toString();
    const QJsonValue expires = json.value(QLatin1String("expires_at"));
    if (expires.isDouble()) {
        const double ms = std::trunc(expires.toDouble());
        // QDateTime spans far more than this; beyond it the value is garbage.
        constexpr double kLimit = 8.64e15;
        if (!std::isfinite(ms) || std::abs(ms) > kLimit)
            throw NoticeFormatError(QStringLiteral("broadcast with an expiry out of range"));
        m.expiresAt = QDateTime::fromMSecsSinceEpoch(qint64(ms));
    }
    const QJsonValue button = json.value(QLatin1String("button"));
    if (button.isObject()) {
        const QJsonObject b = button.toObject();
        const QJsonValue label = b.value(QLatin1String("label"));
        // A button without a usable label or target is dropped and the message is kept. m.button
        // is set only once a target has been accepted, so a button has either a url or a route.
        if (label.isString() && !label.toString().trimmed().isEmpty()) {
            const QString kind = b.value(QLatin1String("kind")).toString();
            const QJsonValue url = b.value(QLatin1String("url"));
            const QJsonValue route = b.value(QLatin1String("route"));
            BroadcastButton made{label.toString().trimmed(), std::nullopt, std::nullopt};
            if (kind == QLatin1String("url") && url.isString()) {
                // Only a web page over TLS: no other scheme reaches the
                // desktop's opener from the server.
                const QUrl address(url.toString(), QUrl::StrictMode);
                if (address.isValid() && address.scheme().toLower() == QLatin1String("https") &&
                    !address.host().isEmpty()) {
                    made.url = address;
                    m.button = made;
                }
            } else if (kind == QLatin1String("route") && route.isString()) {
                made.route = route.toString();
                m.button = made;
            }
        }
    }
    return m;
}

QList<BroadcastMessage> parseBroadcasts(const QByteArray& body) {
    QList<BroadcastMessage> list;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // An unreadable body gives the same empty list as one without broadcasts; the caller can't
    // tell them apart.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return list;
    const QJsonValue broadcasts = doc.object().value(QLatin1String("broadcasts"));
    if (!broadcasts.isArray()) return list;
    for (const QJsonValue& element : broadcasts.toArray()) {
        if (!element.isObject()) continue;
        // The try surrounds a single element, so one malformed broadcast is left out and the
        // others keep their order.
        try {
            list << BroadcastMessage::fromJson(element.toObject());
        } catch (const NoticeFormatError&) {}
    }
    return list;
}

// Expired messages are removed first, so even a pushed one can't return. A live pushed message
// wins even if already seen; otherwise the first unseen one in list order is taken. With A seen
// and B and C unseen, pushing C gives C, while pushing an unknown id gives B.
std::optional<BroadcastMessage> pickBroadcast(const std::optional<QString>& pushedId,
                                              const QList<BroadcastMessage>& list, const QDateTime& now,
                                              const std::function<bool(const QString& id)>& seen) {
    QList<BroadcastMessage> live;
    for (const BroadcastMessage& m : list)
        if (!m.expired(now)) live << m;
    if (pushedId)
        for (const BroadcastMessage& m : live)
            if (m.id == *pushedId) return m;
    for (const BroadcastMessage& m : live)
        if (!seen || !seen(m.id)) return m;
    return std::nullopt;
}
