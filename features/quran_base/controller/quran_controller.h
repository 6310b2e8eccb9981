#pragma once

#include "data/quran/quran_models.h"
#include "data/quran/search/quran_verse_search.h"
#include "data/quran/thumun_repository.h"
#include "features/quran_base/controller/ayah_range_selection.h"
#include "features/quran_base/controller/reader_model.h"
#include "features/quran_base/controller/recited_ayah.h"
#include "features/quran_base/controller/return_anchor.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <memory>
#include <optional>

class MushafGeometryRepository;
class QuranRepository;
class ReadingStatsRepository;

// What the reader chrome names for a page; an empty name and juz 0 where
// the page has no ayahs or the divisions are not at hand.
struct MushafPageChrome {
    int page = 0;
    QString surahName;
    int juz = 0;
    bool operator==(const MushafPageChrome&) const = default;
};

// The ayah that opens a thumn and the page where that ayah starts.
struct ThumnOpeningLocation {
    int surah = 0;
    int ayah = 0;
    int page = 0;
    bool operator==(const ThumnOpeningLocation&) const = default;
};

struct SearchHit {
    int surah = 0;
    int ayah = 0;
    bool operator==(const SearchHit&) const = default;
};

// A walk through a search result list; stepping makes a new cursor over
// the same list.
struct SearchCursor {
    QString query;
    std::shared_ptr<const QList<SearchHit>> hits;
    int index = 0;

    SearchHit current() const { return hits->at(index); }
    bool operator==(const SearchCursor& o) const { return query == o.query && hits == o.hits && index == o.index; }
};

// The one reading position of the program. Every Quran screen reads it and
// every request to show a place (hub, index, search, khatma, study places,
// tafsir, the ayah tray, the reader's own page turns) goes through it; the
// reader follows `currentPage`. It also names the current page's surah and
// divisions, holds the highlighted ayah, the walk through search results,
// the return-to-page offer and the Quran text search, and caches each
// page's chrome and each thumn's opening place and title.
//
// A page the position rests on for 600 ms after a move counts as read in
// the reading statistics (once a page a day). Answers that a newer request
// or a later page has overtaken are dropped. UI thread only.
class QuranController : public QObject {
    Q_OBJECT

public:
    // The pages of the print the program ships.
    static constexpr int kTotalPages = 604;
    static constexpr int kNavigationHighlightMs = 8000;
    static constexpr int kLastReadDelayMs = 600;

    // `stats` may be null: then nothing is counted.
    QuranController(std::shared_ptr<QuranRepository> quran, std::shared_ptr<ThumunRepository> thumuns,
                    std::shared_ptr<MushafGeometryRepository> geometry,
                    std::shared_ptr<ReadingStatsRepository> stats = nullptr);
    ~QuranController() override;

    // Starts the bootstrap without waiting for it.
    void onInit();
    // Loads the divisions and the surah list together, then restores the
    // saved page. A failed division load leaves the divisions empty.
    QCoro::Task<void> bootstrap();

    // The reader's position and its views' moves; the current page is its
    // page, under the name every room reads.
    ReaderModel reader;
    Observable<int>& currentPage = reader.page;
    Observable<QList<SurahModel>> surahs;
    Observable<bool> surahsLoading{true};
    Observable<int> totalPages{kTotalPages};
    Observable<std::optional<int>> returnAnchorPage;
    Observable<QString> currentSurahName;
    Observable<int> currentSurahNumber{0};
    Observable<int> currentJuz{0};
    Observable<int> currentHizb{0};
    Observable<int> currentQuarter{0};
    Observable<int> currentThumnId{0};
    Observable<QList<VerseModel>> searchResults;
    Observable<int> searchMatchCount{0};
    Observable<QList<NearVerses>> nearVerses;
    Observable<bool> isSearching{false};
    Observable<MushafAyahRegionRef> highlightedAyah;
    Observable<int> highlightGeneration{0};
    // The ayah being recited while the reader follows the recitation: it
    // stays lit until the recitation moves on or stops, unlike the
    // navigation highlight above, which a timer or a tap clears.
    Observable<std::optional<RecitedAyah>> recitedAyah;
    Observable<std::optional<int>> requestedIndexTab;
    Observable<std::optional<SearchCursor>> searchCursor;

    AyahRangeSelection rangeSelection;
    const ReturnAnchor& returnAnchor() const { return m_anchor; }
    // True once a saved page was found or any move was made.
    bool positionKnown() const { return m_positionKnown; }

    // Moves.
    QCoro::Task<void> navigateToPage(int page, ReaderJumpOrigin origin = ReaderJumpOrigin::elsewhere);
    QCoro::Task<bool> navigateToAyah(int surah, int ayah);
    QCoro::Task<bool> navigateToOpeningAyah(int surah);
    QCoro::Task<bool> navigateToSurah(int surah) { return navigateToOpeningAyah(surah); }
    QCoro::Task<bool> navigateToThumnEntry(ThumunModel thumn);
    QCoro::Task<bool> navigateToJuz(int juz);
    QCoro::Task<bool> navigateToNaqza(int naqza);
    QCoro::Task<bool> openSearchResult(QList<SearchHit> hits, int index, QString query);
    QCoro::Task<void> stepSearchCursor(int step);
    void dismissSearchCursor();
    void highlightAyah(MushafAyahRegionRef region, std::optional<int> clearAfterMs = std::nullopt);
    void clearHighlight();

    // The return offer.
    void settleReading();
    void resetReading();
    void setReaderLeafSpan(int span) { m_anchor.leafSpan = span; }
    void setReaderBrowsing(bool browsing) { m_anchor.browsing = browsing; }

    // Page facts.
    bool isContentPage() const { return currentPage.value() >= 1 && currentPage.value() <= kTotalPages; }
    int displayPageNumber() const { return isContentPage() ? currentPage.value() : 0; }
    QCoro::Task<MushafPageChrome> resolveChromeForLibyanPage(int page);
    std::optional<MushafPageChrome> peekChromeForLibyanPage(int page) const;
    QCoro::Task<std::optional<ThumnOpeningLocation>> resolveThumnOpeningLocation(ThumunModel thumn);
    QCoro::Task<QString> resolveThumnDisplayTitle(ThumunModel thumn);
    QString vocalizedSurahName(const QString& name, std::optional<int> number) const;
    QCoro::Task<QMap<int, int>> getSurahStartJuzMap();
    QList<ThumunModel> allThumuns() const;
    QList<ThumunModel> firstThumnPerHizb() const;
    QList<ThumunModel> firstThumnPerJuz() const;
    QList<ThumunModel> firstThumnPerNaqza() const;

    // Look-ups passed on as they are.
    QCoro::Task<QList<MushafAyahRegionRef>> listAyahsOnPage(int page);
    QCoro::Task<MushafAyahRegionRef> ayahRegion(int surah, int ayah);
    QCoro::Task<std::optional<MushafPageMetrics>> getPageMetrics(int page);
    QCoro::Task<MushafAyahRegionRef> hitTestAyah(int page, double x, double y);
    QCoro::Task<std::optional<VerseModel>> getVerse(int surah, int ayah);
    QCoro::Task<QList<JuzStartRow>> getJuzStarts();

    // The Quran text search; only the newest request's answer is applied.
    QCoro::Task<void> search(QString query);

    // Hands a pending last-read place to the home-screen panels now.
    void flushLastReadWidget();

private:
    struct LastRead {
        int page = 0;
        QString surahName;
        bool moved = false;  // the place came from a move, not the restore
    };

    QCoro::Task<void> loadSurahs();
    QCoro::Task<void> restoreLastPage();
    void updatePageInfo(bool moved);
    // What a move of the position sets going: the page's names, the return
    // offer, the saved page.
    void pageMoved(int page);
    // A move to an opening (a surah, a division) that found its place: the
    // navigation highlight of an older move goes.
    QCoro::Task<bool> cameTo(QCoro::Task<bool> move);
    QCoro::Task<std::optional<int>> ayahPage(int surah, int ayah);
    QCoro::Task<std::optional<int>> divisionPage(ReaderDivision division, int number);
    QCoro::Task<void> refreshThumunChrome(int page);
    QCoro::Task<void> updateGeometrySurahName(int page, bool moved);
    QCoro::Task<std::optional<AyahRef>> firstAyahOnPage(int page);
    QCoro::Task<bool> showSearchHit(SearchCursor cursor);
    void setDivisions(const std::optional<ThumunModel>& thumn);
    void lastReadSettled();
    static int clampPage(int page);

    std::shared_ptr<QuranRepository> m_quran;
    std::shared_ptr<ThumunRepository> m_thumuns;
    // Where each juz begins, read once: the juz of a page where no eighths
    // table names it.
    std::optional<QList<JuzStartRow>> m_juzStarts;
    QCoro::Task<int> juzFromStarts(AyahRef first);
    std::shared_ptr<MushafGeometryRepository> m_geometry;
    std::shared_ptr<ReadingStatsRepository> m_stats;

    ReturnAnchor m_anchor;
    bool m_positionKnown = false;
    QTimer m_highlightTimer;
    QTimer m_lastReadTimer;
    std::optional<LastRead> m_lastRead;
    quint64 m_searchRequests = 0;

    QHash<int, MushafPageChrome> m_chrome;
    QHash<int, QFuture<std::optional<ThumnOpeningLocation>>> m_openings;
    QHash<int, QFuture<QString>> m_titles;
    std::optional<QMap<int, int>> m_surahStartJuz;
    Subscription m_pageMoves;
};
