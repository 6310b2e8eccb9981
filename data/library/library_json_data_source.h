#pragma once

#include "data/library/library_model.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class HadithRepository;
class LibraryPacks;

// Installed tafsir pack book id -> the author's death year (hijri), filled by
// every index build and never emptied.
QMap<QString, std::optional<int>>& downloadedTafsirDeaths();

// Reads the library: the index (shipped asset or its built-in copy, the hadith
// collections and the installed tafsir packs), prose books and tafsir.
class LibraryJsonDataSource {
public:
    static constexpr const char* kIndexAsset = "assets/data/library/index.json";
    static constexpr const char* kAyahCountsAsset = "assets/data/library/tafsir/_ayah_counts.json";
    static constexpr int kSurahCacheSize = 12;

    // `hadith` defaults to a repository of its own over the shipped sources.
    explicit LibraryJsonDataSource(std::shared_ptr<LibraryPacks> packs,
                                   std::shared_ptr<HadithRepository> hadith = nullptr,
                                   QString indexAsset = QString::fromLatin1(kIndexAsset));
    ~LibraryJsonDataSource();

    // One build per pack revision, shared by every caller; a failed build is
    // forgotten so the next call tries again.
    QCoro::Task<LibraryIndex> getIndex();
    QCoro::Task<BookContent> getBookContent(LibraryBook book);
    QCoro::Task<TafsirContent> getTafsirContent(LibraryBook book);
    QCoro::Task<TafsirSurah> getTafsirSurah(LibraryBook book, int surah);
    static bool isLazyTafsir(const LibraryBook& book);

    // The index JSON carried inside the application for when the asset is
    // not there.
    static QString builtInIndexJson();

private:
    QCoro::Task<LibraryIndex> buildIndex();
    QCoro::Task<QString> loadIndexRaw();
    QCoro::Task<QJsonObject> ayahCounts();
    void remember(const QString& key, const TafsirSurah& surah);

    std::shared_ptr<LibraryPacks> m_packs;
    std::shared_ptr<HadithRepository> m_hadith;
    QString m_indexAsset;
    int m_revision = -1;
    std::optional<QFuture<LibraryIndex>> m_build;
    quint64 m_buildNumber = 0;
    QHash<QString, TafsirSurah> m_surahs;
    QList<QString> m_surahOrder;
    std::optional<QJsonObject> m_ayahCounts;
};
