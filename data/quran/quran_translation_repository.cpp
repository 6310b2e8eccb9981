/*
 * Turns ayah numbers into translation text, taken either from the bundled JSON asset or from one
 * installed pack. A lookup first waits for the asset and its alignment, then restores the stored
 * pack choice, then reads the pack's surah or the asset's texts; while a pack is active its gaps
 * are not filled from the asset. select() replaces the choice and empties the surah cache,
 * possibly while a lookup is suspended. Coroutines therefore compare what they captured before
 * waiting (a folder, a load number) with the members before they change shared state.
 */
#include "data/quran/quran_translation_repository.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

namespace {

[[noreturn]] void badShape(const QString& what) {
    throw ContentFormatError(QStringLiteral("translation: %1").arg(what));
}

// The underscore keeps the numbers apart: surah 1 ayah 12 gives "1_12" and surah 11 ayah 2 gives
// "11_2", where plain digits would give "112" for both.
QString key(int surah, int ayah) { return QStringLiteral("%1_%2").arg(surah).arg(ayah); }

}  // namespace

QuranTranslationRepository& QuranTranslationRepository::instance() {
    static QuranTranslationRepository repository(LibraryPacks::shared());
    return repository;
}

QuranTranslationRepository::QuranTranslationRepository(std::shared_ptr<LibraryPacks> packs, Preferences* preferences,
                                                       AssetBundle* bundle, QString assetName, QString alignmentName)
    : m_packs(std::move(packs)), m_preferences(preferences), m_bundle(bundle), m_assetName(std::move(assetName)),
      m_alignmentName(std::move(alignmentName)) {}

// One counter serves every repository in the process, so an observer need not know which instance
// changed.
Observable<int>& QuranTranslationRepository::selection() {
    static Observable<int> value{0};
    return value;
}

Preferences& QuranTranslationRepository::preferences() {
    return m_preferences ? *m_preferences : Preferences::instance();
}

QuranTranslationRepository::Shipped QuranTranslationRepository::parseBundled(const QJsonValue& json) {
    if (!json.isObject()) badShape(QStringLiteral("not an object"));
    const QJsonObject top = json.toObject();
    const QJsonValue meta = top.value(QLatin1String("meta"));
    if (!meta.isObject()) badShape(QStringLiteral("no \"meta\" object"));
    // An absent field is accepted and a field of another type is refused, even though the name
    // alone is kept: {"author": 3} fails, {} passes with an empty name.
    for (const char* field : {"name", "author", "lang", "source"}) {
        const QJsonValue v = meta.toObject().value(QLatin1String(field));
        if (!v.isUndefined() && !v.isString()) badShape(QStringLiteral("\"%1\" is not text").arg(QLatin1String(field)));
    }
    const QJsonValue ayahs = top.value(QLatin1String("ayahs"));
    if (!ayahs.isArray()) badShape(QStringLiteral("no \"ayahs\" array"));
    Shipped shipped;
    shipped.meta.name = meta.toObject().value(QLatin1String("name")).toString();
    for (const QJsonValue& item : ayahs.toArray()) {
        const QJsonObject o = item.toObject();
        const QJsonValue s = o.value(QLatin1String("s"));
        const QJsonValue a = o.value(QLatin1String("a"));
        const QJsonValue t = o.value(QLatin1String("t"));
        if (!item.isObject() || !s.isDouble() || !a.isDouble() || !t.isString())
            badShape(QStringLiteral("an ayah entry lacks \"s\", \"a\" or \"t\""));
        // A repeated surah and ayah replaces the earlier text, so the last entry in the array
        // wins.
        shipped.texts.insert(key(s.toInt(), a.toInt()), t.toString());
    }
    return shipped;
}

QMap<int, QString> QuranTranslationRepository::parsePackSurah(const QJsonValue& json) {
    if (!json.isArray()) badShape(QStringLiteral("a pack surah is not an array"));
    QMap<int, QString> texts;
    for (const QJsonValue& item : json.toArray()) {
        const QJsonArray pair = item.toArray();
        if (!item.isArray() || pair.size() < 2 || !pair.at(0).isDouble() || !pair.at(1).isString())
            badShape(QStringLiteral("a pack ayah is not [number, text]"));
        // The cast cuts a fraction off, so [2.7, "t"] is stored under ayah 2.
        texts.insert(static_cast<int>(pair.at(0).toDouble()), pair.at(1).toString());
    }
    return texts;
}

QCoro::Task<void> QuranTranslationRepository::load() {
    // Both files or neither: a text without its alignment would be looked up
    // under the wrong numbers.
    AyahAlignment alignment = co_await JsonAsset::load<AyahAlignment>(m_alignmentName, &AyahAlignment::parse, m_bundle);
    Shipped shipped =
        co_await JsonAsset::load<Shipped>(m_assetName, &QuranTranslationRepository::parseBundled, m_bundle);
    // Nothing is assigned until both files have decoded. m_shipped is the mark ensureLoaded()
    // tests, so it is set last, with no wait between the two.
    m_alignment = std::move(alignment);
    m_shipped = std::move(shipped);
}

QCoro::Task<void> QuranTranslationRepository::ensureLoaded() {
    if (m_shipped) co_return;
    // Concurrent first calls share one load; a failed one is forgotten, so
    // the next call starts again.
    if (!m_loading) {
        // The number identifies this load, so that a caller resuming late can tell it from a
        // retry.
        m_runningLoad = ++m_loadId;
        m_loading = shareTask(load());
    }
    // A copy of the future, because another waiting caller may reset m_loading before this one
    // resumes.
    QFuture<void> pending = *m_loading;
    const quint64 id = m_runningLoad;
    const std::function done = [this, id] {
        // Say load 1 fails for callers A and B. A clears it and a retry starts load 2; when B
        // resumes with id 1, the numbers differ and load 2 stays in place.
        if (m_loading && m_runningLoad == id) m_loading.reset();
    };
    try {
        co_await QFuture<void>(pending);
        pending.waitForFinished();  // rethrows a failure stored in the future
        done();
    } catch (...) {
        done();
        throw;
    }
}

void QuranTranslationRepository::ensurePack() {
    if (m_packRestored) return;
    // Set before the attempt, so a failed restore is not repeated on each lookup.
    m_packRestored = true;
    try {
        const std::optional<QString> id = prefs::readString(preferences(), QString::fromLatin1(kPackKey));
        if (!id) return;
        // A stored id that matches no installed pack leaves both members empty, and lookups use
        // the shipped text. The preference is not touched.
        for (const LibraryPackInfo& pack : m_packs->installed(LibraryPackKind::translation))
            if (pack.id == *id) {
                m_packFolder = m_packs->folderOf(LibraryPackKind::translation, pack.id);
                m_activePack = pack;
                break;
            }
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[translation] chosen pack not restored: %1").arg(QString::fromUtf8(e.what()));
        // Folder and pack are cleared together: the folder decides where texts come from, the pack
        // what meta() and isRtl() report.
        m_activePack.reset();
        m_packFolder.reset();
    }
}

QCoro::Task<QMap<int, QString>> QuranTranslationRepository::packSurah(int surah) {
    if (const auto it = m_packCache.constFind(surah); it != m_packCache.cend()) co_return *it;
    // Copied, since select() can change or clear the member while the decode below is awaited.
    const QString folder = *m_packFolder;
    QMap<int, QString> texts;
    // Without bytes the map stays empty and is cached like any other, so a missing surah is not
    // requested again while its entry lasts.
    if (const std::optional<QByteArray> bytes = m_packs->surahBytes(folder, surah))
        texts = co_await JsonAsset::decodeBytes<QMap<int, QString>>(QStringLiteral("surah.json.br"), *bytes,
                                                                    &QuranTranslationRepository::parsePackSurah);
    // A choice made while the surah was decoding has emptied the cache; the
    // old pack's text does not go into it.
    if (m_packFolder != folder) co_return texts;
    // Two lookups may decode the same surah at once. The second finds it cached and must not add
    // it to the order again, or one surah would take two of the places.
    if (!m_packCache.contains(surah)) {
        while (m_packOrder.size() >= kPackCacheSize) m_packCache.remove(m_packOrder.takeFirst());
        m_packOrder.append(surah);
    }
    m_packCache.insert(surah, texts);
    co_return texts;
}

QCoro::Task<std::optional<QString>> QuranTranslationRepository::getTranslation(int surah, int ayah) {
    // Must finish before the next line, whose argument already reads m_alignment.
    co_await ensureLoaded();
    co_return co_await getTranslationForHafsAyahs(surah, m_alignment.hafsAyahsForQalun(surah, ayah));
}

QCoro::Task<std::optional<QString>> QuranTranslationRepository::getTranslationForHafsAyahs(int surah,
                                                                                           QList<int> ayahs) {
    co_await ensureLoaded();
    ensurePack();
    std::optional<QMap<int, QString>> pack;
    // A surah the pack lacks still gives a map, though an empty one, so the choice below stays
    // with the pack.
    if (m_packFolder) pack = co_await packSurah(surah);
    QStringList kept;
    for (int ayah : ayahs) {
        // A missing ayah yields an empty string, so it is dropped in the same way as a blank text.
        const QString text = (pack ? pack->value(ayah) : m_shipped->texts.value(key(surah, ayah))).trimmed();
        if (!text.isEmpty()) kept.append(text);
    }
    if (kept.isEmpty()) co_return std::nullopt;
    co_return kept.join(QStringLiteral("\n\n"));
}

void QuranTranslationRepository::select(std::optional<LibraryPackInfo> pack) {
    if (pack)
        preferences().setString(QString::fromLatin1(kPackKey), pack->id);
    else
        preferences().remove(QString::fromLatin1(kPackKey));
    // Uses pack->id, so it has to come before the pack is moved into m_activePack.
    m_packFolder =
        pack ? std::optional<QString>(m_packs->folderOf(LibraryPackKind::translation, pack->id)) : std::nullopt;
    m_activePack = std::move(pack);
    // The cache is keyed by surah number alone; entries left here would be served as the new
    // pack's text.
    m_packCache.clear();
    m_packOrder.clear();
    m_packRestored = true;
    // Raised last, so whoever reads the repository in response finds the new choice in place.
    // Adding one changes the value even when the same pack is chosen again.
    selection().set(selection().value() + 1);
}

// Neither loads nor restores anything: before the first lookup it gives none, even if a pack is
// stored in preferences, unless select() has run.
std::optional<TranslationMeta> QuranTranslationRepository::meta() const {
    if (m_activePack) return TranslationMeta{m_activePack->title};
    if (m_shipped) return m_shipped->meta;
    return std::nullopt;
}

bool QuranTranslationRepository::isRtl() const {
    if (!m_activePack || !m_activePack->language) return false;
    static const QStringList rtl{QStringLiteral("ur"), QStringLiteral("fa"), QStringLiteral("ps"),
                                 QStringLiteral("ku"), QStringLiteral("ug"), QStringLiteral("sd"),
                                 QStringLiteral("dv"), QStringLiteral("he"), QStringLiteral("ar")};
    return rtl.contains(*m_activePack->language);
}
