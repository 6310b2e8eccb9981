#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "core/khatma/khatma_progress.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/snapping_pager.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>

#include <algorithm>
#include <cmath>

// ----- following the position

void MushafReaderScreen::syncToPage(int page, bool force) {
    if (!m_view) return;
    // The steady scroll drives the position: it is not pulled back to it.
    if (!force && autoScroll().running() && m_continuousMode) return;
    precacheAround(page);
    page = std::clamp(page, 1, m_total);
    if (viewHolds(page) && m_mode != ReaderLayoutMode::continuous) return;
    m_view->showPage(page);
}

QCoro::Task<void> MushafReaderScreen::jumpToPage(int page, ReaderJumpOrigin origin) {
    QCoro::Task<bool> move = m_ctrl.reader.requestPage(page, origin);
    co_await std::move(move);
}

namespace {

// Jumps from the reader's own controls turn to their page; a move made
// elsewhere (the index, a search, another screen) and the keys show it at once.
bool turnsToMove(ReaderJumpOrigin origin) {
    switch (origin) {
    case ReaderJumpOrigin::restore:
    case ReaderJumpOrigin::view:
    case ReaderJumpOrigin::key:
    case ReaderJumpOrigin::index:
    case ReaderJumpOrigin::search:
    case ReaderJumpOrigin::elsewhere:
        return false;
    default:
        return true;
    }
}

}  // namespace

QCoro::Task<void> MushafReaderScreen::followMove(ReaderMove move) {
    if (!m_view) co_return;
    // A key turns the page in view, the steady scroll or not.
    if (move.origin == ReaderJumpOrigin::key) {
        m_view->showPage(move.page);
        co_return;
    }
    if (!turnsToMove(move.origin)) {
        syncToPage(move.page);
        co_return;
    }
    QCoro::Task<void> turning = turnTo(move);
    co_await std::move(turning);
}

QCoro::Task<void> MushafReaderScreen::turnTo(ReaderMove move) {
    const int target = std::clamp(move.page, 1, m_total);
    QPointer<MushafReaderScreen> self(this);
    // Gone, or on its way out (its views stop their moves as it closes).
    const std::shared_ptr<bool> alive = m_alive;
    const std::function mounted = [&] { return self && *alive; };
    precacheAround(target, 0);
    if (ReaderPageView* view = m_view) {
        // One page (one leaf) away animates the turn; farther shows the
        // neighbour on the near side at once and animates the last turn.
        // The continuous list moves a far jump at once.
        if (auto* paged = dynamic_cast<ReaderPagedView*>(view)) {
            const int toLeaf = paged->leafOf(target);
            const int fromLeaf = int(std::lround(paged->pager()->position()));
            if (toLeaf != fromLeaf) {
                const bool spread = paged->spread();
                std::function pagesOf = [&](int leaf) {
                    return spread ? QList<int>{2 * leaf + 1, 2 * leaf + 2} : QList<int>{leaf + 1};
                };
                const bool far = std::abs(toLeaf - fromLeaf) > 1;
                const int nearLeaf = toLeaf + (toLeaf > fromLeaf ? -1 : 1);
                // The pages the turn shows are drawn first, for a moment
                // at most, so that the turn does not slide in blank paper.
                // Built apart from the await: temporaries inside a
                // co_await expression are not safe with this compiler.
                QList<int> warmPages = far ? pagesOf(nearLeaf) + pagesOf(toLeaf) : pagesOf(toLeaf);
                QCoro::Task<void> warming = warmForJump(std::move(warmPages));
                co_await std::move(warming);
                // A later order took the view on meanwhile: it goes there instead.
                if (!mounted() || m_view != view || m_ctrl.reader.serial() != move.serial) co_return;
                if (far) paged->showPage(spread ? 2 * nearLeaf + 1 : nearLeaf + 1);
                co_await view->moveToPage(target);
            }
        } else if (std::abs(target - (move.fromLeaf + 1)) == 1) {
            co_await view->moveToPage(target);
        } else {
            view->showPage(target);
        }
    }
    // Overtaken while it turned: the later move settles its own page.
    if (!mounted() || m_ctrl.reader.serial() != move.serial) co_return;
    precacheAround(target);
    m_settledByJump = true;
    m_settle.notePage(target);
    if (m_chrome->barsVisible()) m_chrome->restartAutoHide();
}

QCoro::Task<void> MushafReaderScreen::warmForJump(QList<int> pages) {
    QList<int> wanted;
    for (int p : pages)
        if (p >= 1 && p <= m_total) wanted.append(p);
    if (wanted.isEmpty()) co_return;
    m_pictures.focusOn(wanted.last());
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    // One timer ends the wait: at the deadline, or at once when the last
    // page is in. Late pages still finish and stay cached.
    auto done = std::make_shared<QTimer>();
    done->setSingleShot(true);
    auto pending = std::make_shared<int>(int(wanted.size()));
    std::function warm = [](MushafPagePictures* pictures, QString asset, const MushafPalette* palette,
                            std::shared_ptr<int> pending, std::weak_ptr<QTimer> done) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> precache = precacheMushafPage(*pictures, std::move(asset), *palette);
            co_await std::move(precache);
        } catch (...) {
            // A page that cannot be drawn ahead is drawn when shown.
        }
        if (--*pending == 0)
            if (auto timer = done.lock(); timer && timer->isActive()) timer->start(0);
    };
    done->start(kJumpWarmMs);
    for (int p : wanted) startDetached(warm(&m_pictures, MushafPage::assetPath(p), &palette, pending, done));
    if (*pending > 0) co_await qCoro(done.get()).waitForTimeout();
}

void MushafReaderScreen::onPageChanged(int page) {
    settleZoomForNewLeaf(page);
    if (m_viewportLock) return;
    // A page the view passes on its way to an order is not the user's.
    if (m_viewFollow.reportSettled(page)) noteUserPage(page);
}

void MushafReaderScreen::noteUserPage(int page) {
    if (m_trays.host()) m_trays.host()->dismiss();
    m_ctrl.clearHighlight();
    precacheAround(page);
    // Leafing through the overview is browsing, not reading: nothing is
    // credited when it settles.
    m_settledByJump = m_zoom.overview().on();
    m_settle.notePage(page);
    placeChrome();
}

void MushafReaderScreen::reachPageByReading(int page) {
    if (page < 1 || page > m_total) return;
    precacheAround(page);
    m_settledByJump = false;
    m_settle.notePage(page);
}

void MushafReaderScreen::turn(int delta) {
    if (!m_view || delta == 0) return;
    // From the position, not from the view: a view still turning to a jump
    // stands short of it.
    const int from = m_ctrl.currentPage.value();
    int target = from + delta;
    if (m_mode == ReaderLayoutMode::spread)
        target = 2 * std::clamp(readerLeafOf(from) + delta, 0, readerLastLeaf(m_total)) + 1;
    target = std::clamp(target, 1, m_total);
    if (readerLeafIn(m_mode, target) == readerLeafIn(m_mode, from)) return;
    if (m_ctrl.reader.movePage(target, ReaderJumpOrigin::key)) noteUserPage(target);
}

void MushafReaderScreen::turnLeaf(int direction) {
    if (m_zoom.overview().on()) {
        overviewTurn(direction);
        return;
    }
    turn(direction);
}

void MushafReaderScreen::settleZoomForNewLeaf(int page) {
    if (!m_view) return;
    MushafZoomController* zoom = m_view->zoomFor(page);
    if (spreadShown()) {
        if (zoom && zoom->scale() > 1.001) zoom->setValue(QTransform());
        return;
    }
    const bool zoomed = zoom && zoom->scale() > 1.01;
    m_ctrl.reader.zoomed.set(zoomed);
}

// ----- settling

void MushafReaderScreen::recordSettledPage(int page) {
    startDetached(cueSettledPage(page));
    const std::optional<int> previous = m_lastSettledPage;
    const bool byJump = m_settledByJump;
    m_lastSettledPage = page;
    m_dwell.stop();
    const bool spread = spreadShown();
    const QList<int> turned =
        khatmaPagesTurnedPast(byJump, page, previous, [spread](int p) { return pagesInView(p, spread); });
    creditKhatma(turned, false);
    // Leafing through the overview is no reading: the dwell starts when it
    // closes.
    if (!m_zoom.overview().on()) startReadingDwell(page);
    // The position names one page of a spread; the other one lies open
    // beside it and is read as well. It counts as the position's page
    // does: once it has stayed in view a moment after a move.
    if (spread && previous && *previous != page)
        for (int other : pagesInViewSorted(page, true))
            if (other != page)
                QTimer::singleShot(QuranController::kLastReadDelayMs, this, [this, other] {
                    if (!spreadShown() || !pagesInView(currentPage(), true).contains(other)) return;
                    startDetached([](int p) -> QCoro::Task<void> {
                        co_await ReadingStatsRepository::instance().logPageRead(p);
                    }(other));
                });
}

void MushafReaderScreen::startReadingDwell(int page) {
    m_dwell.stop();
    m_dwellPages = pagesInViewSorted(page, spreadShown());
    m_dwell.start();
}

void MushafReaderScreen::creditKhatma(QList<int> pages, bool dwell) {
    if (pages.isEmpty() || !m_khatma) return;
    startDetached(m_khatma->creditPages(std::move(pages), dwell));
}

QCoro::Task<void> MushafReaderScreen::cueSettledPage(int page) {
    if (page == m_lastCuedPage) co_return;
    m_lastCuedPage = page;
    const int generation = ++m_cueGeneration;
    pageCue.set(std::nullopt);
    const bool sajda = !m_reader || m_reader->readerSajdaCue.value();
    const bool division = m_reader && m_reader->readerDivisionCue.value();
    if (!sajda && !division) co_return;
    if (m_zoom.overview().on() || !m_keepAwake.inForeground()) co_return;
    QPointer<MushafReaderScreen> self(this);
    std::shared_ptr<bool> alive = m_alive;
    QuranController* ctrl = &m_ctrl;
    const bool spread = spreadShown();
    try {
        QSet<AyahKey> starting;
        for (int p : pagesInViewSorted(page, spread)) {
            const QList<MushafAyahRegionRef> ayahs = co_await ctrl->listAyahsOnPage(p);
            if (!*alive) co_return;
            for (const MushafAyahRegionRef& a : ayahs)
                if (a->startPage() == p) starting.insert({a->surah, a->ayah});
        }
        QSet<AyahKey> sajdaAyahs;
        if (sajda) {
            auto* quran = mushaf_reader::optionalService<QuranRepository>();
            if (!quran) co_return;
            const VerseList verses = co_await quran->getAllVerses();
            if (!*alive) co_return;
            if (m_sajdaSource != verses.get()) {
                m_sajdaAyahs = sajdaAyahsOf(*verses);
                m_sajdaSource = verses.get();
            }
            sajdaAyahs = m_sajdaAyahs;
        }
        const QList<PageCueEvent> events = pageCueEvents(division, sajda, sajdaAyahs, starting, ctrl->allThumuns());
        if (events.isEmpty()) co_return;
        const MushafPageChrome chrome = co_await ctrl->resolveChromeForLibyanPage(page);
        if (!self || generation != m_cueGeneration || m_ctrl.currentPage.value() != page) co_return;
        pageCue.set(PageCue{page, events, chrome.surahName});
    } catch (...) {
        // A cue that cannot be worked out is simply not shown.
    }
}

void MushafReaderScreen::precacheAround(int page, int radius) {
    m_pictures.focusOn(std::clamp(page, 1, m_total));
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    for (int p : mushafPrecacheOrder(page, radius))
        if (p >= 1 && p <= m_total) startDetached(precacheMushafPage(m_pictures, MushafPage::assetPath(p), palette));
}
