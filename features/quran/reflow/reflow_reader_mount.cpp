/*
 * Lays a view of reflowed text over the reader's pages while the size preference is on and removes
 * it when it is off. Changes of zoom, palette or reader size all run apply, which creates, updates
 * or deletes the view. Positions go both ways: the controller's moves are sent to the view, and
 * pages reached by scrolling are reported back. The view's callbacks work the tray, the bars and
 * the auto scroll. There is no view while the size is off, so m_view is tested before use.
 */
#include "features/quran/reflow/reflow_reader_mount.h"

#include "features/quran/reader/reader_chrome.h"

#include "core/startup/detached_task.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/reflow/reflow_reader_view.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QEvent>

#include <algorithm>

ReflowReaderMount::ReflowReaderMount(MushafReaderScreen& reader, QuranController& controller, MushafTheme* theme)
    : QObject(&reader), m_reader(reader), m_ctrl(controller), m_theme(theme) {
    ReflowPrefs& prefs = ReflowPrefs::instance();
    // The preferences are loaded first because apply, at the end of the constructor, already asks
    // them whether a view is wanted.
    prefs.load();
    reader.installEventFilter(this);
    m_subscriptions.push_back(prefs.zoom.subscribe([this](const double&) { apply(); }));
    // The text follows every move of the position but those its own scroll made.
    m_follow = m_ctrl.reader.follow([this](const ReaderMove& move) -> QCoro::Task<void> {
        if (m_view) m_view->goToPage(std::clamp(move.page, 1, m_reader.lastPage()));
        co_return;
    });
    if (m_theme) m_subscriptions.push_back(m_theme->active.subscribe([this](const MushafPalette* const&) { apply(); }));
    // The ayah a search or a note leads to is marked in the text as on the
    // pages; each new lead brings it into view.
    m_subscriptions.push_back(m_ctrl.highlightedAyah.subscribe([this](const MushafAyahRegionRef&) { mark(false); }));
    m_subscriptions.push_back(m_ctrl.highlightGeneration.subscribe([this](const int&) { mark(true); }));
    apply();
}

// Hands the view the highlighted ayah, or nothing to clear the mark. Without an ayah there is
// nothing to scroll to, so bringIntoView then has no effect.
void ReflowReaderMount::mark(bool bringIntoView) {
    if (!m_view) return;
    const MushafAyahRegionRef& ayah = m_ctrl.highlightedAyah.value();
    m_view->markAyah(ayah ? std::optional(std::pair(ayah->surah, ayah->ayah)) : std::nullopt, bringIntoView && ayah);
}

ReflowReaderMount::~ReflowReaderMount() = default;

// No value means that the pages are in view and not the text.
std::optional<double> ReflowReaderMount::zoom() const {
    return m_view ? std::optional<double>(ReflowPrefs::instance().zoom.value()) : std::nullopt;
}

bool ReflowReaderMount::advance(double pixels) { return m_view ? m_view->advance(pixels) : false; }

void ReflowReaderMount::apply() {
    ReflowPrefs& prefs = ReflowPrefs::instance();
    if (!prefs.on()) {
        // Focus goes back to the reader only when a view is really removed, since the view took it
        // on being shown. With the size already off, apply changes nothing.
        if (m_view) {
            delete m_view;
            m_reader.setFocus();
        }
        return;
    }
    ReflowReaderView::Inputs in;
    in.zoom = prefs.zoom.value();
    in.palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    in.page = std::clamp(m_ctrl.currentPage.value(), 1, m_reader.lastPage());
    // The column is as wide as the reader up to 820: a reader 600 wide gives 600, one 1200 wide
    // gives 820.
    in.maxColumnWidth = std::min(double(m_reader.width()), 820.0);
    // The bars lie over the text's top and foot.
    if (QWidget* bar = m_reader.topBar()) in.textTop = in.insetTop = bar->height();
    if (QWidget* bar = m_reader.bottomBar()) in.insetBottom = bar->height();
    // The view's callbacks hold this guarded pointer and not a bare this, so a call after the
    // mount is gone does nothing.
    QPointer<ReflowReaderMount> self(this);
    in.onPage = [self](int page) {
        // The page goes on to the reader only if reportSettled returns true for it.
        if (self && self->m_follow.reportSettled(page)) self->m_reader.reachPageByReading(page);
    };
    auto press = [self](MushafWordKey key, int page, QPointF global) {
        if (self) self->openTray(key.surah, key.ayah, key.word, page, global);
    };
    in.onHold = press;
    in.onPress = press;
    // A click on the text does what a click off the ayahs of a page does:
    // it closes an open tray, or else shows or hides the bars.
    in.onTap = [self](QPointF global) {
        if (!self) return;
        AyahTrayHost* tray = self->m_reader.trayHost();
        // A tray that is already leaving counts as closed, so the click goes on to the bars.
        if (tray && tray->tray() && !tray->leaving()) {
            MushafAyahTap away;
            away.globalPosition = global;
            tray->select(away);
            return;
        }
        self->m_reader.chrome().toggle();
    };
    in.onUserScroll = [self] {
        if (self) self->m_reader.autoScroll().pause();
    };
    // The reader decides whether the steady scroll may start.
    in.onDoubleTap = [self] {
        if (self) self->m_reader.handleAutoScrollDoubleTap();
    };
    if (!m_view) {
        m_view = new ReflowReaderView(std::move(in), &m_reader);
        // Over the pages, under the bars and the tray.
        m_view->lower();
        // The text was sent to the bottom just before, so sending the pages down after it puts
        // them beneath it. In the other order the pages would cover the text.
        if (QWidget* pages = m_reader.view()) pages->lower();
        place();
        m_view->show();
        m_view->setFocus();
        // A new view has not heard of an ayah highlighted before it was made, so the mark is set
        // here.
        mark(true);
    } else {
        m_view->setInputs(std::move(in));
    }
}

void ReflowReaderMount::place() {
    if (m_view) m_view->setGeometry(m_reader.rect());
}

bool ReflowReaderMount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_reader && event->type() == QEvent::Resize && m_view) {
        // The geometry alone is not enough: the column width and the insets also depend on the
        // reader's size, and apply works them out again.
        place();
        apply();
    }
    return false;
}

void ReflowReaderMount::openTray(int surah, int ayah, int word, int page, QPointF global) {
    AyahTrayHost* tray = m_reader.trayHost();
    if (!tray) return;
    // The scroll pauses only once a tray host is found; without one the hold or press changes
    // nothing.
    m_reader.autoScroll().pause();
    // The region is made by hand from the surah, ayah and page, as the touch came from the text
    // and not from a page.
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = surah;
    region->ayah = ayah;
    region->page = page;
    MushafAyahTap tap;
    tap.page = page;
    tap.region = region;
    tap.globalPosition = global;
    if (m_view)
        if (const std::optional<QRectF> rect = m_view->ayahRectOnScreen(surah, ayah)) tap.globalAyahRect = *rect;
    Q_UNUSED(word);
    tray->select(tap, true, true);
    // The selection and its veil go with the tray.
    if (QWidget* open = tray->tray()) {
        // The view can be deleted while the tray is open, for instance when the size is turned
        // off, so the handler holds it by a guarded pointer.
        QPointer<ReflowReaderView> view = m_view;
        connect(open, &QObject::destroyed, this, [view, surah, ayah] {
            // The selection is cleared only if it is still the ayah this tray was opened for, so a
            // tray destroyed late leaves a newer selection alone.
            if (view && view->selected() && view->selected()->surah == surah && view->selected()->ayah == ayah)
                view->select(std::nullopt);
        });
    }
}
