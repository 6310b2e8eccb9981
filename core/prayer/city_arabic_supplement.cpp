/*
 * Loads a JSON object of Arabic city names and answers lookups by code from it. The first load()
 * starts loadOnce(), which reads the asset through parse() or parseText() and puts the outcome
 * into one state object; callers arriving meanwhile wait on the same future. lookup() just reads
 * that state, so it gives nothing until a load has finished, and a failure leaves an empty map
 * with the failed flag set.
 */
#include "core/prayer/city_arabic_supplement.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QFuture>
#include <QJsonObject>

#include <exception>
#include <optional>

namespace {

struct SupplementState {
    // Unset means no load has finished; empty means one finished without names, as after a
    // failure.
    std::optional<QHash<QString, QString>> map;
    bool failed = false;
    std::optional<QFuture<void>> pending;
    int generation = 0;  // a reset drops the result of a load still running
};

SupplementState& state() {
    static SupplementState s;
    return s;
}

QCoro::Task<QHash<QString, QString>> readAsset() {
    if (JsonAsset::offThread()) {
        co_return co_await JsonAsset::load<QHash<QString, QString>>(CityArabicSupplement::kAssetPath,
                                                                    &CityArabicSupplement::parse);
    }
    const QString text = co_await loadContentString(CityArabicSupplement::kAssetPath);
    co_return CityArabicSupplement::parseText(text);
}

QCoro::Task<void> loadOnce() {
    // Taken before the first wait, so that a resetForTesting() during the read shows as a changed
    // number below.
    const int generation = state().generation;
    QHash<QString, QString> map;
    bool failed = false;
    try {
        map = co_await readAsset();
    } catch (const std::exception& e) {
        failed = true;
        qDebug().noquote() << QStringLiteral("CityArabicSupplement.load: ") + errorText(e);
    } catch (...) {
        failed = true;
        qDebug().noquote() << QStringLiteral("CityArabicSupplement.load: unknown error");
    }
    auto& s = state();
    // A stale load leaves everything alone, pending included, since that may belong to a newer
    // load.
    if (s.generation != generation) co_return;
    s.failed = failed;
    s.map = failed ? QHash<QString, QString>() : std::move(map);
    s.pending.reset();
}

}  // namespace

// The state is asked for afresh rather than held: a coroutine's frame may not
// keep a reference to a file-local type.
QCoro::Task<void> CityArabicSupplement::load() {
    if (state().map || state().failed) co_return;
    if (!state().pending) {
        // loadOnce() may run to its end inside this call and clear pending, so a finished future
        // must not be stored after it.
        QFuture<void> future = shareTask(loadOnce());
        // A load that finished at once has already set the map.
        if (!future.isFinished())
            state().pending = future;
        else
            co_return;
    }
    // Copied, because loadOnce() clears pending while callers still wait on it.
    QFuture<void> future = *state().pending;
    co_await future;
}

std::optional<QString> CityArabicSupplement::lookup(const QString& cityCode) {
    const auto& s = state();
    if (!s.map) return std::nullopt;
    // parse() upper-cased the keys, so the code is too: "tr.x" finds "TR.X".
    const auto it = s.map->constFind(cityCode.toUpper());
    if (it == s.map->constEnd()) return std::nullopt;
    return *it;
}

bool CityArabicSupplement::isLoaded() { return state().map.has_value(); }

bool CityArabicSupplement::loadFailed() { return state().failed; }

QHash<QString, QString> CityArabicSupplement::parse(const QJsonValue& value) {
    QHash<QString, QString> map;
    if (!value.isObject()) return map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue member = it.value();
        // Members are names; a number is kept as its text, other values as empty.
        const QString text = member.isString()   ? member.toString()
                             : member.isDouble() ? QString::number(member.toDouble())
                                                 : QString();
        // Keys that differ only in case fall together, and the later one in the object's order
        // stays.
        map.insert(it.key().toUpper(), text);
    }
    return map;
}

QHash<QString, QString> CityArabicSupplement::parseText(const QString& text) {
    const QString body = text.trimmed();
    if (body.isEmpty()) return {};
    return parse(JsonAsset::decodeText(kAssetPath, body));
}

void CityArabicSupplement::resetForTesting() {
    auto& s = state();
    s.map.reset();
    s.failed = false;
    s.pending.reset();
    ++s.generation;
}
