/*
 * Carries the support chat's questions to the platform's push side and turns the answers into
 * typed results. Each question goes through invoke(), which here answers with an empty QVariant,
 * so the callers' type checks end in none or false. The two parsers are static and can be used on
 * a map without the bridge. The one piece of state is the held opening notification, which lets
 * two callers interested in different types share a single answer.
 */
#include "features/support/support_push.h"

#include "data/support/support_records.h"

SupportPush& SupportPush::instance() {
    static SupportPush push;
    return push;
}

QCoro::Task<QVariant> SupportPush::invoke(QString, QVariant) { co_return QVariant(); }

QCoro::Task<std::optional<QString>> SupportPush::installId() {
    const QVariant v = co_await invoke(QStringLiteral("installId"));
    // The type is tested, not converted: a number would count as no answer instead of becoming
    // text.
    if (v.typeId() == QMetaType::QString) co_return v.toString();
    co_return std::nullopt;
}

QCoro::Task<std::optional<SupportPushToken>> SupportPush::token() {
    const QVariant v = co_await invoke(QStringLiteral("token"));
    if (v.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    // No answer gives none, but a map with wrong fields throws SupportFormatError out of the
    // awaited task.
    co_return parseToken(v.toMap());
}

QCoro::Task<std::optional<QString>> SupportPush::takeOpened() {
    const QVariant v = co_await invoke(QStringLiteral("takeOpened"));
    if (v.typeId() == QMetaType::QString) co_return v.toString();
    co_return std::nullopt;
}

QCoro::Task<std::optional<SupportUpdatePush>> SupportPush::takeOpenedUpdate() {
    const QVariant v = co_await invoke(QStringLiteral("takeOpenedUpdate"));
    if (v.typeId() != QMetaType::QVariantMap) co_return std::nullopt;
    co_return parseUpdate(v.toMap());
}

QCoro::Task<std::optional<SupportUpdatePush>> SupportPush::takeOpenedOfType(QString type) {
    std::optional<SupportUpdatePush> update;
    // While a notification is held, the platform is not asked again. The slot is emptied first and
    // filled again below if the type still does not match.
    if (m_held) {
        update = m_held;
        m_held.reset();
    } else {
        update = co_await takeOpenedUpdate();
    }
    if (!update) co_return std::nullopt;
    if (update->type == type) co_return update;
    // Held for the other type's caller. If an "app_update" opened the program and "broadcast" is
    // asked for first, that caller gets none and the next request for "app_update" receives it.
    m_held = update;
    co_return std::nullopt;
}

void SupportPush::setShowing(bool showing) {
    // A QCoro task starts running when it is created, so the call is made without being awaited;
    // nobody waits for its result.
    auto call = invoke(QStringLiteral("setShowing"), showing);
    Q_UNUSED(call);
}

QCoro::Task<bool> SupportPush::requestPermission() {
    const QVariant v = co_await invoke(QStringLiteral("requestPermission"));
    co_return v.typeId() == QMetaType::Bool&& v.toBool();
}

SupportPushToken SupportPush::parseToken(const QVariantMap& map) {
    const QVariant platform = map.value(QStringLiteral("platform"));
    const QVariant token = map.value(QStringLiteral("token"));
    const QVariant sandbox = map.value(QStringLiteral("sandbox"));
    // Platform and token must be text. The sandbox flag may be absent, but if present it must be a
    // bool.
    if (platform.typeId() != QMetaType::QString || token.typeId() != QMetaType::QString ||
        (sandbox.isValid() && sandbox.typeId() != QMetaType::Bool))
        throw SupportFormatError(QStringLiteral("push token: unexpected fields"));
    return SupportPushToken{platform.toString(), token.toString(), sandbox.isValid() && sandbox.toBool()};
}

SupportUpdatePush SupportPush::parseUpdate(const QVariantMap& map) {
    // Separates a missing field, which gives none, from one of the wrong type, which throws.
    auto optionalText = [&map](const char* key) -> std::optional<QString> {
        const QVariant v = map.value(QLatin1String(key));
        if (!v.isValid()) return std::nullopt;
        if (v.typeId() != QMetaType::QString)
            throw SupportFormatError(QStringLiteral("update push: unexpected fields"));
        return v.toString();
    };
    SupportUpdatePush out;
    out.opened = true;
    out.id = optionalText("id");
    out.app = optionalText("app");
    // Called for its type check alone; the value is not kept.
    optionalText("version");
    // An exact match is needed for "broadcast"; a missing, unknown or differently cased type falls
    // back to "app_update" without an error.
    out.type = map.value(QStringLiteral("type")) == QVariant(QStringLiteral("broadcast"))
                   ? QStringLiteral("broadcast")
                   : QStringLiteral("app_update");
    return out;
}
