/*
 * Serves hadiths from bundled JSON, loading on demand and remembering the results in a State
 * shared by the running coroutines. The index comes first: it lists the collections and the asset
 * path of each, and the other reads wait for it. hadithsOf then loads one collection file at most
 * until it is cached, and the hadith of the day gathers all collections through it into one sorted
 * list. Cache fields are filled only after a load has succeeded.
 */
#include "data/hadith/hadith_json_data_source.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/named_worker.h"
#include "data/hadith/hadith_json_adapter.h"

#include <qcoro/qcorofuture.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Built outside the coroutine: GCC 12 mishandles init-captures that move
// from a coroutine's own variables.
auto parseJob(QString json, qint64 collectionId, QString what) {
    // The job owns its text, because it can run on another thread after the caller's variables
    // have been moved from.
    return [json = std::move(json), collectionId, what = std::move(what)] {
        return HadithJsonAdapter::parseCollectionFile(json, collectionId, what);
    };
}

}  // namespace

HadithJsonDataSource::HadithJsonDataSource(QString indexAsset) : m_state(std::make_shared<State>()) {
    m_state->indexAsset = std::move(indexAsset);
}

// A missing or null "collections" is an empty index, and a missing or null "asset" becomes an
// empty path. Any other wrong type rejects the whole index, not just that entry.
QList<HadithJsonDataSource::CollectionAssetMeta> HadithJsonDataSource::parseIndex(const QString& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ContentFormatError(QStringLiteral("Hadith index is not valid JSON: ") + error.errorString());
    if (!doc.isObject()) throw ContentFormatError(QStringLiteral("Hadith index: the root is not an object"));
    const QJsonValue list = doc.object().value(QStringLiteral("collections"));
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        throw ContentFormatError(QStringLiteral("Hadith index: \"collections\" is not an array"));
    QList<CollectionAssetMeta> metas;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            throw ContentFormatError(QStringLiteral("Hadith index: a collection is not an object"));
        const QJsonObject o = element.toObject();
        const QJsonValue asset = o.value(QStringLiteral("asset"));
        if (!asset.isUndefined() && !asset.isNull() && !asset.isString())
            throw ContentFormatError(QStringLiteral("Hadith index: an \"asset\" is not text"));
        metas.append({HadithJsonAdapter::collectionFromJson(o), asset.toString()});
    }
    // Stability keeps entries with the same id in file order, and hadithsOf uses the first of
    // them.
    std::stable_sort(metas.begin(), metas.end(), [](const CollectionAssetMeta& a, const CollectionAssetMeta& b) {
        return a.collection.id < b.collection.id;
    });
    return metas;
}

// Two calls that overlap can both find the state empty and both read the index; each then stores
// its own complete result. Nothing is assigned until parsing is done, so an exception leaves the
// state unset.
QCoro::Task<void> HadithJsonDataSource::ensureIndexLoaded(std::shared_ptr<State> state) {
    if (state->collections && state->metas) co_return;
    const QString text = co_await loadContentString(state->indexAsset);
    QList<CollectionAssetMeta> metas = parseIndex(text);
    QList<HadithCollection> collections;
    // The collections are copied out before metas is moved into the state.
    for (const CollectionAssetMeta& meta : metas) collections.append(meta.collection);
    state->metas = std::move(metas);
    state->collections = std::move(collections);
}

QCoro::Task<QList<HadithCollection>> HadithJsonDataSource::getCollections() {
    // Taken before the first suspension, so the rest of the coroutine needs the state and not this
    // object.
    auto state = m_state;
    co_await ensureIndexLoaded(state);
    co_return QList<HadithCollection>(*state->collections);
}

// Static and given its meta by value, so the coroutine frame holds all it needs while it waits.
QCoro::Task<QList<HadithModel>> HadithJsonDataSource::loadCollectionFile(CollectionAssetMeta meta) {
    QString json = co_await loadMaybeCompressedJson(meta.asset);
    const QString what = QStringLiteral("Hadith collection file \"%1\"").arg(meta.asset);
    if (!JsonAsset::offThread()) co_return HadithJsonAdapter::parseCollectionFile(json, meta.collection.id, what);
    // A large collection is decoded and walked away from the UI thread.
    QFuture<QList<HadithModel>> parsing =
        runOnNamedWorker(QStringLiteral("hadith json"), parseJob(std::move(json), meta.collection.id, what));
    co_return co_await parsing;
}

QCoro::Task<QList<HadithModel>> HadithJsonDataSource::hadithsOf(std::shared_ptr<State> state, qint64 collectionId) {
    co_await ensureIndexLoaded(state);
    if (const auto it = state->loaded.constFind(collectionId); it != state->loaded.constEnd())
        co_return QList<HadithModel>(it.value());
    // A copy, not a pointer into the state: an overlapping index load may replace the list while
    // the file is being read.
    std::optional<CollectionAssetMeta> meta;
    for (const CollectionAssetMeta& m : *state->metas)
        if (m.collection.id == collectionId) {
            meta = m;
            break;
        }
    // An id absent from the index is an error, unlike a collection whose file holds no hadith,
    // which yields an empty list.
    if (!meta) throw StateError(QStringLiteral("Hadith collection %1 not found").arg(collectionId));
    QList<HadithModel> hadiths = co_await loadCollectionFile(*meta);
    state->loaded.insert(collectionId, hadiths);
    co_return hadiths;
}

QCoro::Task<QList<HadithModel>> HadithJsonDataSource::getHadithsByCollection(qint64 collectionId) {
    co_return co_await hadithsOf(m_state, collectionId);
}

QCoro::Task<std::optional<HadithModel>> HadithJsonDataSource::getHadithOfDay(qint64 dayIndex) {
    auto state = m_state;
    if (!state->all) {
        co_await ensureIndexLoaded(state);
        // Copied because the loop suspends on each collection and state->metas could be replaced
        // in between.
        const QList<CollectionAssetMeta> metas = *state->metas;
        QList<HadithModel> all;
        for (const CollectionAssetMeta& meta : metas) all.append(co_await hadithsOf(state, meta.collection.id));
        sortByCollectionAndNumber(all);
        // If one collection fails, this is not reached, but the collections already read stay in
        // loaded and are not read again on the next try.
        state->all = std::move(all);
    }
    // This also keeps a length of zero out of the remainder in wrappedIndex. With 3 hadiths, day 7
    // takes index 1 and day -1 takes index 2.
    if (state->all->isEmpty()) co_return std::nullopt;
    co_return HadithModel(state->all->at(wrappedIndex(dayIndex, state->all->size())));
}
