#pragma once

#include "data/study_json/word_readings.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AssetBundle;

struct AyahRangeNote {
    int fromAyah = 0;
    int toAyah = 0;
    QStringList notes;
};

struct TanzilPlace {
    int surah = 0;
    int fromAyah = 0;
    int fromWord = 0;
    int toAyah = 0;
    int toWord = 0;                // 0: to the end of that ayah
    QList<QPair<int, int>> marks;  // (ayah, word) of the marked words
};

struct TanzilGroup {
    qint64 id = 0;
    qint64 count = 0;
    std::optional<QString> lines;
    QList<TanzilPlace> places;

    // "تنزيلة " and the count for a phrase counted in two places or more,
    // "غريبة" for one that comes once.
    QString title() const;
};

// A group and one of its places that covers an ayah.
struct TanzilHit {
    std::shared_ptr<const TanzilGroup> group;
    TanzilPlace place;
};

class TanzilIndex {
public:
    // An empty index for null; a malformed file throws ContentFormatError.
    static TanzilIndex parse(const QJsonValue& json);

    // Once for every place of a group that covers the ayah, in file order.
    QList<TanzilHit> ofAyah(int surah, int ayah) const;
    const QList<std::shared_ptr<const TanzilGroup>>& groups() const { return m_groups; }

private:
    QList<std::shared_ptr<const TanzilGroup>> m_groups;
    QHash<QPair<int, int>, QList<TanzilHit>> m_byAyah;
};

struct QuizQuestion {
    int surah = 0;
    int stage = 0;
    int ayah = 0;
    int word = 0;
    int wordCount = 0;
    QString phrase;
    QString answer;
    QStringList wrong;
};

// The shipped study JSON assets, each decoded at most once per run and
// answered per mushaf ayah. A missing or undecodable file answers empty for
// the rest of the run, and counts as not installed; the first time, one
// debug line names the file.
class StudyContentRepository {
public:
    static constexpr const char* kWordReadingsAsset = "assets/data/word_readings.json.gz";
    static constexpr const char* kExtrasAsset = "assets/data/mukhtasar_extras.json.gz";
    static constexpr const char* kTanzilatAsset = "assets/data/tanzilat.json.gz";
    static constexpr const char* kQuizAsset = "assets/data/word_quiz.json.gz";

    // `bundle` defaults to the application's.
    explicit StudyContentRepository(AssetBundle* bundle = nullptr);

    // The registered repository (registered on first use when nothing is).
    static StudyContentRepository& instance();

    QCoro::Task<std::optional<QString>> surahAims(int surah);
    QCoro::Task<std::optional<AyahRangeNote>> passage(int surah, int ayah);
    QCoro::Task<QList<AyahRangeNote>> benefits(int surah, int ayah);
    QCoro::Task<std::shared_ptr<const TanzilIndex>> tanzilat();
    QCoro::Task<QList<QuizQuestion>> quiz();
    QCoro::Task<std::shared_ptr<const WordReadingsIndex>> readings();

    // The decoded file behind `path`, loaded once; null when it failed.
    QFuture<QJsonValue> load(const QString& path);
    // Whether a load of `path` found no such file, or a file that does not
    // decode or read as its content: its empty answers mean "not installed",
    // not "nothing for this ayah".
    bool isMissing(const QString& path) const { return m_unavailable.contains(path); }

    // How many times an asset was actually read (not served from the cache).
    int readCount() const { return m_reads; }

private:
    QCoro::Task<QJsonObject> extrasData();
    QCoro::Task<QJsonValue> readOnce(QString path);

    AssetBundle* m_bundle;
    QHash<QString, QFuture<QJsonValue>> m_loads;
    QSet<QString> m_unavailable;
    std::shared_ptr<const TanzilIndex> m_tanzilat;
    std::optional<QFuture<std::shared_ptr<const TanzilIndex>>> m_tanzilatLoad;
    std::shared_ptr<const WordReadingsIndex> m_readings;
    std::optional<QFuture<std::shared_ptr<const WordReadingsIndex>>> m_readingsLoad;
    std::optional<QList<QuizQuestion>> m_quiz;
    std::optional<QJsonObject> m_extras;
    int m_reads = 0;
};
