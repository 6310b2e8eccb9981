/*
 * Answers three questions about a mushaf ayah from JSON assets: its occasions, its similar ayahs
 * and its explained words. A query turns the mushaf ayah into the Hafs ayahs it covers and
 * collects what is listed under each; occasions and similar ayahs then translate their numbers
 * back. Those two stores keep a parsed index and share one load between waiting calls through
 * awaitLoad. The word book keeps its JSON as read, keeps its first outcome even when that is a
 * failure, and checks an entry only when its ayah is asked for.
 */
#include "data/study_json/json_ayah_stores.h"

#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "data/study_json/json_fields.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QJsonArray>
#include <QSet>

using namespace study_json;

namespace {

// Awaits a shared load and keeps it for later calls; a failure forgets the
// load (unless a newer one replaced it) so the next call starts again.
// `pending` and `generation` belong to the store that `alive` follows: once
// it is gone they are not touched, and the call ends with StateError.
template <typename Index>
QCoro::Task<std::shared_ptr<const Index>> awaitLoad(std::optional<QFuture<std::shared_ptr<const Index>>>& pending,
                                                    int& generation, std::shared_ptr<bool> alive, QString path) {
    // Tells a load that failed from a newer one. Two calls wait at generation 0 and the load
    // fails: the first to resume clears `pending` and makes it 1, the second sees 1 instead of 0
    // and leaves alone whatever load has been started since.
    const int mine = generation;
    // A copy shares the running load, so the wait does not depend on `pending`, which may be
    // cleared or destroyed meanwhile.
    QFuture<std::shared_ptr<const Index>> future = *pending;
    const std::function gone = [&path] { return StateError(QStringLiteral("closed while loading ") + path); };
    std::shared_ptr<const Index> index;
    try {
        index = co_await future;
    } catch (...) {
        // This test has to come before `generation` is read: both references point into the store.
        if (!*alive) throw gone();
        if (generation == mine) {
            pending.reset();
            ++generation;
        }
        reportUnreadable(path, std::current_exception());
        throw;
    }
    // A load that succeeded for a store that is gone still ends in an error, so the caller does
    // not go on to use the store's members.
    if (!*alive) throw gone();
    co_return index;
}

// The word book as an object, or null when it cannot be loaded.
QCoro::Task<QJsonValue> loadWordBook(AssetBundle* bundle) {
    // The failure is turned into a value here, so the shared future finishes normally and forAyah
    // can tell it by the missing object.
    const QString path = QString::fromLatin1(NuzhaRepository::kAsset);
    try {
        QJsonValue value = co_await JsonAsset::load<QJsonValue>(
            path, [](const QJsonValue& v) { return QJsonValue(objectOf(v, "word book file")); }, bundle);
        co_return value;
    } catch (...) {
        reportUnreadable(path, std::current_exception());
    }
    co_return QJsonValue(QJsonValue::Null);
}

}  // namespace

AsbabAlNuzoolRepository::AsbabAlNuzoolRepository(StudyTextCleaner clean, AssetBundle* bundle)
    : m_clean(std::move(clean)), m_bundle(bundle) {}

// One occasion becomes one shared entry listed under each ayah it names: surah 2 with ayahs 1 and
// 2 is found under "2_1" and "2_2". The key must be built the same way in getAsbab.
AsbabAlNuzoolRepository::Index AsbabAlNuzoolRepository::parse(const QJsonValue& json, const StudyTextCleaner& clean) {
    const QJsonObject root = objectOf(json, "occasions file");
    Index index;
    const QJsonObject meta = objectOf(root.value(QLatin1String("meta")), "occasions meta");
    const QJsonValue source = meta.value(QLatin1String("source"));
    // A source that is absent or null is allowed and leaves the field unset; one of another type
    // fails the whole file.
    if (!source.isUndefined() && !source.isNull()) index.source = textOf(source, "occasions source");
    for (const QJsonValue& e : arrayOf(root.value(QLatin1String("entries")), "occasions entries")) {
        const QJsonObject object = objectOf(e, "occasion");
        auto entry = std::make_shared<AsbabEntry>();
        entry->surah = int(intOf(object.value(QLatin1String("s")), "occasion surah"));
        for (const QJsonValue& a : arrayOf(object.value(QLatin1String("a")), "occasion ayahs"))
            entry->ayahs.append(int(intOf(a, "occasion ayah")));
        // getAsbab takes the first and last ayah of every entry it renders, so an empty list must
        // not get into the index.
        if (entry->ayahs.isEmpty()) throw ContentFormatError(QStringLiteral("an occasion names no ayah"));
        const QString text = textOf(object.value(QLatin1String("text")), "occasion text");
        entry->text = clean ? clean(text) : text;
        for (int a : std::as_const(entry->ayahs))
            index.byAyah[QStringLiteral("%1_%2").arg(entry->surah).arg(a)].append(entry);
    }
    return index;
}

QCoro::Task<void> AsbabAlNuzoolRepository::ensureLoaded() {
    if (m_index) co_return;
    if (!m_pending) {
        // The load may outlive the store, so the parser works on its own copy of the cleaner and
        // not on the member.
        StudyTextCleaner clean = m_clean;
        m_pending = shareTask(JsonAsset::load<std::shared_ptr<const Index>>(
            QString::fromLatin1(kAsset),
            [clean](const QJsonValue& v) { return std::make_shared<const Index>(parse(v, clean)); }, m_bundle));
    }
    std::shared_ptr<const Index> index;
    // A local copy lives in the coroutine's frame, so the handler below can ask whether the store
    // still exists without touching the store.
    std::shared_ptr<bool> alive = m_alive;
    try {
        index = co_await awaitLoad<Index>(m_pending, m_generation, m_alive, QString::fromLatin1(kAsset));
    } catch (...) {
        // Every failure of the one local file leaves the occasions unusable.
        if (*alive) m_unavailable = true;
        throw;
    }
    m_unavailable = false;
    // Several calls can wait for the same load and each arrives here; the first one fills the
    // store and the others change nothing.
    if (!m_index) {
        m_index = index;
        m_source = index->source;
    }
}

QCoro::Task<std::optional<QString>> AsbabAlNuzoolRepository::getAsbab(int surah, int ayah) {
    co_await ensureLoaded();
    QList<std::shared_ptr<const AsbabEntry>> collected;
    const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
    for (int h : hafs) {
        const QList<std::shared_ptr<const AsbabEntry>> listed =
            m_index->byAyah.value(QStringLiteral("%1_%2").arg(surah).arg(h));
        // Compares pointers, which works because parse makes a single entry per occasion; equal
        // texts of two occasions are both kept.
        for (const auto& entry : listed)
            if (!collected.contains(entry)) collected.append(entry);
    }
    if (collected.isEmpty()) co_return std::nullopt;
    QStringList rendered;
    for (const auto& entry : std::as_const(collected)) {
        // The range runs from the first listed ayah to the last, in the order of the file. An
        // occasion naming Hafs 2:1 and 2:2, both part of mushaf 2:1, gives 1 and 1 and therefore
        // gets no heading.
        const int first = qalunAyahNumbersForTafsir(entry->surah, entry->ayahs.first()).first();
        const int last = qalunAyahNumbersForTafsir(entry->surah, entry->ayahs.last()).last();
        if (first == last)
            rendered.append(entry->text);
        else
            rendered.append(formatNumerals(QStringLiteral("الآيات من %1 إلى %2").arg(first).arg(last)) +
                            QLatin1Char('\n') + entry->text);
    }
    co_return rendered.join(QStringLiteral("\n\n"));
}

MutashabihatRepository::MutashabihatRepository(AssetBundle* bundle) : m_bundle(bundle) {}

MutashabihatRepository::Index MutashabihatRepository::parse(const QJsonValue& json) {
    const QJsonObject root = objectOf(json, "similar ayahs file");
    Index index;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Keys are taken over as the file writes them, without a check; getSimilarAyahs finds only
        // those of the form "surah:ayah".
        QList<SimilarAyah>& list = index[it.key()];
        for (const QJsonValue& v : arrayOf(it.value(), "similar ayahs")) {
            const QJsonObject o = objectOf(v, "similar ayah");
            list.append(SimilarAyah{int(intOf(o.value(QLatin1String("s")), "similar surah")),
                                    int(intOf(o.value(QLatin1String("a")), "similar ayah"))});
        }
    }
    return index;
}

QCoro::Task<void> MutashabihatRepository::ensureLoaded() {
    if (m_index) co_return;
    if (!m_pending)
        m_pending = shareTask(JsonAsset::load<std::shared_ptr<const Index>>(
            QString::fromLatin1(kAsset), [](const QJsonValue& v) { return std::make_shared<const Index>(parse(v)); },
            m_bundle));
    auto index = co_await awaitLoad<Index>(m_pending, m_generation, m_alive, QString::fromLatin1(kAsset));
    if (!m_index) m_index = index;
}

QCoro::Task<QList<SimilarAyah>> MutashabihatRepository::getSimilarAyahs(int surah, int ayah) {
    co_await ensureLoaded();
    // Starting with the asked ayah keeps it out of its own answer. The set holds mushaf numbers,
    // so an entry must be translated before it is compared: Hafs 2:2 becomes 2:1 and is dropped
    // when 2:1 is asked.
    QSet<QPair<int, int>> seen{{surah, ayah}};
    QList<SimilarAyah> out;
    const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
    for (int h : hafs) {
        const QList<SimilarAyah> listed = m_index->value(QStringLiteral("%1:%2").arg(surah).arg(h));
        for (const SimilarAyah& similar : listed) {
            const QList<int> mushaf = qalunAyahNumbersForTafsir(similar.surah, similar.ayah);
            // Without a mapping the number of the file stands; with several, the first one
            // represents the ayah.
            const int m = mushaf.isEmpty() ? similar.ayah : mushaf.first();
            if (seen.contains({similar.surah, m})) continue;
            seen.insert({similar.surah, m});
            out.append(SimilarAyah{similar.surah, m});
        }
    }
    co_return out;
}

NuzhaRepository::NuzhaRepository(AssetBundle* bundle) : m_bundle(bundle) {}

// Nothing clears m_load, so a failed load is not tried again by this store.
QFuture<QJsonValue> NuzhaRepository::load() {
    if (!m_load) m_load = shareTask(loadWordBook(m_bundle));
    return *m_load;
}

QCoro::Task<QList<NuzhaEntry>> NuzhaRepository::forAyah(int surah, int ayah) {
    QFuture<QJsonValue> pending = load();
    // From here on only locals and parameters are used, so this call needs no flag that tells
    // whether the store still exists.
    const QJsonValue data = co_await pending;
    QList<NuzhaEntry> out;
    if (!data.isObject()) co_return out;
    const QJsonValue ayahs = data.toObject().value(QLatin1String("ayahs"));
    if (!ayahs.isObject()) co_return out;
    const QJsonObject byAyah = ayahs.toObject();
    const QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
    for (int h : hafs) {
        const QJsonValue list = byAyah.value(QStringLiteral("%1:%2").arg(surah).arg(h));
        // An ayah that is not listed has no explained words; one listed with anything but an array
        // is an error.
        if (list.isUndefined()) continue;
        const QJsonArray entries = arrayOf(list, "word book ayah");
        for (const QJsonValue& v : entries) {
            const QJsonArray e = arrayOf(v, "word book entry");
            // Positions 1 and 6 are read for their type alone. Asking for position 6 also rejects
            // an entry with fewer than seven elements.
            intOf(at(e, 1, "word book entry"), "word book entry [1]");
            intOf(at(e, 6, "word book entry"), "word book entry [6]");
            out.append(NuzhaEntry{int(intOf(at(e, 0, "word book entry"), "word book level")),
                                  textOf(at(e, 2, "word book entry"), "word book word"),
                                  textOf(at(e, 3, "word book entry"), "word book form"),
                                  textOf(at(e, 4, "word book entry"), "word book meaning")});
        }
    }
    co_return out;
}
