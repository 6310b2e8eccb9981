#pragma once

#include "data/database/bundled_database.h"
#include "data/quran/fahras_tab_labels.h"
#include "data/quran/quran_models.h"
#include "data/quran/search/near_form_index.h"
#include "data/quran/search/quran_verse_index.h"
#include "data/quran/search/quran_verse_search.h"
#include "data/quran/thumun_repository.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

class Preferences;

// The single reader of the shipped Quran text, "assets/data/quran.db",
// copied into the databases folder on first use and copied afresh whenever
// the shipped version moves past the one in place. The database is
// read-only, so what is read once is kept for the process: one verse list
// per surah and one list of all verses.
//
// Failures: look-ups answer empty or none (the table of each method says
// which); getAllVerses and the saved page pass errors on. Nothing partial
// or empty is cached, and a failed open is tried again by the next query.
class QuranRepository {
public:
    static constexpr const char* kAssetName = "assets/data/quran.db";
    static constexpr const char* kFileName = "quran.db";
    // 4: the verses' search text stored beside them; 5: the text kept in
    // UTF-16, and the written forms of its words stored beside it.
    static constexpr int kShippedVersion = 5;
    static constexpr const char* kVersionKey = "quran_db_asset_version";
    static constexpr const char* kLastPageKey = "quran_last_page";

    // Opens the copy of the shipped database; `forceCopy` replaces it first.
    using Opener = std::function<QCoro::Task<DatabasePtr>(bool forceCopy)>;

    // Defaults: the shipped asset and the process-wide preferences.
    explicit QuranRepository(Opener opener = {}, Preferences* preferences = nullptr);

    QCoro::Task<QList<SurahModel>> getAllSurahs();
    QCoro::Task<std::optional<SurahModel>> getSurah(int num);
    // Every verse without its page, in order; the same list each time.
    QCoro::Task<VerseList> getAllVerses();
    QCoro::Task<std::optional<VerseModel>> getVerse(int surah, int ayah);
    // The same list for every caller; concurrent first calls share one query.
    QCoro::Task<VerseList> getVersesBySurah(int surah);
    QCoro::Task<QList<JuzStartRow>> getAllJuzStarts();
    QCoro::Task<QMap<int, int>> getSurahStartJuzMapFromTable();
    QCoro::Task<std::optional<VerseModel>> findVerseInSurahByTextFragment(int surah, QString fragment);
    QCoro::Task<std::optional<VerseModel>> getFirstVerseOfSurahOnKfgqpcPage(int surah, int page);
    QCoro::Task<std::optional<VerseModel>> resolveThumnOpeningVerse(ThumunModel thumn);
    // The number of pages of the installed print, read from the data; 0 when
    // the database cannot be read.
    QCoro::Task<int> pageCount();
    // The index tab captions, found once in the whole text and then kept;
    // a failed read of the verses reaches the caller and keeps nothing.
    QCoro::Task<FahrasTabLabels> getFahrasTabLabels();

    // Every verse that contains the query, whole-word matches first, with
    // the near forms of a one-word query. Never fails: an unsearchable query
    // or any failure gives the empty result. The canonical text of all
    // verses is read at the first search, with the verses, from where the
    // build stored it beside them, and then kept; concurrent first searches
    // share one load. Until the preparation, a one-word search reads the
    // written forms of its key the build stored too. A database that stores
    // none of these, or stores them by other rules, is searched with the
    // same results from what the program builds itself.
    QCoro::Task<QuranVerseSearch> searchVersesDetailed(QString query);
    // Reads the verses' search text (which a search asked first would read
    // or build), then builds beside the interface their words, what narrows
    // every later search and the near forms of every word (which a search
    // before it does without, slower, with the same results). Start-up
    // calls it once the window is idle. Failures are left to the first
    // search to meet again.
    QCoro::Task<void> prepareSearch();
    // Whether a search now finds everything it needs built.
    bool searchPrepared() const { return m_searchIndex && m_searchIndex->isNarrowed() && m_nearForms; }

    // The matching form used to compare Quran words and openings.
    static QString normalizeThumnTextForMatch(const QString& text);

    std::optional<int> getSavedPage();
    void saveLastPage(int page);

private:
    QCoro::Task<DatabasePtr> database();
    QCoro::Task<DatabasePtr> open();
    QCoro::Task<SqlRows> query(QString table, SqlQuery q);
    QCoro::Task<VerseList> queryVersesOfSurah(int surah);
    QCoro::Task<std::optional<VerseModel>> firstVerse(QString where, QVariantList args);
    Preferences& preferences();

    using SearchIndex = std::shared_ptr<const QuranVerseIndex>;
    QCoro::Task<SearchIndex> ensureSearchIndex();
    QCoro::Task<SearchIndex> loadSearchIndex();
    static QStringList textsOf(const VerseList& verses);

    // A shared result in flight; the id tells a finished one from the one
    // that replaced it.
    template <typename T>
    struct Pending {
        QFuture<T> future;
        quint64 id = 0;
    };

    Opener m_opener;
    Preferences* m_preferences;
    // The shared open runs on after the repository is gone (a waiting
    // caller's future keeps it alive); it checks this before touching members.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    DatabasePtr m_db;
    std::optional<Pending<DatabasePtr>> m_opening;
    QHash<int, VerseList> m_surahCache;
    QHash<int, Pending<VerseList>> m_surahQueries;
    quint64 m_pendingIds = 0;
    VerseList m_allVerses;
    std::optional<FahrasTabLabels> m_tabLabels;
    // The canonical search text of every verse, in verse order.
    SearchIndex m_searchIndex;
    std::optional<Pending<SearchIndex>> m_indexLoad;
    std::optional<NearFormIndex> m_nearForms;
    // The database holds the written forms of every key, by the rules of
    // the search text read from it.
    bool m_writtenFormsStored = false;
};
