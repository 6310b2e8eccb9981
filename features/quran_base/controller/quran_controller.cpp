/*
 * Keeps the reading position and publishes what follows from it. A move goes through the reader
 * model, whose page subscription calls pageMoved; that saves the page and starts the look-ups for
 * its surah name and divisions. Bootstrap has to finish loading the divisions and the surah list
 * before it restores the saved page, because those look-ups read both. Look-ups that publish state
 * check after a wait that the controller still exists, and the page look-ups also that their page
 * is still the current one. Chrome, opening places and titles are cached by page or thumn id.
 */
#include "features/quran_base/controller/quran_controller.h"

#include "core/content/shared_task.h"
#include "core/notifications/inert_services.h"
#include "core/startup/detached_task.h"
#include "data/quran/fahras_tab_labels.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "data/quran/search/quran_query.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/base/error_text.h"
#include "platform/base/copy_of.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <tuple>

namespace {

// The shared look-ups hold the repositories, not the controller, so a
// caller still waiting after the controller went finds them alive.
QCoro::Task<std::optional<ThumnOpeningLocation>> lookUpOpening(std::shared_ptr<QuranRepository> quran,
                                                               std::shared_ptr<MushafGeometryRepository> geometry,
                                                               ThumunModel thumn) {
    std::optional<VerseModel> verse;
    try {
        verse = co_await quran->resolveThumnOpeningVerse(thumn);
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[quran] thumn %1 opening: text unreadable — %2").arg(thumn.id).arg(errorText(e));
    }
    // An unreadable text and a thumn without an opening verse end alike, with no place. The
    // geometry look-up below is outside the try, so its exceptions reach the waiting callers.
    if (!verse) co_return std::nullopt;
    const MushafAyahRegionRef region = co_await geometry->getAyah(verse->surahNum, verse->ayahNum);
    if (!region) co_return std::nullopt;
    co_return ThumnOpeningLocation{region->surah, region->ayah, region->startPage()};
}

QCoro::Task<QString> lookUpTitle(std::shared_ptr<QuranRepository> quran, ThumunModel thumn) {
    std::optional<QString> ayahText;
    try {
        // Awaited into a local, not inside the condition: GCC 12 leaks a task
        // awaited in a condition, and crashes when that task has to wait.
        const std::optional<VerseModel> verse = co_await quran->resolveThumnOpeningVerse(thumn);
        if (verse) ayahText = verse->textAr;
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[quran] thumn %1 title: opening ayah unreadable — %2").arg(thumn.id).arg(errorText(e));
    }
    // A title comes back even when the ayah could not be read: ayahText is then empty and the
    // thumn's own name is what remains to build it from.
    co_return FahrasText::displayThumnTitle(thumn.name, ayahText);
}

// The repository is taken by value, so the coroutine's frame keeps it alive until the write ends,
// even if the controller is destroyed meanwhile.
QCoro::Task<void> countPageRead(std::shared_ptr<ReadingStatsRepository> stats, int page) {
    co_await stats->logPageRead(page);
}

}  // namespace

// The reader is declared before the repositories and so is built before them. Its resolvers only
// capture this here; they must not be called until construction is over.
QuranController::QuranController(std::shared_ptr<QuranRepository> quran, std::shared_ptr<ThumunRepository> thumuns,
                                 std::shared_ptr<MushafGeometryRepository> geometry,
                                 std::shared_ptr<ReadingStatsRepository> stats)
    : reader(kTotalPages,
             ReaderModel::Resolvers{
                 .ayahPage = [this](int surah, int ayah) { return ayahPage(surah, ayah); },
                 .divisionPage = [this](ReaderDivision division, int number) { return divisionPage(division, number); },
             }),
      m_quran(std::move(quran)), m_thumuns(std::move(thumuns)), m_geometry(std::move(geometry)),
      m_stats(std::move(stats)) {
    // Page changes made through the reader itself, such as the jumps requested by requestAyah and
    // requestDivision, reach pageMoved by this subscription and need no call of their own.
    m_pageMoves = reader.page.subscribe([this](const int& page) {
        // The restored page is no move: it names the page and offers nothing.
        if (reader.lastOrigin() != ReaderJumpOrigin::restore) pageMoved(page);
    });
    // Both timers are members as well as children. Members are destroyed before the QObject base,
    // so they have left the child list by the time the base deletes its children.
    m_highlightTimer.setParent(this);
    m_highlightTimer.setSingleShot(true);
    m_highlightTimer.setObjectName(QStringLiteral("quranHighlightTimer"));
    connect(&m_highlightTimer, &QTimer::timeout, this, [this] { clearHighlight(); });
    m_lastReadTimer.setParent(this);
    m_lastReadTimer.setSingleShot(true);
    m_lastReadTimer.setInterval(kLastReadDelayMs);
    m_lastReadTimer.setObjectName(QStringLiteral("quranLastReadTimer"));
    connect(&m_lastReadTimer, &QTimer::timeout, this, [this] { lastReadSettled(); });
}

// A place still waiting for its 600 ms is handed to the panels but not counted as read, since the
// count is made in lastReadSettled alone.
QuranController::~QuranController() {
    m_highlightTimer.stop();
    flushLastReadWidget();
}

void QuranController::onInit() { startDetached(bootstrap()); }

QCoro::Task<void> QuranController::bootstrap() {
    QPointer<QuranController> self(this);
    // Both loads start before either is awaited, so they run together.
    QCoro::Task<void> divisions = [](std::shared_ptr<ThumunRepository> thumuns) -> QCoro::Task<void> {
        // The repository comes in as a parameter, not a capture: a parameter is copied into the
        // coroutine's frame, while captures would go with the temporary lambda at the end of the
        // statement.
        try {
            co_await thumuns->init();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[quran] divisions not loaded: %1").arg(errorText(e));
        }
    }(m_thumuns);
    QCoro::Task<void> list = loadSurahs();
    co_await std::move(divisions);
    co_await std::move(list);
    if (!self) co_return;
    // The restore comes last because naming the page needs both loads: refreshThumunChrome asks
    // the divisions, and updateGeometrySurahName gives up without a name while the surah list is
    // empty.
    co_await restoreLastPage();
}

QCoro::Task<void> QuranController::loadSurahs() {
    QPointer<QuranController> self(this);
    // The loading flag is raised only while there is no list to show, so loading again over a
    // filled list leaves it down.
    if (surahs.value().isEmpty()) surahsLoading.set(true);
    QList<SurahModel> loaded = co_await m_quran->getAllSurahs();
    if (!self) co_return;
    surahs.set(std::move(loaded));
    surahsLoading.set(false);
}

// Brings a page into 1 to 604: 0 becomes 1 and 700 becomes 604.
int QuranController::clampPage(int page) { return std::clamp(page, 1, kTotalPages); }

QCoro::Task<void> QuranController::restoreLastPage() {
    std::optional<int> saved;
    try {
        saved = m_quran->getSavedPage();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[quran] saved page unreadable: %1").arg(errorText(e));
    }
    // With no saved page, or an unreadable one, the reader opens at page 1 but the position stays
    // unknown. The page then gets its names, yet no last-read place is recorded until a move is
    // made.
    m_positionKnown = saved.has_value();
    reader.movePage(clampPage(saved.value_or(1)), ReaderJumpOrigin::restore);
    // The page subscription skips a restore, so the names are asked for here, marked as not coming
    // from a move. That keeps the restored page out of the reading statistics.
    updatePageInfo(false);
    resetReading();
    co_return;
}

QCoro::Task<void> QuranController::navigateToPage(int page, ReaderJumpOrigin origin) {
    // A move to the page already in view still counts as one: it makes the
    // position known and names it again.
    if (!reader.movePage(clampPage(page), origin)) pageMoved(clampPage(page));
    co_return;
}

void QuranController::pageMoved(int page) {
    // Set before the look-ups start, because updateGeometrySurahName records no last-read place
    // while the position is unknown.
    m_positionKnown = true;
    updatePageInfo(true);
    if (m_anchor.onPage(page)) returnAnchorPage.set(m_anchor.anchorPage());
    // A failed save is only logged: the page in view has already changed, and the move stands.
    try {
        m_quran->saveLastPage(page);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[quran] page %1 not saved: %2").arg(page).arg(errorText(e));
    }
}

QCoro::Task<std::optional<int>> QuranController::ayahPage(int surah, int ayah) {
    const MushafAyahRegionRef region = co_await m_geometry->getAyah(surah, ayah);
    co_return region ? std::optional(region->startPage()) : std::nullopt;
}

// Finds the page of a juz, hizb or thumn by number. The candidates are one thumn per juz or hizb,
// or all thumuns, and the first whose number matches decides: if its opening has no place, the
// answer is empty and no later candidate is tried.
QCoro::Task<std::optional<int>> QuranController::divisionPage(ReaderDivision division, int number) {
    QList<ThumunModel> candidates = division == ReaderDivision::juz    ? m_thumuns->firstThumnPerJuz()
                                    : division == ReaderDivision::hizb ? m_thumuns->firstThumnPerHizb()
                                                                       : m_thumuns->allThumuns();
    for (const ThumunModel& thumn : candidates) {
        const int named = division == ReaderDivision::juz    ? thumn.juz
                          : division == ReaderDivision::hizb ? thumn.hizb
                                                             : thumn.id;
        if (named != number) continue;
        const std::optional<ThumnOpeningLocation> place = co_await resolveThumnOpeningLocation(thumn);
        co_return place ? std::optional(place->page) : std::nullopt;
    }
    co_return std::nullopt;
}

// Starts both look-ups without waiting. They finish in either order, so each checks for itself
// that the page is still the current one.
void QuranController::updatePageInfo(bool moved) {
    const int page = currentPage.value();
    startDetached(refreshThumunChrome(page));
    startDetached(updateGeometrySurahName(page, moved));
}

QCoro::Task<std::optional<AyahRef>> QuranController::firstAyahOnPage(int page) {
    const QList<MushafAyahRegionRef> regions = co_await m_geometry->listAyahsOnPage(page);
    std::optional<AyahRef> first;
    for (const MushafAyahRegionRef& r : regions) {
        const AyahRef ref{r->surah, r->ayah};
        // Picks the smallest surah and ayah pair rather than trusting the order of the regions:
        // from 3:1 and 2:286 it keeps 2:286, since the surah is compared first.
        if (!first || std::tie(ref.surah, ref.ayah) < std::tie(first->surah, first->ayah)) first = ref;
    }
    co_return first;
}

// Publishes 0 for all four numbers when the thumn is unknown, so nothing of the previous page's
// divisions stays on show.
void QuranController::setDivisions(const std::optional<ThumunModel>& thumn) {
    currentJuz.set(thumn ? thumn->juz : 0);
    currentHizb.set(thumn ? thumn->hizb : 0);
    currentQuarter.set(thumn ? thumn->quarter : 0);
    currentThumnId.set(thumn ? thumn->id : 0);
}

QCoro::Task<void> QuranController::refreshThumunChrome(int page) {
    QPointer<QuranController> self(this);
    std::optional<ThumunModel> thumn;
    std::optional<AyahRef> first;
    try {
        first = co_await firstAyahOnPage(page);
        // The page may have been turned during the wait. An answer for page 10 that arrives when
        // page 11 is current is dropped, as page 11 has its own look-up.
        if (!self || currentPage.value() != page) co_return;
        if (first) thumn = m_thumuns->getInfoForAyah(first->surah, first->ayah);
    } catch (const std::exception& e) {
        if (!self) co_return;
        qDebug().noquote() << QStringLiteral("[quran] divisions of page %1 unknown: %2").arg(page).arg(errorText(e));
    }
    if (currentPage.value() != page) co_return;
    // Published before the second look-up, so the old page's numbers are gone while the juz is
    // still being worked out.
    setDivisions(thumn);
    // Without the eighths the juz still follows from where each juz begins.
    if (!thumn && first) {
        const int juz = co_await juzFromStarts(*first);
        if (!self || currentPage.value() != page) co_return;
        currentJuz.set(juz);
    }
}

// Takes the highest juz that begins at or before the given ayah. With juz 1, 2 and 3 starting at
// 1:1, 2:142 and 2:253, ayah 2:200 gives 2. The answer is 0 when the starts cannot be had.
QCoro::Task<int> QuranController::juzFromStarts(AyahRef first) {
    QPointer<QuranController> self(this);
    const auto quran = m_quran;
    if (!m_juzStarts) {
        QList<JuzStartRow> starts;
        try {
            starts = co_await quran->getAllJuzStarts();
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[quran] juz starts unknown: %1").arg(errorText(e));
        }
        // The member list may be touched only after this check, because the controller can be
        // destroyed while the starts are being read.
        if (!self) co_return 0;
        // An empty answer is asked again later; a list is kept.
        if (!starts.isEmpty()) m_juzStarts = starts;
        if (starts.isEmpty()) co_return 0;
    }
    int juz = 0;
    for (const JuzStartRow& j : *m_juzStarts)
        if (std::tie(j.surahNum, j.ayahNum) <= std::tie(first.surah, first.ayah)) juz = std::max(juz, j.num);
    co_return juz;
}

QCoro::Task<void> QuranController::updateGeometrySurahName(int page, bool moved) {
    QPointer<QuranController> self(this);
    const std::optional<int> surah = co_await m_geometry->getDisplaySurahForPage(page);
    // A page without a surah leaves the previous number and name in place, and a page that has
    // been left publishes nothing.
    if (!self || !surah || currentPage.value() != page) co_return;
    currentSurahNumber.set(*surah);
    const QList<SurahModel>& list = surahs.value();
    // Surah numbers count from 1 and the list from 0, so surah 2 is read at index 1. A number
    // outside the list gives an empty name, and the previous name is then kept.
    const QString name = *surah >= 1 && *surah <= list.size() ? list.at(*surah - 1).nameAr : QString();
    if (name.isEmpty()) co_return;
    currentSurahName.set(name);
    if (!m_positionKnown) co_return;
    // A later refresh of the same page keeps the move that brought it.
    const bool fromMove = moved || (m_lastRead && m_lastRead->page == page && m_lastRead->moved);
    m_lastRead = LastRead{page, name, fromMove};
    // Starting a running timer begins the full 600 ms again, so among pages turned faster than
    // that only the last one settles. The time runs from when the name is found, not from the
    // move.
    m_lastReadTimer.start();
}

void QuranController::lastReadSettled() {
    // A page counts only while it is still the one shown: a move on to a
    // page without ayahs names nothing and leaves the older record behind.
    if (m_lastRead && m_lastRead->moved && m_lastRead->page == currentPage.value() && m_stats)
        startDetached(countPageRead(m_stats, m_lastRead->page));
    flushLastReadWidget();
}

// The pending record is cleared before the update starts, so a second flush with no new place
// between them does nothing.
void QuranController::flushLastReadWidget() {
    m_lastReadTimer.stop();
    if (!m_lastRead) return;
    m_lastRead.reset();
    startDetached(WidgetService::updateLastRead());
}

QCoro::Task<bool> QuranController::navigateToAyah(int surah, int ayah) {
    QPointer<QuranController> self(this);
    const MushafAyahRegionRef region = co_await m_geometry->getAyah(surah, ayah);
    // An ayah without a region ends here, with both the page and the highlight left as they were.
    if (!self || !region) co_return false;
    // Lit before the page moves, so whoever reacts to the new page already finds the ayah
    // highlighted.
    highlightAyah(region, kNavigationHighlightMs);
    co_await navigateToPage(region->startPage());
    co_return true;
}

// Asks the reader for ayah 1 of the surah; the reader can find its page through the ayahPage
// resolver given to it at construction.
QCoro::Task<bool> QuranController::navigateToOpeningAyah(int surah) {
    QCoro::Task<bool> move = reader.requestAyah(surah, 1, ReaderJumpOrigin::index);
    co_return co_await cameTo(std::move(move));
}

QCoro::Task<bool> QuranController::navigateToThumnEntry(ThumunModel thumn) {
    // Only the id is passed on. The divisionPage resolver finds the thumn again by that id among
    // all thumuns.
    QCoro::Task<bool> move = reader.requestDivision(ReaderDivision::thumn, thumn.id, ReaderJumpOrigin::index);
    co_return co_await cameTo(std::move(move));
}

QCoro::Task<bool> QuranController::navigateToJuz(int juz) {
    QCoro::Task<bool> move = reader.requestDivision(ReaderDivision::juz, juz, ReaderJumpOrigin::index);
    co_return co_await cameTo(std::move(move));
}

QCoro::Task<bool> QuranController::cameTo(QCoro::Task<bool> move) {
    QPointer<QuranController> self(this);
    const bool found = co_await std::move(move);
    // A jump that found no place keeps the existing highlight.
    if (!self || !found) co_return false;
    clearHighlight();
    // Already there on a first start: the place is known now all the same.
    if (!m_positionKnown) pageMoved(currentPage.value());
    co_return true;
}

// Goes to the first thumn of the naqza, as an index jump. A number that no thumn carries gives
// false and moves nothing.
QCoro::Task<bool> QuranController::navigateToNaqza(int naqza) {
    const QList<ThumunModel> firsts = m_thumuns->firstThumnPerNaqza();
    for (const ThumunModel& thumn : firsts)
        if (thumn.naqza == naqza) co_return co_await navigateToThumnEntry(thumn);
    co_return false;
}

QCoro::Task<bool> QuranController::openSearchResult(QList<SearchHit> hits, int index, QString query) {
    // Checked while the list is still whole: SearchCursor::current reads the index without a test
    // of its own, so a cursor must not be made with one outside the list.
    if (index < 0 || index >= hits.size()) co_return false;
    SearchCursor cursor{query, std::make_shared<const QList<SearchHit>>(std::move(hits)), index};
    co_return co_await showSearchHit(std::move(cursor));
}

QCoro::Task<bool> QuranController::showSearchHit(SearchCursor cursor) {
    QPointer<QuranController> self(this);
    // Copied out first, because the cursor itself is moved into the observable below.
    const SearchHit hit = cursor.current();
    const MushafAyahRegionRef region = co_await m_geometry->getAyah(hit.surah, hit.ayah);
    if (!self || !region) co_return false;
    // The cursor is published only once the hit has a region, so a hit that cannot be shown leaves
    // the previous cursor standing. The highlight that follows gets no time limit and stays until
    // it is cleared or replaced.
    searchCursor.set(std::move(cursor));
    highlightAyah(region);
    co_await navigateToPage(region->startPage());
    co_return true;
}

// Moves to the nearest hit in the given direction that can be shown. Only the sign of the step
// counts: from index 3, a step of -2 tries 2, then 1, then 0. If none has a region, the cursor
// stays at 3.
QCoro::Task<void> QuranController::stepSearchCursor(int step) {
    QPointer<QuranController> self(this);
    // A copy, since showSearchHit replaces the observable's value. It also holds the shared hit
    // list for the whole walk.
    const std::optional<SearchCursor> active = searchCursor.value();
    if (!active || step == 0) co_return;
    const int direction = step > 0 ? 1 : -1;
    for (int candidate = active->index + direction; candidate >= 0 && candidate < active->hits->size();
         candidate += direction) {
        SearchCursor next{active->query, active->hits, candidate};
        const bool shown = co_await showSearchHit(std::move(next));
        if (!self || shown) co_return;
    }
}

void QuranController::dismissSearchCursor() {
    // Without a search under way the highlight is left alone, as it may belong to an ordinary jump
    // to an ayah.
    if (!searchCursor.value()) return;
    searchCursor.set(std::nullopt);
    clearHighlight();
}

void QuranController::highlightAyah(MushafAyahRegionRef region, std::optional<int> clearAfterMs) {
    // Stopped first, or the time limit of an earlier highlight would clear this one too soon.
    m_highlightTimer.stop();
    highlightedAyah.set(std::move(region));
    // The count rises even when the same ayah is lit again, which the region alone would not show.
    highlightGeneration.set(highlightGeneration.value() + 1);
    if (clearAfterMs) m_highlightTimer.start(*clearAfterMs);
}

void QuranController::clearHighlight() {
    m_highlightTimer.stop();
    highlightedAyah.set(nullptr);
}

void QuranController::settleReading() {
    if (m_anchor.settleHere()) returnAnchorPage.set(m_anchor.anchorPage());
}

// Starts the anchor afresh at the current page and withdraws any offer to return.
void QuranController::resetReading() {
    m_anchor.reset(currentPage.value());
    returnAnchorPage.set(std::nullopt);
}

QCoro::Task<MushafPageChrome> QuranController::resolveChromeForLibyanPage(int page) {
    QPointer<QuranController> self(this);
    // Held for the whole look-up: the controller may go while it waits.
    const auto geometry = m_geometry;
    const auto thumuns = m_thumuns;
    const int p = clampPage(page);
    if (surahs.value().isEmpty()) {
        co_await loadSurahs();
        if (!self) co_return MushafPageChrome{p, QString(), 0};
    }
    // A cached entry with an empty name is used only while the surah list is still empty. Once the
    // list is there, the page is looked up again, as the name may now be found.
    if (const auto it = m_chrome.constFind(p);
        it != m_chrome.cend() && (!it->surahName.isEmpty() || surahs.value().isEmpty()))
        co_return *it;

    const std::optional<int> surah = co_await geometry->getDisplaySurahForPage(p);
    if (!self) co_return MushafPageChrome{p, QString(), 0};
    // Read after the wait, because the list may have been replaced during it.
    const QList<SurahModel>& list = surahs.value();
    const QString name = surah && *surah >= 1 && *surah <= list.size() ? list.at(*surah - 1).nameAr : QString();
    int juz = 0;
    // A failure in here costs only the juz: the page still gets its surah name, with juz 0.
    try {
        const std::optional<AyahRef> first = co_await firstAyahOnPage(p);
        if (!self) co_return MushafPageChrome{p, name, 0};
        if (first) {
            if (const std::optional<ThumunModel> thumn = thumuns->getInfoForAyah(first->surah, first->ayah)) {
                juz = thumn->juz;
            } else {
                juz = co_await juzFromStarts(*first);
                if (!self) co_return MushafPageChrome{p, name, 0};
            }
        }
    } catch (const std::exception& e) {
        if (!self) co_return MushafPageChrome{p, name, 0};
        qDebug().noquote() << QStringLiteral("[quran] juz of page %1 unknown: %2").arg(p).arg(errorText(e));
    }
    const MushafPageChrome chrome{p, name, juz};
    m_chrome.insert(p, chrome);
    co_return chrome;
}

// Answers from the cache alone and starts no look-up, so a page has an answer only after
// resolveChromeForLibyanPage has stored one.
std::optional<MushafPageChrome> QuranController::peekChromeForLibyanPage(int page) const {
    const auto it = m_chrome.constFind(clampPage(page));
    if (it == m_chrome.cend()) return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<ThumnOpeningLocation>> QuranController::resolveThumnOpeningLocation(ThumunModel thumn) {
    // The future is stored at once, not when the answer arrives, so callers asking for the same
    // thumn meanwhile share one look-up. An answer of no place is kept as well.
    if (!m_openings.contains(thumn.id))
        m_openings.insert(thumn.id, shareTask(lookUpOpening(m_quran, m_geometry, thumn)));
    // Waits on its own copy of the future, so nothing of the cache is needed after the wait.
    co_return co_await QFuture<std::optional<ThumnOpeningLocation>>(m_openings.value(thumn.id));
}

QCoro::Task<QString> QuranController::resolveThumnDisplayTitle(ThumunModel thumn) {
    // Shares and keeps the look-up by thumn id in the same way as the opening places.
    if (!m_titles.contains(thumn.id)) m_titles.insert(thumn.id, shareTask(lookUpTitle(m_quran, thumn)));
    co_return co_await QFuture<QString>(m_titles.value(thumn.id));
}

// A number within the list decides, whatever the name says. Otherwise both names are compared in
// normalized form, and a name that matches no surah is returned unchanged.
QString QuranController::vocalizedSurahName(const QString& name, std::optional<int> number) const {
    const QList<SurahModel>& list = surahs.value();
    if (number && *number >= 1 && *number <= list.size()) return list.at(*number - 1).nameAr;
    const QString wanted = QuranRepository::normalizeThumnTextForMatch(name);
    for (const SurahModel& s : list)
        if (QuranRepository::normalizeThumnTextForMatch(s.nameAr) == wanted) return s.nameAr;
    return name;
}

QCoro::Task<QMap<int, int>> QuranController::getSurahStartJuzMap() {
    if (!m_surahStartJuz) {
        QPointer<QuranController> self(this);
        QMap<int, int> map = co_await m_quran->getSurahStartJuzMapFromTable();
        // With the controller gone there is no cache to fill, but the caller still gets the map.
        if (!self) co_return map;
        m_surahStartJuz = std::move(map);
    }
    // The caller gets a copy, and the kept map stays whole for later calls.
    co_return copyOf(*m_surahStartJuz);
}

QList<ThumunModel> QuranController::allThumuns() const { return m_thumuns->allThumuns(); }
QList<ThumunModel> QuranController::firstThumnPerHizb() const { return m_thumuns->firstThumnPerHizb(); }
QList<ThumunModel> QuranController::firstThumnPerJuz() const { return m_thumuns->firstThumnPerJuz(); }
QList<ThumunModel> QuranController::firstThumnPerNaqza() const { return m_thumuns->firstThumnPerNaqza(); }

QCoro::Task<QList<MushafAyahRegionRef>> QuranController::listAyahsOnPage(int page) {
    // The local pointer keeps the repository alive through the wait, even if the controller goes;
    // the look-ups below do the same.
    const auto geometry = m_geometry;
    co_return co_await geometry->listAyahsOnPage(page);
}
QCoro::Task<MushafAyahRegionRef> QuranController::ayahRegion(int surah, int ayah) {
    const auto geometry = m_geometry;
    co_return co_await geometry->getAyah(surah, ayah);
}
QCoro::Task<std::optional<MushafPageMetrics>> QuranController::getPageMetrics(int page) {
    const auto geometry = m_geometry;
    co_return co_await geometry->getPageMetrics(page);
}
QCoro::Task<MushafAyahRegionRef> QuranController::hitTestAyah(int page, double x, double y) {
    const auto geometry = m_geometry;
    co_return co_await geometry->hitTest(QPointF(x, y), page);
}
QCoro::Task<std::optional<VerseModel>> QuranController::getVerse(int surah, int ayah) {
    const auto quran = m_quran;
    co_return co_await quran->getVerse(surah, ayah);
}
QCoro::Task<QList<JuzStartRow>> QuranController::getJuzStarts() {
    const auto quran = m_quran;
    co_return co_await quran->getAllJuzStarts();
}

QCoro::Task<void> QuranController::search(QString query) {
    QPointer<QuranController> self(this);
    const auto quran = m_quran;
    // Counted before the query is examined, so a query too poor to search also overtakes a running
    // one. If request 4 is waiting when the field is emptied, the count becomes 5 and the answer
    // to 4 is dropped.
    const quint64 request = ++m_searchRequests;
    const QString trimmed = query.trimmed();
    if (!isSearchableQuranQuery(trimmed)) {
        searchResults.set({});
        nearVerses.set({});
        searchMatchCount.set(0);
        isSearching.set(false);
        co_return;
    }
    isSearching.set(true);
    QuranVerseSearch found = co_await quran->searchVersesDetailed(trimmed);
    // An overtaken request also leaves isSearching alone, as the newer one is in charge of it.
    if (!self || request != m_searchRequests) co_return;
    // The count and the near verses are set before the results, so whoever reacts to the results
    // finds the figures that belong to them.
    searchMatchCount.set(found.wholeWordCount);
    nearVerses.set(std::move(found.near));
    searchResults.set(std::move(found.verses));
    isSearching.set(false);
}
