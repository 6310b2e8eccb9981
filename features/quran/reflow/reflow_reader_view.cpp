/*
 * Scrolls and paints rows of reflowed text around a centre surah, loading surahs with coroutines.
 * open() fetches enough of a surah to show a page's first word, recentre() makes that surah the
 * centre, and rebuildLists() spreads the laid-out rows into two lists that run down and up from
 * content offset zero. Rows are measured in layout units that m_scale turns into pixels, and
 * m_offset is the content y at the widget's top edge. Scrolling goes through jumpToOffset() and
 * onScroll(), which reports the page and grows the lists. When a listed surah is laid out again,
 * rebuildLists() must follow. Coroutines check that the view still lives before touching it after
 * a wait.
 */
#include "features/quran/reflow/reflow_reader_view.h"

#include "core/services/registry.h"
#include "core/content/shared_task.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/view/regions/ayah_highlight_painters.h"
#include "features/quran_audio/quran_audio_service.h"
#include "ui/widgets/app_toast.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor kWashGold = QColor::fromRgba(0xFFC5A059);
const QColor kSelectedOnDark = QColor::fromRgba(0xFFF5B867);
const QColor kSelectedOnLight = QColor::fromRgba(0xFFA2400F);
constexpr int kLongPressMs = 500;

// Finds the last row whose top is at or above y by binary search. tops holds one more value than
// there are rows, so the answer stops at n - 2, the last row, even for a y past the end. With tops
// {0, 40, 90}, y = 50 gives row 1 and so does y = 500; an empty list gives 0, which callers must
// check against the row count.
size_t search(const std::vector<double>& tops, double y) {
    const size_t n = tops.size();
    if (n < 2) return 0;
    size_t low = 0, high = n - 2;
    while (low < high) {
        // Rounding up is what ends the loop: with low = 0 and high = 1 the middle is 1, so either
        // branch narrows the range. Rounding down would give 0 and leave low where it was.
        const size_t middle = (low + high + 1) / 2;
        if (y < tops[middle])
            high = middle - 1;
        else
            low = middle;
    }
    return low;
}

// Running sum of row heights in pixels: heights 20 and 25 at scale 2 give {0, 40, 90}. Entry i is
// the top of row i and the last entry is the total height, so the result is never empty and back()
// works even without rows.
std::vector<double> prefix(const std::vector<ReflowReaderView::Entry>& entries, double scale) {
    std::vector<double> tops{0};
    tops.reserve(entries.size() + 1);
    for (const auto& e : entries) tops.push_back(tops.back() + e.row->height * scale);
    return tops;
}

bool sameWord(const ReflowUnitGeom& u, int surah, int ayah, int word) {
    return u.kind == ReflowUnitKind::word && u.surah == surah && u.ayah == ayah && u.wordNumber == word;
}
}  // namespace

// The page of a row is that of its first word, so a row that begins with another kind of unit
// still reports the page of its text. Rows without words fall back to their first placement, and
// an empty row gives 0.
int ReflowReaderView::Entry::page() const {
    for (const ReflowPlaced& p : row->placements)
        if (p.item.unit->kind == ReflowUnitKind::word) return p.item.page->page;
    return row->placements.empty() ? 0 : row->placements.front().item.page->page;
}

// A fade that was never started counts as finished, so nothing animates before the first
// restart().
double ReflowReaderView::Fade::value() const {
    if (!clock.isValid()) return 1;
    const double t = std::clamp(double(clock.elapsed()) / ms, 0.0, 1.0);
    return QEasingCurve(cubic ? QEasingCurve::OutCubic : QEasingCurve::OutQuad).valueForProgress(t);
}

// Calling this with an unchanged key does nothing, which lets painting call it on each pass; only
// a new key, or force, starts the clock again.
void ReflowReaderView::Fade::restart(const QString& next, bool force) {
    if (next == key && !force) return;
    key = next;
    clock.start();
}

ReflowReaderView::ReflowReaderView(Inputs inputs, QWidget* parent) : QWidget(parent), m_in(std::move(inputs)) {
    setObjectName(QStringLiteral("reflowReaderView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_ayahFade.ms = 260;
    m_wordsFade.ms = 180;
    m_wordsFade.cubic = false;
    m_audioFade.ms = 220;
    m_veil.ms = 220;
    m_frameTicker.setInterval(16);
    connect(&m_frameTicker, &QTimer::timeout, this, [this] { frameTick(); });
    m_fadeTicker.setInterval(16);
    connect(&m_fadeTicker, &QTimer::timeout, this, [this] { tickFades(); });
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kLongPressMs);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        // A release clears m_pressAt, so a timeout without a press position has nothing to hold.
        // m_held is set even when no word is hit, which keeps the later movement from dragging the
        // text.
        if (!m_pressAt) return;
        m_held = true;
        if (const auto w = wordAt(*m_pressAt)) {
            select(w->key);
            if (m_in.onHold) m_in.onHold(w->key, w->page, *m_pressAt);
        }
    });
    m_followAnim.setDuration(kFollowMs);
    m_followAnim.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_followAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { jumpToOffset(v.toDouble()); });
    // The audio service is optional: without it no listener exists, and the recited word and ayah
    // are not fed from here.
    if (auto* audio = Registry::instance().tryFind<QuranAudioService>()) {
        m_audio = audio;
        m_recitedWord = std::make_unique<RecitedWordListener>(
            *audio, [this](std::optional<MushafWordKey> key) { setRecitedWord(key); },
            [this](std::optional<RecitedAyah> ayah) { setAudioAyah(ayah); },
            [this] {
                AppToast::show(
                    this, QCoreApplication::translate("ReflowReaderView", "هذه التلاوة تُتابَع آيةً آية، لا كلمةً كلمة."),
                    faSolid(0xF05A));
            });
    }
    // This can run before the widget has a size. Row layout depends on the zoom alone, and the
    // first resize supplies the column width and the pixel scale.
    startDetached(open(m_in.page));
}

// Coroutines hold their own copy of the m_alive pointer, so setting the flag reaches those still
// waiting after the view is gone. The listener is dropped here because its callbacks call into
// this object.
ReflowReaderView::~ReflowReaderView() {
    *m_alive = false;
    m_recitedWord.reset();
    m_drawn.clear();
}

ReflowSource& ReflowReaderView::src() const { return Registry::instance().find<ReflowSource>(); }

// Defers the task to a later turn of the event loop and drops it if the view has been destroyed by
// then.
void ReflowReaderView::afterNextFrame(std::function<void()> task) {
    QPointer<ReflowReaderView> self(this);
    QTimer::singleShot(0, this, [self, task = std::move(task)] {
        if (self) task();
    });
}

void ReflowReaderView::setInputs(Inputs inputs) {
    // Both comparisons need the old inputs, so they come before the move. A new palette only makes
    // the drawn tiles stale, while a new zoom or column limit changes the rows themselves.
    const bool paletteChanged = !(inputs.palette == m_in.palette);
    const bool zoomChanged = inputs.zoom != m_in.zoom || inputs.maxColumnWidth != m_in.maxColumnWidth;
    m_in = std::move(inputs);
    if (paletteChanged) m_drawn.clear();
    // Before the first resize there is no width to lay out for; resizeEvent() then notices the
    // zoom through m_laidOutZoom.
    if (zoomChanged && m_viewWidth > 0) relayout(std::min(m_viewWidth, m_in.maxColumnWidth));
    update();
}

void ReflowReaderView::goToPage(int page) {
    m_in.page = page;
    // A recited word keeps control of the position, and a page already in view is left where it
    // is, so a page change reported by this view's own scrolling does not make the text jump.
    if (!m_recited && !pageInView(page)) startDetached(open(page));
}

// ----- layout

ReflowLayoutParams ReflowReaderView::params() const { return ReflowLayoutParams::forZoom(m_in.zoom); }

// Replaces the surah's rows with new shared ones. Entries in the two lists keep the old rows alive
// until rebuildLists() runs. The items must already be in m_items, since at() throws otherwise.
// For the centre surah the split index is worked out again, because the same item may now begin a
// different row.
void ReflowReaderView::layoutSurah(int surah) {
    std::vector<ReflowRow> rows = layoutReflow(m_items.at(surah), params());
    std::vector<ReflowRowRef>& out = m_rows[surah];
    out.clear();
    out.reserve(rows.size());
    for (ReflowRow& r : rows) out.push_back(std::make_shared<const ReflowRow>(std::move(r)));
    if (m_centreSurah == surah) m_splitAt = splitIndex(surah);
}

// Finds the row that begins with the split item, comparing pages and unit fields instead of
// pointers because a completed surah arrives as new items. Without a split item, or when no row
// begins with it, the result is 0 and the whole surah goes into the forward list.
int ReflowReaderView::splitIndex(int surah) const {
    auto rows = m_rows.find(surah);
    if (!m_splitItem || rows == m_rows.end()) return 0;
    const ReflowUnitGeom& want = *m_splitItem->unit;
    for (size_t i = 0; i < rows->second.size(); ++i) {
        const ReflowRow& row = *rows->second[i];
        if (row.placements.empty()) continue;
        const ReflowItem& item = row.placements.front().item;
        const ReflowUnitGeom& u = *item.unit;
        if (item.page->page == m_splitItem->page->page && u.kind == want.kind && u.wordIndex == want.wordIndex &&
            u.surah == want.surah && u.ayah == want.ayah && u.wordNumber == want.wordNumber)
            return int(i);
    }
    return 0;
}

QCoro::Task<std::vector<ReflowItem>> ReflowReaderView::fetchSurah(int surah, std::set<int>& pending) {
    // The surah is pending exactly while the source works on it, also when
    // the source fails.
    pending.insert(surah);
    std::shared_ptr<bool> alive = m_alive;
    std::vector<ReflowItem> items;
    std::exception_ptr error;
    try {
        items = co_await src().surah(surah);
    } catch (...) {
        error = std::current_exception();
    }
    // pending refers to a member of the view, so it may be touched only while the view lives. The
    // exception is kept until after this line so that a failed surah does not stay pending and
    // block later attempts.
    if (*alive) pending.erase(surah);
    if (error) std::rethrow_exception(error);
    co_return items;
}

// Loads and lays out a surah but leaves the lists alone; the caller rebuilds or recentres. It
// returns without waiting when another call is already loading the surah, so callers must check
// m_rows afterwards.
QCoro::Task<void> ReflowReaderView::ensure(int surah) {
    if (m_partial.count(surah)) {
        co_await loadWhole(surah);
        co_return;
    }
    if (m_items.count(surah) || surah < 1 || surah > 114 || m_loading.count(surah)) co_return;
    std::shared_ptr<bool> alive = m_alive;
    std::vector<ReflowItem> items = co_await fetchSurah(surah, m_loading);
    if (!*alive) co_return;
    m_items[surah] = std::move(items);
    layoutSurah(surah);
}

// Adds the next surah below or above. Rows added above go to the far end of the backward list, so
// existing offsets keep their values and the visible text does not move.
void ReflowReaderView::grow(bool down) {
    const int edge = down ? m_lastSurah : m_firstSurah;
    // A partial surah at the edge still lacks rows, and a neighbour placed next to it would leave
    // a gap in the text.
    if (m_partial.count(edge)) return;
    const int next = edge + (down ? 1 : -1);
    if (next < 1 || next > 114 || m_loading.count(next)) return;
    QPointer<ReflowReaderView> self(this);
    // The lambda captures nothing and takes its state as parameters, because a coroutine copies
    // its parameters into its own frame while captures would die with the lambda object.
    auto task = [](QPointer<ReflowReaderView> self, int next, bool down) -> QCoro::Task<void> {
        co_await self->ensure(next);
        if (!self || !self->m_rows.count(next)) co_return;
        if (down)
            self->m_lastSurah = std::max(self->m_lastSurah, next);
        else
            self->m_firstSurah = std::min(self->m_firstSurah, next);
        self->rebuildLists();
    };
    startDetached(task(self, next, down));
}

// Returns false only at the true end of the text. A view that is not attached, an unfinished load
// or a further surah gives true, so the caller keeps trying. At the present end it asks for more
// rows without moving.
bool ReflowReaderView::advance(double pixels) {
    if (!attached()) return true;
    const double target = std::min(m_offset + pixels, maxOffset());
    if (target > m_offset + 0.001) {
        jumpToOffset(target);
        return true;
    }
    const bool more = m_lastSurah < 114 || m_partial.count(m_lastSurah) || !m_loading.empty();
    if (more) grow(true);
    return more;
}

// ----- opening

QCoro::Task<void> ReflowReaderView::open(int page) {
    // Each open takes a new number and gives up after a wait if a later one has started, so of
    // several quick page changes only the last one positions the text.
    const int generation = ++m_generation;
    QElapsedTimer watch;
    watch.start();
    std::shared_ptr<bool> alive = m_alive;
    ++m_openRunning;
    const auto done = qScopeGuard([this, alive] {
        if (*alive) --m_openRunning;
    });

    const ReflowPageGeomRef geometry = co_await src().page(page);
    if (!*alive || generation != m_generation || !geometry) co_return;
    const ReflowUnitGeom* first = nullptr;
    for (const ReflowUnitGeom& u : geometry->units)
        if (u.kind == ReflowUnitKind::word) {
            first = &u;
            break;
        }
    if (!first) co_return;
    const MushafWordKey key{first->surah, first->ayah, first->wordNumber};
    const int s = key.surah;
    std::optional<ReflowItem> split;
    if (!m_items.count(s) || m_partial.count(s)) {
        ReflowPart part = co_await src().part(s, page, {key.ayah, key.word});
        if (!*alive || generation != m_generation || part.items.empty()) co_return;
        // The whole surah may have arrived during the wait; the check is repeated so that a part
        // does not overwrite it.
        if (!m_items.count(s) || m_partial.count(s)) {
            if (part.whole) {
                m_partial.erase(s);
            } else {
                m_partial.insert(s);
                // The first item of the part marks content offset zero. When the rest of the surah
                // arrives, the rows before this item go into the backward list at negative offsets
                // and the text on screen stays in place.
                split = part.items.front();
            }
            m_items[s] = std::move(part.items);
            layoutSurah(s);
        }
    }
    if (!m_rows.count(s)) co_return;
    if (!m_partial.count(s))
        split.reset();
    else if (!split)
        split = m_splitItem;
    recentre(s, split);
    const qint64 openMs = watch.elapsed();
    const size_t rows = m_rows[s].size();
    if (m_partial.count(s)) {
        QPointer<ReflowReaderView> self(this);
        std::function whole = [](QPointer<ReflowReaderView> self, int s, int page, int generation, qint64 openMs,
                                 size_t rows, QElapsedTimer watch) -> QCoro::Task<void> {
            // The rest of the surah loads after the part has been set up, so the reader does not
            // wait for it. The generation test only keeps a superseded open out of the log.
            co_await self->loadWhole(s);
            if (!self || generation != self->m_generation) co_return;
            qDebug().noquote() << QStringLiteral(
                                      "reflow: opened surah %1 at page %2 in %3 ms (%4 rows), whole surah in %5 ms")
                                      .arg(s)
                                      .arg(page)
                                      .arg(openMs)
                                      .arg(rows)
                                      .arg(watch.elapsed());
        };
        startDetached(whole(self, s, page, generation, openMs, rows, watch));
    } else {
        qDebug().noquote()
            << QStringLiteral("reflow: opened surah %1 at page %2 in %3 ms (whole)").arg(s).arg(page).arg(openMs);
    }
    afterNextFrame([this, key] {
        // A marked ayah on the page opened goes before the page's top.
        if (!showMarked()) {
            if (key.ayah == 1 && key.word == 1) {
                // For the surah's very first word the position goes to offset zero instead of that
                // word's row, so rows laid out before it stay visible.
                if (attached()) jumpToOffset(-m_in.insetTop);
            } else {
                jumpTo(key, 0);
            }
        }
        // jumpToOffset() does nothing when the offset is unchanged, so the page is reported and
        // the neighbours requested here in any case.
        onScroll(false);
    });
}

// The wish to bring the ayah into view survives when its row is not loaded yet; the next open()
// tries it again through showMarked().
void ReflowReaderView::markAyah(std::optional<std::pair<int, int>> ayah, bool bringIntoView) {
    m_marked = ayah;
    m_showMarked = ayah && bringIntoView;
    if (m_showMarked && showMarked()) onScroll(false);
    update();
}

bool ReflowReaderView::showMarked() {
    if (!m_showMarked || !m_marked || !attached()) return false;
    const Entry* entry = entryOf(MushafWordKey{m_marked->first, m_marked->second, 1});
    if (!entry) return false;
    m_showMarked = false;
    // A row or two of what leads to it stays above.
    jumpToOffset(offsetOf(entry) - m_in.insetTop - 0.2 * std::max(0.0, height() - m_in.insetTop));
    return true;
}

// True when the top of a row holding a word of the marked ayah lies below the top band and above
// the bottom edge. A row whose top is under the band does not count.
bool ReflowReaderView::markedInView() const {
    if (!m_marked || !attached()) return false;
    for (const OnScreen& o : onScreen())
        for (const ReflowBox& b : o.entry->row->boxes())
            if (b.item->unit->kind == ReflowUnitKind::word && o.entry->surah == m_marked->first &&
                b.item->unit->ayah == m_marked->second && o.top - m_offset >= m_in.textTop &&
                o.top - m_offset < height())
                return true;
    return false;
}

// Drops the neighbours from view and puts offset zero at the split row. The caller is expected to
// scroll afterwards, as open() and follow() do in a later event loop turn.
void ReflowReaderView::recentre(int surah, std::optional<ReflowItem> split) {
    m_centreSurah = surah;
    m_firstSurah = m_lastSurah = surah;
    m_splitItem = std::move(split);
    m_splitAt = splitIndex(surah);
    m_offset = 0;
    rebuildLists();
}

// Lists the forward rows from the split downwards and the backward rows from the split upwards,
// nearest first. With ten rows and a split at 3, forward begins with rows 3 to 9 and backward with
// 2, 1, 0, followed by the previous surah's rows from its last. Entry pointers taken earlier are
// invalid after this. A surah without rows ends its direction, so the text has no holes.
void ReflowReaderView::rebuildLists() {
    if (!m_centreSurah) return;
    const int c = *m_centreSurah;
    m_forward.clear();
    m_backward.clear();
    for (int s = c; s <= m_lastSurah; ++s) {
        auto rows = m_rows.find(s);
        if (rows == m_rows.end()) break;
        for (size_t i = s == c ? size_t(m_splitAt) : 0; i < rows->second.size(); ++i)
            m_forward.push_back({s, rows->second[i]});
    }
    if (auto rows = m_rows.find(c); m_splitAt > 0 && rows != m_rows.end())
        for (int i = std::min(m_splitAt, int(rows->second.size())) - 1; i >= 0; --i)
            m_backward.push_back({c, rows->second[size_t(i)]});
    for (int s = c - 1; s >= m_firstSurah; --s) {
        auto rows = m_rows.find(s);
        if (rows == m_rows.end()) break;
        for (auto it = rows->second.rbegin(); it != rows->second.rend(); ++it) m_backward.push_back({s, *it});
    }
    m_forwardTops = prefix(m_forward, m_scale);
    m_backwardTops = prefix(m_backward, m_scale);
    m_offset = std::clamp(m_offset, minOffset(), maxOffset());
    // The recited word's frame was aimed with the old tops, so it moves at once to the new place
    // instead of gliding there.
    if (m_recited) aimFrame(true);
    update();
}

QCoro::Task<void> ReflowReaderView::loadWhole(int surah) {
    // One completion per surah; a later caller waits for the one running.
    auto running = m_wholeRuns.find(surah);
    if (running == m_wholeRuns.end()) {
        QFuture<void> run = shareTask(completeSurah(surah));
        // A task that finishes at once has already run its cleanup, which erases the entry in
        // m_wholeRuns. Storing it now would leave a finished run there for good.
        if (run.isFinished()) {
            co_await run;
            co_return;
        }
        running = m_wholeRuns.emplace(surah, run).first;
    }
    // A copy is needed: completeSurah() erases the map entry when it ends, before this coroutine
    // is done with the future.
    const QFuture<void> run = running->second;
    co_await run;
}

QCoro::Task<void> ReflowReaderView::completeSurah(int surah) {
    std::shared_ptr<bool> alive = m_alive;
    const auto forget = qScopeGuard([this, alive, surah] {
        if (*alive) m_wholeRuns.erase(surah);
    });
    std::vector<ReflowItem> items = co_await fetchSurah(surah, m_wholeLoads);
    if (!*alive) co_return;
    // An open() may have received the whole surah in the meantime, in which case these items are
    // dropped. An empty result leaves the surah partial, so a later call can try again.
    if (items.empty() || !m_partial.count(surah)) co_return;
    m_partial.erase(surah);
    m_items[surah] = std::move(items);
    layoutSurah(surah);
    rebuildLists();
}

// ----- offsets

double ReflowReaderView::minOffset() const { return -m_backwardTops.back() - m_in.insetTop; }

// Lets the end of the text rise to about the middle of the widget. With 2000 pixels below zero, a
// bottom inset of 50 and a height of 800 the limit is 1650, which leaves the end 350 pixels from
// the top. The max() keeps the limit from falling below minOffset(), as std::clamp requires for
// short texts.
double ReflowReaderView::maxOffset() const {
    return std::max(minOffset(), m_forwardTops.back() + m_in.insetBottom + height() / 2.0 - height());
}

void ReflowReaderView::jumpToOffset(double offset, bool user) {
    const double next = std::clamp(offset, minOffset(), maxOffset());
    if (next == m_offset) return;
    m_offset = next;
    onScroll(user);
    update();
}

// Finds the row's index by its address, so the entry must come from the present lists, not from a
// copy or from before a rebuild. Backward row j spans -tops[j + 1] to -tops[j], hence the + 1 for
// its top.
double ReflowReaderView::offsetOf(const Entry* entry) const {
    if (!entry) return 0;
    if (!m_forward.empty() && entry >= &m_forward.front() && entry <= &m_forward.back())
        return m_forwardTops[size_t(entry - &m_forward.front())];
    if (!m_backward.empty() && entry >= &m_backward.front() && entry <= &m_backward.back())
        return -m_backwardTops[size_t(entry - &m_backward.front()) + 1];
    return 0;
}

const ReflowReaderView::Entry* ReflowReaderView::entryOf(MushafWordKey key) const {
    auto holds = [&](const Entry& e) {
        if (e.surah != key.surah) return false;
        for (const ReflowPlaced& p : e.row->placements)
            if (sameWord(*p.item.unit, key.surah, key.ayah, key.word)) return true;
        return false;
    };
    for (const Entry& e : m_forward)
        if (holds(e)) return &e;
    for (const Entry& e : m_backward)
        if (holds(e)) return &e;
    return nullptr;
}

// For a negative y the sign is turned and the backward list searched. Positions beyond either end
// give the outermost row, and null is returned only when that list is empty.
const ReflowReaderView::Entry* ReflowReaderView::entryAt(double y) const {
    if (y >= 0) {
        const size_t i = search(m_forwardTops, y);
        return i < m_forward.size() ? &m_forward[i] : nullptr;
    }
    const size_t j = search(m_backwardTops, -y);
    return j < m_backward.size() ? &m_backward[j] : nullptr;
}

std::vector<ReflowReaderView::OnScreen> ReflowReaderView::onScreen(double beyond) const {
    std::vector<OnScreen> out;
    if (!attached()) return out;
    const double p = m_offset - beyond, q = m_offset + height() + beyond;
    // Counting down from the farthest backward row yields the rows in order from top to bottom.
    // With tops {0, 40, 90}, row 1 covers -90 to -40 and comes before row 0, which covers -40 to
    // 0.
    for (size_t j = m_backward.size(); j-- > 0;) {
        const double top = -m_backwardTops[j + 1];
        if (top >= q) break;
        if (-m_backwardTops[j] > p) out.push_back({&m_backward[j], top});
    }
    for (size_t i = search(m_forwardTops, std::max(p, 0.0)); i < m_forward.size(); ++i) {
        const double top = m_forwardTops[i];
        if (top >= q) break;
        if (m_forwardTops[i + 1] > p) out.push_back({&m_forward[i], top});
    }
    return out;
}

// Scrolls until the word's row lies delta pixels below the top inset, or as near as the limits
// allow. A word that is not in the lists leaves the position alone.
void ReflowReaderView::jumpTo(MushafWordKey key, double delta) {
    if (!attached()) return;
    const Entry* entry = entryOf(key);
    if (!entry) return;
    jumpToOffset(offsetOf(entry) - m_in.insetTop - delta);
}

void ReflowReaderView::onScroll(bool user) {
    // This time stamp makes follow() leave the text alone for a while after the user has scrolled.
    if (user) m_userScrolledAt.start();
    if (!attached()) return;
    const Entry* entry = entryAt(m_offset + kReadingLine * height());
    if (!entry) return;
    const int page = entry->page();
    if (page != m_reportedPage) {
        m_reportedPage = page;
        if (m_in.onPage) m_in.onPage(page);
    }
    // Near either end the neighbouring surah is appended.
    if (m_offset > maxOffset() - 2.0 * height()) grow(true);
    if (m_offset < minOffset() + 2.0 * height()) grow(false);
}

// Samples nine evenly spaced heights, from the top edge to the bottom edge, and compares the page
// of the row at each.
bool ReflowReaderView::pageInView(int page) const {
    if (!attached()) return false;
    for (int k = 0; k <= 8; ++k)
        if (const Entry* e = entryAt(m_offset + k * height() / 8.0); e && e->page() == page) return true;
    return false;
}

void ReflowReaderView::relayout(double columnWidth) {
    // The place is a word, not an offset: the first word of the first row
    // with ink under the top band comes back to the top. A row at another
    // size may begin with earlier words, so the word of the last change is
    // kept while nothing has moved since; else steps in a row would walk
    // the text back a row at a time.
    std::optional<MushafWordKey> anchor;
    // The exact comparison is deliberate: any movement since the last size change alters m_offset
    // and makes the stored word out of date.
    if (m_sizeAnchor && m_sizeAnchor->second == m_offset) {
        anchor = m_sizeAnchor->first;
    } else if (attached()) {
        const double y = m_offset + m_in.insetTop;
        const Entry* e = entryAt(y);
        // When the ink of the row at this height ends above the line, only its empty lower part is
        // there, so the next row supplies the anchor.
        if (e && offsetOf(e) + e->row->bottom * m_scale <= y) e = entryAt(offsetOf(e) + e->row->height * m_scale);
        if (e)
            for (const ReflowPlaced& p : e->row->placements)
                if (p.item.unit->kind == ReflowUnitKind::word) {
                    anchor = MushafWordKey{e->surah, p.item.unit->ayah, p.item.unit->wordNumber};
                    break;
                }
    }
    m_laidOutZoom = m_in.zoom;
    m_columnWidth = columnWidth;
    // A zoom of 1.5 in a column half as wide as kPrintWidth gives a scale of 0.75. The margin
    // below leaves the zoom out, so it depends on the column width alone.
    m_scale = m_in.zoom * columnWidth / kPrintWidth;
    m_margin = (columnWidth - kRowWidth * columnWidth / kPrintWidth) / 2;
    m_drawn.clear();
    for (const auto& [surah, items] : m_items) layoutSurah(surah);
    rebuildLists();
    m_sizeAnchor.reset();
    if (anchor) {
        jumpTo(*anchor, 0);
        // The offset is stored after the jump, clamping included, so that the next size change
        // finds it equal if nothing has moved.
        m_sizeAnchor = std::pair(*anchor, m_offset);
    }
}

// ----- the recitation

void ReflowReaderView::setRecitedWord(std::optional<MushafWordKey> key) {
    if (key == m_recited) return;
    m_recited = key;
    aimFrame();
    follow(key);
    update();
}

void ReflowReaderView::setAudioAyah(std::optional<RecitedAyah> ayah) {
    if (ayah == m_audioAyah) return;
    m_audioAyah = ayah;
    update();
}

std::optional<QRectF> ReflowReaderView::rectOf(const Entry* entry, MushafWordKey key, bool local) const {
    if (!entry) return std::nullopt;
    // Content coordinates stay valid while the text scrolls; local ones have the scroll offset
    // taken off and go stale with the next movement.
    const double y0 = offsetOf(entry) - (local ? m_offset : 0);
    for (const ReflowBox& b : entry->row->boxes())
        if (sameWord(*b.item->unit, key.surah, key.ayah, key.word))
            return QRectF(QPointF(x0() + b.left * m_scale, y0 + b.top * m_scale),
                          QPointF(x0() + b.right * m_scale, y0 + b.bottom * m_scale));
    return std::nullopt;
}

void ReflowReaderView::aimFrame(bool jump) {
    const Entry* entry = m_recited ? entryOf(*m_recited) : nullptr;
    const std::optional<QRectF> rect = m_recited ? rectOf(entry, *m_recited, false) : std::nullopt;
    m_glide.columnWidth = m_columnWidth > 0 ? m_columnWidth : 1;
    // A step from word 4 to word 5 of the same ayah is adjacent, in either direction; a step to
    // word 7 or into another ayah is not.
    const bool adjacent = m_lastAimed && m_recited && m_lastAimed->surah == m_recited->surah &&
                          m_lastAimed->ayah == m_recited->ayah && std::abs(m_lastAimed->word - m_recited->word) == 1;
    // Only a word that has a rectangle is remembered, so a word missing from the lists does not
    // make its successor adjacent.
    m_lastAimed = rect ? m_recited : std::nullopt;
    if (m_glide.retarget(rect, entry ? entry->row.get() : nullptr, jump, adjacent) && !m_frameTicker.isActive()) {
        // Both clocks restart together because tick() is given the time since m_frameClock
        // started. While the ticker is already running, the new target joins the glide in
        // progress.
        m_glide.restartClock();
        m_frameClock.start();
        m_frameTicker.start();
    }
    update();
}

void ReflowReaderView::frameTick() {
    if (!m_glide.tick(m_frameClock.elapsed() / 1000.0)) m_frameTicker.stop();
    update();
}

void ReflowReaderView::follow(std::optional<MushafWordKey> word) {
    if (!word || !attached() || !ReflowPrefs::instance().follow.value()) return;
    if (m_userScrolledAt.isValid() && m_userScrolledAt.elapsed() < kUserHoldMs) return;
    const Entry* entry = entryOf(*word);
    if (!entry) {
        QPointer<ReflowReaderView> self(this);
        auto task = [](QPointer<ReflowReaderView> self, MushafWordKey word) -> QCoro::Task<void> {
            co_await self->ensure(word.surah);
            // If the load itself has brought the word into the lists, nothing more happens here.
            // Otherwise the word lies outside the loaded range, and its surah becomes the new
            // centre before the scroll is tried again.
            if (!self || !self->m_rows.count(word.surah) || self->entryOf(word)) co_return;
            self->recentre(word.surah, std::nullopt);
            self->afterNextFrame([self, word] { self->follow(word); });
        };
        startDetached(task(self, *word));
        return;
    }
    // Puts the baseline of the word's row on the reading line, the same height at which onScroll()
    // reads the page. Differences under two pixels are ignored, so words in the same row do not
    // restart the animation.
    const double target = offsetOf(entry) + entry->row->baseline * m_scale - kReadingLine * height();
    if (std::abs(target - m_offset) < 2) return;
    m_followAnim.stop();
    m_followAnim.setStartValue(m_offset);
    m_followAnim.setEndValue(target);
    m_followAnim.start();
}

// ----- pointers and selection

const ReflowBox* ReflowReaderView::hit(const Entry&, const std::vector<ReflowBox>& boxes, double x, double y) const {
    // The point is turned into layout units, so the reach limit is measured in those units and
    // grows on screen with the scale.
    const double u = x / m_scale, v = y / m_scale;
    const ReflowBox* best = nullptr;
    double bestScore = 0;
    for (const ReflowBox& b : boxes) {
        if (b.item->unit->kind != ReflowUnitKind::word) continue;
        const double dx = u < b.left ? b.left - u : u > b.right ? u - b.right : 0;
        const double dy = v < b.top ? b.top - v : v > b.bottom ? v - b.bottom : 0;
        double score = dx + dy;
        // The smallest of several boxes that hold the point wins.
        if (dx == 0 && dy == 0) score += (b.right - b.left) * (b.bottom - b.top) * 1e-9;
        if (!best || score < bestScore) {
            best = &b;
            bestScore = score;
        }
    }
    return best && bestScore <= kHitReach ? best : nullptr;
}

std::optional<ReflowReaderView::WordHit> ReflowReaderView::wordAt(QPointF global) const {
    if (!attached()) return std::nullopt;
    const QPointF local = mapFromGlobal(global);
    // Text under the top band is painted over, so it cannot be hit.
    if (local.y() < m_in.textTop) return std::nullopt;
    const double y = m_offset + local.y();
    const Entry* entry = entryAt(y);
    if (!entry) return std::nullopt;
    // hit() returns a pointer into this vector, which therefore has to live until the key has been
    // copied out below.
    const std::vector<ReflowBox> boxes = entry->row->boxes();
    const ReflowBox* b = hit(*entry, boxes, local.x() - x0(), y - offsetOf(entry));
    if (!b) return std::nullopt;
    return WordHit{{b->item->unit->surah, b->item->unit->ayah, b->item->unit->wordNumber}, b->item->page->page};
}

void ReflowReaderView::select(std::optional<MushafWordKey> key) {
    if (key == m_selected) return;
    m_selected = key;
    update();
}

// Joins the visible lines of the ayah, cuts the result to the widget and returns it in global
// coordinates; nothing is returned when no part of it shows.
std::optional<QRectF> ReflowReaderView::ayahRectOnScreen(int surah, int ayah) const {
    if (!attached()) return std::nullopt;
    std::optional<QRectF> u;
    for (const OnScreen& o : onScreen())
        if (const std::optional<QRectF> line = ayahBoxLocal(o, surah, ayah)) u = u ? u->united(*line) : *line;
    if (!u) return std::nullopt;
    const QRectF clipped = u->intersected(QRectF(rect()));
    if (clipped.left() >= clipped.right() || clipped.top() >= clipped.bottom()) return std::nullopt;
    return clipped.translated(mapToGlobal(QPointF(0, 0)));
}

std::optional<QRectF> ReflowReaderView::ayahBoxLocal(const OnScreen& o, int surah, int ayah) const {
    if (o.entry->surah != surah) return std::nullopt;
    std::optional<QRectF> u;
    for (const ReflowBox& b : o.entry->row->boxes()) {
        const ReflowUnitGeom& unit = *b.item->unit;
        if (unit.ayah != ayah || (unit.kind != ReflowUnitKind::word && unit.kind != ReflowUnitKind::roundel)) continue;
        const QRectF r(QPointF(x0() + b.left * m_scale, o.top - m_offset + b.top * m_scale),
                       QPointF(x0() + b.right * m_scale, o.top - m_offset + b.bottom * m_scale));
        u = u ? u->united(r) : r;
    }
    return u;
}

QList<QRectF> ReflowReaderView::ayahLinesLocal(const std::vector<OnScreen>& rows, int surah, int ayah) const {
    QList<QRectF> lines;
    for (const OnScreen& o : rows) {
        const std::optional<QRectF> u = ayahBoxLocal(o, surah, ayah);
        if (!u) continue;
        const double shrink = std::min(0.18 * u->height(), 8.0);
        lines.push_back(u->adjusted(0, shrink, 0, -shrink));
    }
    return lines;
}

bool ReflowReaderView::onAudioWash(QPointF global) const {
    if (!m_audioAyah || !attached()) return false;
    if (m_dismissedAyah == std::pair(m_audioAyah->surah, m_audioAyah->ayah)) return false;
    const QPointF p = mapFromGlobal(global);
    for (const QRectF& line : ayahLinesLocal(onScreen(), m_audioAyah->surah, m_audioAyah->ayah)) {
        const double dy = p.y() - line.center().y();
        const double half = 1.75 * line.height() / 2;
        if (line.left() <= p.x() && p.x() < line.right() && dy >= -half && dy < half) return true;
    }
    return false;
}

void ReflowReaderView::mousePressEvent(QMouseEvent* event) {
    const QPointF global = event->globalPosition();
    if (event->button() == Qt::RightButton) {
        if (const auto w = wordAt(global)) {
            select(w->key);
            if (m_in.onPress) m_in.onPress(w->key, w->page, global);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_pressAt = global;
        m_held = false;
        m_holdTimer.start();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ReflowReaderView::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressAt && !m_held && (event->globalPosition() - *m_pressAt).manhattanLength() > 8) {
        // A drag of the text moves the list, as a finger would.
        m_holdTimer.stop();
        if (m_in.onUserScroll) m_in.onUserScroll();
        m_followAnim.stop();
        const double dy = event->globalPosition().y() - m_pressAt->y();
        // The press position moves along, so each step scrolls only by the new distance. Going
        // from y = 300 to 320 lowers an offset of 500 to 480, and the text follows the pointer
        // down.
        m_pressAt = event->globalPosition();
        jumpToOffset(m_offset - dy, true);
    }
    event->accept();
}

void ReflowReaderView::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the timer is stopped: a timer still running means there was neither a drag nor a
    // hold.
    const bool tap = m_pressAt && !m_held && m_holdTimer.isActive();
    m_holdTimer.stop();
    m_pressAt.reset();
    // The recitation wash comes before the word beneath it, so a first tap hides the wash and a
    // later tap at the same place reaches the word.
    if (tap && event->button() == Qt::LeftButton && onAudioWash(event->globalPosition())) {
        m_dismissedAyah = std::pair(m_audioAyah->surah, m_audioAyah->ayah);
        update();
        event->accept();
        return;
    }
    // A click on a word opens its ayah's tools, as a click on an ayah of a
    // page does on the desktop; other taps are the reader's (its bars, its
    // tray).
    if (tap && event->button() == Qt::LeftButton && m_in.onPress)
        if (const auto w = wordAt(event->globalPosition())) {
            select(w->key);
            m_in.onPress(w->key, w->page, event->globalPosition());
            event->accept();
            return;
        }
    if (tap && event->button() == Qt::LeftButton && m_in.onTap) {
        m_in.onTap(event->globalPosition());
        event->accept();
        return;
    }
    event->ignore();
}

void ReflowReaderView::mouseDoubleClickEvent(QMouseEvent* event) {
    // This takes the place of the second press and sets no press position, so the release that
    // follows is not taken for another tap.
    if (m_in.onDoubleTap) m_in.onDoubleTap();
    event->accept();
}

void ReflowReaderView::wheelEvent(QWheelEvent* event) {
    // One wheel notch of 120 gives 120 pixels, or three lines of 40. Devices that report pixels
    // are followed exactly.
    const double dy = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 3 * 40 : event->pixelDelta().y();
    if (dy == 0) return QWidget::wheelEvent(event);
    if (m_in.onUserScroll) m_in.onUserScroll();
    m_followAnim.stop();
    jumpToOffset(m_offset - dy, true);
    event->accept();
}

void ReflowReaderView::keyPressEvent(QKeyEvent* event) {
    // A page step keeps some text for orientation: at a height of 800 it moves 680 and leaves 120
    // in view.
    const double page = std::max(40.0, height() * 0.85);
    double by = 0;
    switch (event->key()) {
    case Qt::Key_Down:
        by = 60;
        break;
    case Qt::Key_Up:
        by = -60;
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        by = page;
        break;
    case Qt::Key_PageUp:
        by = -page;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    if (m_in.onUserScroll) m_in.onUserScroll();
    m_followAnim.stop();
    jumpToOffset(m_offset + by, true);
    event->accept();
}

// ----- painting

void ReflowReaderView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double column = std::min(double(width()), m_in.maxColumnWidth);
    m_viewWidth = width();
    // A change in height alone keeps the rows, but the scroll limits depend on the height, so the
    // offset is clamped again through rebuildLists().
    if (column != m_columnWidth || m_in.zoom != m_laidOutZoom)
        relayout(column);
    else
        rebuildLists();
}

void ReflowReaderView::tickFades() {
    const bool running =
        m_ayahFade.value() < 1 || m_wordsFade.value() < 1 || m_audioFade.value() < 1 || m_veil.value() < 1;
    // The update below still runs after the ticker stops, so the final state of the fades is
    // painted.
    if (!running) m_fadeTicker.stop();
    update();
}

void ReflowReaderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const MushafInks inks = reflowInks(m_in.palette);
    // The widget is marked as painting opaquely, so Qt does not clear it first and the whole area
    // has to be filled, even before any text is loaded.
    painter.fillRect(rect(), inks.background);
    if (!m_centreSurah) return;
    // Rows just outside may reach in with their ink.
    const std::vector<OnScreen> rows = onScreen(0.25 * height());
    const double ratio = devicePixelRatioF();
    for (const OnScreen& o : rows) {
        const QPixmap& tile =
            m_drawn.tile(o.entry->row, m_in.palette, inks, m_scale, m_columnWidth - 2 * m_margin, ratio);
        // Tiles carry padding for ink that leaves the row, so they are drawn that much higher and
        // further left. The y is rounded to whole device pixels to keep the text sharp: at a ratio
        // of 1.5, 10.4 becomes 16 / 1.5, about 10.67.
        const double y = o.top - m_offset - ReflowRowCache::tilePad(*o.entry->row, m_scale);
        painter.drawPixmap(QPointF(x0() - ReflowRowCache::kTilePadX, std::round(y * ratio) / ratio), tile);
    }
    // Text under the reader's top band is hidden and fades in below it.
    const double top = std::max(0.0, m_in.textTop);
    if (top > 0) {
        painter.fillRect(QRectF(0, 0, width(), top), inks.background);
        QLinearGradient fade(0, top, 0, top + 14);
        QColor clear = inks.background;
        clear.setAlpha(0);
        fade.setColorAt(0, inks.background);
        fade.setColorAt(1, clear);
        painter.fillRect(QRectF(0, top, width(), 14), fade);
    }
    // The veil under a selection.
    const bool veilOn = m_selected.has_value();
    if (veilOn != m_veilOn) {
        m_veilOn = veilOn;
        // The change is noticed while painting and the fade forced to restart. Its value runs from
        // 0 to 1 in both directions, so it is subtracted from 1 when the veil goes away.
        m_veil.restart(veilOn ? QStringLiteral("on") : QStringLiteral("off"), true);
        m_fadeTicker.start();
    }
    const double veil = m_veilOn ? m_veil.value() : 1 - m_veil.value();
    if (veil > 0) painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * 0.14 * veil))));
    // Highlights are painted last and must not cover the top band.
    painter.setClipRect(QRectF(0, top, width(), height() - top));
    paintHighlights(painter, inks);
}

void ReflowReaderView::paintHighlights(QPainter& painter, const MushafInks& inks) {
    std::optional<RecitedAyah> washed;
    if (m_audioAyah && m_dismissedAyah != std::pair(m_audioAyah->surah, m_audioAyah->ayah)) washed = m_audioAyah;
    // The glide's frame may still be fading after the recited word has gone, so it counts as
    // something to paint.
    if (!m_selected && !washed && !m_marked && !m_recited && !m_glide.current) return;
    m_ayahFade.restart(m_selected ? QStringLiteral("ayah %1:%2").arg(m_selected->surah).arg(m_selected->ayah)
                                  : QString());
    QString words;
    if (m_selected && m_selected->word != 0) words = m_selected->toString();
    m_wordsFade.restart(QStringLiteral("words ") + words);
    m_audioFade.restart(washed ? QStringLiteral("audio %1:%2").arg(washed->surah).arg(washed->ayah) : QString());
    if ((m_ayahFade.value() < 1 || m_wordsFade.value() < 1 || m_audioFade.value() < 1) && !m_fadeTicker.isActive())
        m_fadeTicker.start();

    const std::vector<OnScreen> rows = onScreen();
    if (rows.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    auto wash = [&](int surah, int ayah, double opacity) {
        const QList<QRectF> lines = ayahLinesLocal(rows, surah, ayah);
        if (lines.isEmpty()) return;
        QColor gold = kWashGold;
        gold.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
        painter.fillPath(AyahHighlightPainter::washPath(lines), gold);
    };
    // A marked ayah that is also selected gets only the selection's wash, since two layers would
    // look darker than either.
    if (m_marked && (!m_selected || std::pair(m_selected->surah, m_selected->ayah) != *m_marked))
        wash(m_marked->first, m_marked->second, 0.22);
    if (m_selected) wash(m_selected->surah, m_selected->ayah, 0.1 + 0.12 * m_ayahFade.value());
    if (washed) {
        const double a = m_audioFade.value();
        const double opacity =
            m_recited ? 0.07 + a * (washed->playing ? 0.07 : 0.03) : 0.12 + a * (washed->playing ? 0.18 : 0.1);
        wash(washed->surah, washed->ayah, opacity);
    }
    if (m_glide.current && m_glide.alpha > 0)
        paintRecitationWordGlow(painter, m_glide.current->translated(0, -m_offset), m_in.palette, m_glide.alpha);
    if (m_selected && m_selected->word != 0) {
        const QColor colour = inks.dark ? kSelectedOnDark : kSelectedOnLight;
        const MushafWordKey key = *m_selected;
        painter.setOpacity(m_wordsFade.value());
        for (const OnScreen& o : rows) {
            if (o.entry->surah != key.surah) continue;
            painter.save();
            painter.translate(x0(), o.top - m_offset);
            // The cached tiles hold no selection, so the selected word alone is painted again over
            // its tile in the selection colour; changing the selection leaves the cache untouched.
            paintReflowRow(
                painter, *o.entry->row, inks, m_scale,
                [key](const ReflowItem& i) { return sameWord(*i.unit, key.surah, key.ayah, key.word); },
                [colour](const ReflowItem&) { return std::optional<QColor>(colour); });
            painter.restore();
        }
    }
    painter.restore();
}
