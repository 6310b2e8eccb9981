#pragma once

#include "core/quran/ayah_alignment.h"
#include "data/library/library_packs.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class AssetBundle;
class Preferences;

struct TranslationMeta {
    QString name;
};

// The translation of an ayah from the active source: the shipped English
// (asset "assets/data/quran_translation_en.json") or an installed
// translation pack the user chose. Translations are numbered in the Hafs
// reading, so a mushaf ayah is converted first, through the alignment the
// build writes for the shipped text, and the texts of the Hafs ayahs it
// covers are joined. Up to 7 decoded pack surahs are kept.
class QuranTranslationRepository {
public:
    static constexpr const char* kAssetName = "assets/data/quran_translation_en.json";
    static constexpr const char* kPackKey = "translation_pack";
    static constexpr int kPackCacheSize = 7;

    static QuranTranslationRepository& instance();
    explicit QuranTranslationRepository(std::shared_ptr<LibraryPacks> packs, Preferences* preferences = nullptr,
                                        AssetBundle* bundle = nullptr,
                                        QString assetName = QString::fromLatin1(kAssetName),
                                        QString alignmentName = QString::fromLatin1(AyahAlignment::kAssetName));

    // The translation of a mushaf ayah, none when it has no text.
    QCoro::Task<std::optional<QString>> getTranslation(int surah, int ayah);
    // The texts of the listed Hafs ayahs, trimmed, blanks left out, joined by
    // a blank line; none when nothing is left.
    QCoro::Task<std::optional<QString>> getTranslationForHafsAyahs(int surah, QList<int> ayahs);

    // Makes a pack active, or the shipped English with none.
    void select(std::optional<LibraryPackInfo> pack);
    std::optional<TranslationMeta> meta() const;
    bool isRtl() const;
    const std::optional<LibraryPackInfo>& activePack() const { return m_activePack; }

    // Raised on every select().
    static Observable<int>& selection();

    struct Shipped {
        QHash<QString, QString> texts;  // "surah_ayah" -> text
        TranslationMeta meta;
    };
    // Pure conversions of decoded JSON; throw ContentFormatError on any
    // other shape.
    static Shipped parseBundled(const QJsonValue& json);
    static QMap<int, QString> parsePackSurah(const QJsonValue& json);

private:
    QCoro::Task<void> ensureLoaded();
    QCoro::Task<void> load();
    void ensurePack();
    QCoro::Task<QMap<int, QString>> packSurah(int surah);
    Preferences& preferences();

    std::shared_ptr<LibraryPacks> m_packs;
    Preferences* m_preferences;
    AssetBundle* m_bundle;
    QString m_assetName;
    QString m_alignmentName;
    std::optional<Shipped> m_shipped;
    AyahAlignment m_alignment;
    std::optional<QFuture<void>> m_loading;
    quint64 m_loadId = 0;
    quint64 m_runningLoad = 0;
    std::optional<LibraryPackInfo> m_activePack;
    std::optional<QString> m_packFolder;
    bool m_packRestored = false;
    QList<int> m_packOrder;  // insertion order of the cache
    QHash<int, QMap<int, QString>> m_packCache;
};
