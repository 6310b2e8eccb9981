#pragma once

#include "data/study_json/study_text_cleaner.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AssetBundle;

struct AsbabEntry {
    int surah = 0;
    QList<int> ayahs;  // Hafs numbers
    QString text;      // cleaned
};

// The occasions of revelation, keyed by Hafs ayah and answered per mushaf
// ayah. A failed load reaches the caller, and the next call loads again.
class AsbabAlNuzoolRepository {
public:
    static constexpr const char* kAsset = "assets/data/quran_asbab_al_nuzool.json";

    AsbabAlNuzoolRepository(StudyTextCleaner clean, AssetBundle* bundle = nullptr);
    ~AsbabAlNuzoolRepository() { *m_alive = false; }
    AsbabAlNuzoolRepository(const AsbabAlNuzoolRepository&) = delete;
    AsbabAlNuzoolRepository& operator=(const AsbabAlNuzoolRepository&) = delete;

    // The occasions text of the ayah; none when it has none.
    QCoro::Task<std::optional<QString>> getAsbab(int surah, int ayah);
    // The collection's source line, once loaded.
    const std::optional<QString>& source() const { return m_source; }
    // Whether the last load found no file, or one that does not read as the
    // collection: its failure then says the occasions are not installed,
    // nothing about the ayah.
    bool isMissing() const { return m_unavailable; }

private:
    struct Index {
        QHash<QString, QList<std::shared_ptr<const AsbabEntry>>> byAyah;
        std::optional<QString> source;
    };
    QCoro::Task<void> ensureLoaded();
    static Index parse(const QJsonValue& json, const StudyTextCleaner& clean);

    StudyTextCleaner m_clean;
    AssetBundle* m_bundle;
    std::shared_ptr<const Index> m_index;
    std::optional<QString> m_source;
    std::optional<QFuture<std::shared_ptr<const Index>>> m_pending;
    int m_generation = 0;
    bool m_unavailable = false;
    // A call still reading the file when the store goes ends with an error
    // instead of filling the store that is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct SimilarAyah {
    int surah = 0;
    int ayah = 0;
    bool operator==(const SimilarAyah&) const = default;
};

// Similar ayahs (mutashabihat), listed by Hafs ayah and answered in the
// mushaf numbering. A failed load reaches the caller and is retried.
class MutashabihatRepository {
public:
    static constexpr const char* kAsset = "assets/data/mutashabihat.json";

    explicit MutashabihatRepository(AssetBundle* bundle = nullptr);
    ~MutashabihatRepository() { *m_alive = false; }
    MutashabihatRepository(const MutashabihatRepository&) = delete;
    MutashabihatRepository& operator=(const MutashabihatRepository&) = delete;

    QCoro::Task<QList<SimilarAyah>> getSimilarAyahs(int surah, int ayah);

private:
    using Index = QHash<QString, QList<SimilarAyah>>;
    QCoro::Task<void> ensureLoaded();
    static Index parse(const QJsonValue& json);

    AssetBundle* m_bundle;
    std::shared_ptr<const Index> m_index;
    std::optional<QFuture<std::shared_ptr<const Index>>> m_pending;
    int m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct NuzhaEntry {
    int level = 0;
    QString word;
    QString form;
    QString meaning;
};

// The explained rare words of the word book. A file that cannot be loaded
// answers nothing for the rest of the run; a malformed entry fails its call.
class NuzhaRepository {
public:
    static constexpr const char* kAsset = "assets/data/nuzha_ghilman.json.br";

    explicit NuzhaRepository(AssetBundle* bundle = nullptr);

    QCoro::Task<QList<NuzhaEntry>> forAyah(int surah, int ayah);

private:
    QFuture<QJsonValue> load();

    AssetBundle* m_bundle;
    std::optional<QFuture<QJsonValue>> m_load;
};
