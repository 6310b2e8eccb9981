/*
 * Opens, moves and closes the ayah tray over one area widget, together with its veil, the lift of
 * the list under it and the bar of a picked passage. A tap enters through select() and a plain
 * ayah number through selectAyah(); both build a config with configFor(), which also records the
 * page, and give it to show(). show() reuses the open tray or makes one, and fillText() adds the
 * verse once it is read. A closing tray is first dropped from m_tray and then given to leave(),
 * which animates and deletes it. Work that resumes after a wait checks m_alive or a weak pointer,
 * and fillText() also compares m_selection, so that a late answer does not reach a later
 * selection.
 */
#include "features/quran/tray/ayah_tray_host.h"

#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/app_toast.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/reader_share.h"
#include "ui/widgets/share_sheet.h"
#include "features/quran/tray/ayah_range_bar.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_layout.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_base/controller/tray_text_alignment.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran/view/page/mushaf_selection_texts.h"
#include "features/quran/view/page/mushaf_tray_walk.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <utility>

namespace {

// The veil between the page and the tray: it paints black at the given strength, takes presses for
// itself and offers wheel turns to a callback.
class TrayScrim : public QWidget {
public:
    TrayScrim(double alpha, std::function<void()> onTap, std::function<bool(QWheelEvent*)> onWheel, QWidget* parent)
        : QWidget(parent), m_alpha(alpha), m_onTap(std::move(onTap)), m_onWheel(std::move(onWheel)) {
        setObjectName(QStringLiteral("ayahTrayScrim"));
    }
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) {
        m_alpha = alpha;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The strength runs from 0 to 1 and becomes an alpha of 0 to 255: 0.4 gives 102.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_alpha)));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press ends here, so it does not travel on to the area as a click of its own.
        e->accept();
        if (m_onTap) m_onTap();
    }
    // The page under the veil still scrolls.
    void wheelEvent(QWheelEvent* e) override {
        // A turn the callback does not use is ignored, which lets Qt offer it to the parent
        // widget.
        if (m_onWheel && m_onWheel(e))
            e->accept();
        else
            e->ignore();
    }

private:
    double m_alpha;
    std::function<void()> m_onTap;
    std::function<bool(QWheelEvent*)> m_onWheel;
};

}  // namespace

// The host is a child of the area and goes with it. Without a controller in the registry no
// passage is followed, but scrolling still is.
AyahTrayHost::AyahTrayHost(QWidget* area, TrayContentSources sources)
    : QObject(area), m_area(area), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("ayahTrayHost"));
    area->installEventFilter(this);
    if (auto* controller = Registry::instance().tryFind<QuranController>())
        m_rangeSub = controller->rangeSelection.changed.subscribe([this](const int&) { followRange(); });
    m_scrollSub = MushafTrayWalk::shared().scrolls.subscribe([this](const int&) { followScroll(); });
}

// Suspended work holds its own share of this flag, so it can still read it after the host is gone
// and stop before it touches a member.
AyahTrayHost::~AyahTrayHost() {
    *m_alive = false;
    // The pages glow again once the reader with the open tray is gone.
    if (m_tray) MushafTrayWalk::shared().selected.set(std::nullopt);
}

// Handles a tap in a fixed order: it may end a passage being picked, then a tap off the text
// closes the tray, and what remains opens or moves the tray. A selection made by key passes the
// first step, so walking does not end a passage.
void AyahTrayHost::select(const MushafAyahTap& tap, bool fresh, bool reflowed) {
    // While a passage is being picked, a click on an ayah ends it there.
    if (auto* controller = Registry::instance().tryFind<QuranController>();
        controller && controller->rangeSelection.isArming() && !tap.byKey) {
        // A click off the text leaves the picking as it is, still waiting for its last ayah.
        if (!tap.region) return;
        const AyahRef end{tap.region->surah, tap.region->ayah};
        if (!controller->rangeSelection.complete(end))
            AppToast::show(m_area, QCoreApplication::translate("AyahTrayHost", "المقطع لا يمتد بين سورتين"),
                           faSolid(0xF05A));
        return;
    }
    if (!tap.region) {
        // A click on the page away from the text lets the tray go.
        if (m_tray) dismiss();
        return;
    }
    // The tap comes in screen coordinates and the tray works in those of the area, so both corners
    // are mapped. A null rectangle is kept null, because mapping it would turn it into a real
    // position.
    const QRectF rect = tap.globalAyahRect.isNull()
                            ? QRectF()
                            : QRectF(m_area->mapFromGlobal(tap.globalAyahRect.topLeft().toPoint()),
                                     m_area->mapFromGlobal(tap.globalAyahRect.bottomRight().toPoint()));
    const QPointF anchor = m_area->mapFromGlobal(tap.globalPosition.toPoint());
    // The tap's own rectangle and anchor are kept for followScroll(), which works out every later
    // position from them.
    m_tapRect = rect.isNull() ? std::nullopt : std::optional<QRectF>(rect);
    m_tapAnchor = anchor;
    // A new selection opens on the first card; walking the tray carries it.
    if (!tap.carryCard) AyahTrayCards::carriedCard().reset();
    // The selected ayah stays lit while its tray is open.
    if (auto* controller = Registry::instance().tryFind<QuranController>()) controller->highlightAyah(tap.region);
    // Has to be set before configFor() runs, which chooses the action for picking a passage by it.
    m_reflowed = reflowed;
    // A tray over the whole reader veils it, darker in a wide window.
    const bool wide = m_area->width() > m_area->height();
    MushafPage* under = pageShowing(tap.page, false);
    m_continuous = fresh && !tap.inSpread && !reflowed;
    // Reflowed text or a fresh tray outside a spread gets 0.4 in an area of 1200 by 800 and 0.3 in
    // one of 600 by 900. Otherwise a page that scrolls in landscape gets 0.4, and the rest get 0,
    // which means no veil.
    m_scrimAlpha = reflowed || (fresh && !tap.inSpread) ? (wide ? 0.4 : 0.3)
                   : under && under->landscapeScroll()  ? 0.4
                                                        : 0.0;
    // The click was measured on the list as it stands, raised by the lift
    // of a tray still open; the lift is worked out on the list at rest.
    const double raised = m_lift.value();
    // With the list raised by 120, an ayah clicked at y 300 rests at y 420. Without this the old
    // lift would be counted into the new one.
    const QRectF resting = rect.isNull() ? rect : rect.translated(0, raised);
    AyahTrayConfig config =
        configFor(tap.region->surah, tap.region->ayah, tap.page, resting, anchor + QPointF(0, raised));
    config.spread = tap.inSpread;
    // Over the continuous list a docked tray raises the list until the
    // ayah stands above it, and points at the ayah where it went.
    const double lift =
        m_continuous && !rect.isNull()
            ? ayahTrayFootLift(config.ayahRect, QMarginsF(0, config.topInset, 0, config.bottomInset), config.size)
            : 0.0;
    // Rectangle and anchor move up by the same amount as the list: an ayah resting at 420 with a
    // lift of 150 is pointed at on 270.
    config.ayahRect.translate(0, -lift);
    config.anchor.ry() -= lift;
    // Also set when the lift is 0, which lets down a list that the previous tray had raised.
    m_lift.setLift(lift);
    show(std::move(config), fresh);
}

// Selects without a tap, so there is no measured place: veil and lift are taken away, the stored
// tap is forgotten and the tray points at the fallback rectangle. An open tray is kept and given
// the new ayah.
void AyahTrayHost::selectAyah(int surah, int ayah, int page, bool carryCard) {
    if (!carryCard) AyahTrayCards::carriedCard().reset();
    m_scrimAlpha = 0;
    m_continuous = false;
    m_lift.setLift(0);
    m_tapRect.reset();
    m_tapAnchor.reset();
    m_reflowed = false;
    const QRectF rect = AyahTrayConfig::fallbackRect(QSizeF(m_area->size()));
    show(configFor(surah, ayah, page, rect, rect.center()), false);
}

// Builds everything the tray needs to know of one ayah. It is not a pure function: it records the
// page in m_page, loads the bookmarks and reads m_reflowed, so it must run before show().
AyahTrayConfig AyahTrayHost::configFor(int surah, int ayah, int page, QRectF ayahRect, QPointF anchor) {
    AyahTrayConfig c;
    c.size = QSizeF(m_area->size());
    c.topInset = m_topReserve ? m_topReserve() : 0;
    // A line scrolled out of the area leaves the tray the middle of it.
    const QRectF shown = ayahRect.intersected(QRectF(QPointF(0, 0), c.size));
    // An ayah partly out of view is cut to its visible part: one from y -50 to 30 counts as 0 to
    // 30.
    c.ayahRect = shown.isEmpty() ? AyahTrayConfig::fallbackRect(c.size) : shown;
    c.anchor = anchor.isNull() ? c.ayahRect.center() : anchor;
    c.surah = surah;
    c.ayah = ayah;
    c.hafsAyahs = mushafTafsirAyahNumbers(surah, ayah).value_or(trayHafsAyahsForQalun(surah, ayah));
    c.onPushRoute = m_pushNamed;
    QString name;
    if (auto* controller = Registry::instance().tryFind<QuranController>())
        for (const SurahModel& s : controller->surahs.value())
            if (s.num == surah) name = s.nameAr;
    c.ayahLabel = mushafSelectionLabel(surah, ayah, name);
    // Until the verse is read, the label (or the print's fixed wording).
    c.ayahText = mushafSelectionText(surah, ayah, std::nullopt, c.ayahLabel);
    c.landscape = false;
    // The store is loaded before it is asked, so the mark is right the first time a tray opens.
    AyahBookmarkStore::instance().ensureLoaded();
    c.bookmarked = AyahBookmarkStore::instance().contains(surah, ayah);
    // The tray keeps these callbacks and is a child of the area, not of the host, so they hold
    // both weakly.
    QPointer<AyahTrayHost> self(this);
    QPointer<QWidget> area(m_area);
    c.onDismiss = [self] {
        if (self) self->dismiss();
    };
    c.onCopy = [self, surah, ayah] {
        if (self) self->copyAyah(surah, ayah);
    };
    // The ayah and page are captured by value, so the action stays with the ayah this config was
    // built for even if the selection moves on. Sharing instead reads the tray's config at the
    // press.
    c.onBookmark = [self, surah, ayah, page] {
        if (self) self->bookmarkAyah(surah, ayah, page);
    };
    c.onShare = [self] {
        if (self) self->shareAyah();
    };
    if (m_reflowed) {
        // The reflowed text has no page under it to light a passage on.
        c.onBeginRange = [self, area] {
            if (!self) return;
            self->dismiss();
            mushaf_ayah_actions::showUnavailableFeature(
                area, QCoreApplication::translate("AyahTrayHost", "تحديد عدة آيات في الخط الكبير"));
        };
    } else {
        c.onBeginRange = [self, surah, ayah] {
            if (self) self->beginRange(surah, ayah);
        };
    }
    c.onStep = [self, surah, ayah](int direction) {
        if (self) self->step(surah, ayah, direction);
    };
    // Without a recitation service both callbacks stay empty, which is how the tray can tell that
    // there is nothing to play.
    if (trayRecitationService()) {
        c.onPlay = [area, surah, ayah] { startDetached(mushaf_ayah_actions::playFromVerse(area, surah, ayah)); };
        c.onPauseResume = [area] { startDetached(mushaf_ayah_actions::toggleAudioPauseResume(area)); };
    }
    c.onAudioDownloads = m_openAudioDownloads;
    // show(), step() and followScroll() all work on this page, so it has to change together with
    // the ayah.
    m_page = page;
    return c;
}

// Stores the open card for the next tray; with no tray open an earlier stored card is left alone.
void AyahTrayHost::carryCard() {
    if (m_tray) AyahTrayCards::carriedCard() = m_tray->currentPage();
}

// Puts the config on screen. An open tray takes it over in place, unless fresh asks for a new one;
// then the old tray leaves while the new one stands over it.
void AyahTrayHost::show(AyahTrayConfig config, bool fresh) {
    // The new number makes a fillText() still waiting for an earlier selection give up.
    const int generation = ++m_selection;
    const int surah = config.surah;
    const int ayah = config.ayah;
    if (!m_tray) {
        // Grows only when no tray is open on entry, so moving on to another ayah within an open
        // tray keeps its serial.
        ++m_openSerial;
        // The tray the recitation handed to a new page counts as its own.
        if (std::exchange(m_nextByRecitation, false)) m_recitationSerial = m_openSerial;
    }
    if (m_tray && fresh) {
        leave(m_tray);
        m_tray = nullptr;
    }
    if (m_tray) {
        m_tray->setConfig(std::move(config));
    } else {
        m_tray = new AyahActionCarouselOverlay(std::move(config), m_area, m_sources);
        m_tray->setGeometry(m_area->rect());
        m_tray->show();
    }
    // The veil raises itself to the front, so the tray has to be raised after it or it would lie
    // under the veil.
    placeScrim();
    m_tray->raise();
    MushafTrayWalk::shared().selected.set(MushafHandOver{surah, ayah, m_page});
    // Put in front of the filters the page got since (the router's own back
    // key among them): while a tray is open, Escape is the tray's first.
    m_area->installEventFilter(this);
    // The tray is shown at once with its provisional text and the verse follows when the
    // repository answers.
    startDetached(fillText(surah, ayah, generation));
}

// Replaces the provisional text with the verse. The tray may have closed, moved on or been
// destroyed with the host during the wait, so all of that is checked before the result is used.
QCoro::Task<void> AyahTrayHost::fillText(int surah, int ayah, int generation) {
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    std::shared_ptr<bool> alive = m_alive;
    const std::optional<VerseModel> verse = co_await quran->getVerse(surah, ayah);
    // The alive flag must be tested first, since the other conditions read members of the host.
    if (!*alive || generation != m_selection || !m_tray || !verse) co_return;
    // The config is taken afresh after the wait, so that changes made meanwhile, such as a new
    // bookmark or size, are not undone.
    AyahTrayConfig c = m_tray->config();
    if (c.surah != surah || c.ayah != ayah) co_return;
    c.ayahText = mushafSelectionText(surah, ayah, verse->textAr.trimmed(), c.ayahLabel);
    m_tray->setConfig(std::move(c));
}

// Copies the text the tray holds at that moment, which is the label until fillText() has brought
// the verse. An empty text leaves the clipboard alone.
void AyahTrayHost::copyAyah(int surah, int ayah) {
    const QString text = m_tray ? m_tray->config().ayahText : QString();
    if (text.isEmpty()) return;
    QString name = QString::number(surah);
    if (m_tray) name = m_tray->surahName(surah);
    QApplication::clipboard()->setText(mushaf_ayah_actions::readerShareMessage(ayah, surah, name, {text}, true));
    AppToast::show(m_area, QCoreApplication::translate("AyahTrayHost", "تم نسخ الآية"), faSolid(0xF0C5));
}

void AyahTrayHost::bookmarkAyah(int surah, int ayah, int page) {
    // Must be read before the toggle, which can save the page itself; afterwards the two cases
    // could no longer be told apart.
    const bool pageWasSaved = MushafPageBookmarks::stored().contains(page);
    const bool saved = AyahBookmarkStore::instance().toggle(surah, ayah, page);
    // A marked ayah saves its page as well: the word says so when the page
    // was not saved before, so that the saved pages hold no surprise.
    const QString word = !saved         ? QCoreApplication::translate("AyahTrayHost", "تم إزالة العلامة")
                         : pageWasSaved ? QCoreApplication::translate("AyahTrayHost", "تم حفظ العلامة")
                                        : QCoreApplication::translate("AyahTrayHost", "تم حفظ العلامة، وحُفظت صفحتها");
    AppToast::show(m_area, word, saved ? faSolid(0xF02E) : faRegular(0xF02E));
    if (!m_tray) return;
    AyahTrayConfig c = m_tray->config();
    // The toggle holds for the ayah it was asked for, but the tray's mark changes only if it still
    // shows that ayah.
    if (c.surah != surah || c.ayah != ayah) return;
    c.bookmarked = saved;
    m_tray->setConfig(std::move(c));
}

// Makes the veil fit the current tray and strength: it creates, updates or removes it. It looks at
// m_tray, so closing code clears that pointer before calling it.
void AyahTrayHost::placeScrim() {
    if (!m_tray || m_scrimAlpha <= 0) {
        if (m_scrim) m_scrim->deleteLater();
        m_scrim = nullptr;
        return;
    }
    if (!m_scrim) {
        QPointer<AyahTrayHost> self(this);
        m_scrim = new TrayScrim(
            m_scrimAlpha,
            [self] {
                if (self) self->dismiss();
            },
            [self](QWheelEvent* e) {
                // The page is looked up at every turn, because a walk can change m_page while the
                // same veil stays up.
                MushafPage* page = self ? self->pageShowing(self->m_page, false) : nullptr;
                if (!page || !page->landscapeScroll()) return false;
                // The event carries a position local to its receiver, so it is rebuilt with the
                // point mapped into the page; the remaining values are passed on as they came.
                QWheelEvent copy(page->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                                 e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted());
                QApplication::sendEvent(page, &copy);
                return copy.isAccepted();
            },
            m_area);
        m_scrim->show();
    }
    static_cast<TrayScrim*>(m_scrim.data())->setAlpha(m_scrimAlpha);
    m_scrim->setGeometry(m_area->rect());
    m_scrim->raise();
}

// Closes the tray and puts out the ayah's light. m_tray is cleared early, so a second call during
// the closing finds nothing to do, and the local pointer hands the tray to its exit.
void AyahTrayHost::dismiss() {
    if (!m_tray) return;
    MushafTrayWalk::shared().selected.set(std::nullopt);
    if (auto* controller = Registry::instance().tryFind<QuranController>()) controller->clearHighlight();
    AyahActionCarouselOverlay* tray = m_tray;
    m_tray = nullptr;
    placeScrim();
    m_lift.setLift(0);
    leave(tray);
}

// Undoes one step and answers whether there was one. With a tray open the cards are asked first
// and the tray closes only when they have nothing to go back to; the answer is then true in both
// cases.
bool AyahTrayHost::back() {
    if (!m_tray) {
        // With no tray open, the back action first lets a passage go.
        auto* controller = Registry::instance().tryFind<QuranController>();
        if (!controller || !controller->rangeSelection.isActive()) return false;
        controller->rangeSelection.clear();
        return true;
    }
    if (!AyahTrayCards::back()) dismiss();
    return true;
}

// Takes a tray off the host's hands: it stops taking input at once, plays its exit and is deleted.
// The caller has to drop m_tray itself.
void AyahTrayHost::leave(AyahActionCarouselOverlay* tray) {
    // The flags of the moment it starts going; the fling's speed is used once.
    const bool onFoot = AyahActionCarouselOverlay::exitOnFoot();
    const double velocity = std::exchange(AyahActionCarouselOverlay::exitVelocity(), 0.0);
    AyahTrayCards::clearBackHook(tray);
    // During the exit clicks pass through to what lies beneath, and disabling the tray keeps it
    // from acting on keys.
    tray->setAttribute(Qt::WA_TransparentForMouseEvents);
    tray->setEnabled(false);
    // With reduced motion there is no exit, so the tray does not enter m_leaving and is deleted
    // once control is back in the event loop.
    if (platformReducesMotion()) {
        tray->deleteLater();
        return;
    }
    m_leaving << tray;
    const QPoint start = tray->pos();
    const double screenHeight = tray->window() ? tray->window()->height() : tray->height();
    // A tray on foot slides down and needs no effect; another one fades through an effect that the
    // tray owns.
    auto* fade = onFoot ? nullptr : new QGraphicsOpacityEffect(tray);
    if (fade) tray->setGraphicsEffect(fade);
    // As a child of the tray the animation ends with it if the area is destroyed midway.
    auto* exit = new QVariantAnimation(tray);
    exit->setStartValue(0.0);
    exit->setEndValue(1.0);
    exit->setDuration(kAyahTrayExitMs);
    QPointer<AyahActionCarouselOverlay> guard(tray);
    connect(exit, &QVariantAnimation::valueChanged, tray,
            [guard, fade, onFoot, velocity, screenHeight, start](const QVariant& v) {
                if (!guard) return;
                const double g = v.toDouble();
                // The slide is measured from the starting position and not from the last one, so
                // the steps do not add up. A shift of 0.5 puts a tray 800 high 400 below its
                // start.
                if (onFoot)
                    guard->move(start + QPoint(0, qRound(guard->height() *
                                                         ayahTrayDockedExitShift(g, velocity, screenHeight))));
                else if (fade)
                    fade->setOpacity(ayahTrayFadeExitOpacity(g));
            });
    QPointer<AyahTrayHost> self(this);
    connect(exit, &QVariantAnimation::finished, tray, [self, guard] {
        if (self) self->m_leaving.removeAll(guard);
        if (guard) guard->deleteLater();
    });
    exit->start(QAbstractAnimation::DeleteWhenStopped);
}

// Consumes a plain Escape when back() had something to undo. Other events, resizes among them, go
// on to the area after the host has reacted.
bool AyahTrayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_area) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) return back();
    } else if (event->type() == QEvent::Resize && m_tray) {
        if (m_scrim) m_scrim->setGeometry(m_area->rect());
        m_tray->setGeometry(m_area->rect());
        // The geometry alone is not enough: the tray lays itself out by the size in its config, so
        // that is renewed as well.
        AyahTrayConfig c = m_tray->config();
        c.size = QSizeF(m_area->size());
        m_tray->setConfig(std::move(c));
    }
    // Stands outside the branch above because a passage bar can be up with no tray open.
    if (event->type() == QEvent::Resize) placeRangeBar();
    return false;
}

// Keeps the tray beside its ayah while the page under it scrolls; scrolling of another page is
// ignored.
void AyahTrayHost::followScroll() {
    const MushafTrayWalk& walk = MushafTrayWalk::shared();
    if (!m_tray || walk.scrolledPage() != m_page) return;
    const QSizeF size(m_area->size());
    // The place is worked out from the stored tap, not from the tray's last place, so rounding
    // does not build up. After selectAyah() both stored values are empty, and with no answer the
    // tray stays where it is.
    const auto placed = mushafLandscapeTrayGeometry(size, -walk.scrolledBy(), m_tapRect, m_tapAnchor);
    if (!placed) return;
    AyahTrayConfig c = m_tray->config();
    c.anchor = placed->first;
    c.ayahRect = placed->second.isEmpty() ? AyahTrayConfig::fallbackRect(size) : placed->second;
    m_tray->setConfig(std::move(c));
}

// ----- recitation

void AyahTrayHost::step(int surah, int ayah, int direction) {
    // A step goes one of three ways: the recitation moves if it is active in this surah, otherwise
    // the tray walks by the page's reading order, and with no page behind it by plain ayah
    // numbers.
    auto* audio = trayRecitationService();
    if (audio) {
        const QuranAudioPlaybackState& s = audio->currentState();
        using S = QuranPlaybackStatus;
        // Loading and buffering count as active too, so a step pressed while the sound is being
        // fetched still goes to the recitation.
        const bool active = s.surahNumber == surah && (s.status == S::playing || s.status == S::paused ||
                                                       s.status == S::loading || s.status == S::buffering);
        if (active && (s.canStepBack || s.canStepForward) && s.ayahNumber) {
            // A handler given to the host takes the step in place of the service; both must not
            // run, or one press would move twice.
            if (m_recitationStep) {
                m_recitationStep(direction);
                return;
            }
            // Service and direction are parameters, not captures: parameters live in the
            // coroutine's frame, while captures would die with this temporary lambda at the first
            // wait.
            startDetached(
                [](QuranAudioService* a, int d) -> QCoro::Task<void> { co_await a->stepAyah(d); }(audio, direction));
            return;
        }
    }
    if (!m_tray) return;
    // Otherwise the tray walks to the neighbouring ayah in reading order:
    // on its page, or handed over to the next or previous page.
    if (MushafPage* page = pageShowing(m_page, false); page && !page->pageAyahs().isEmpty()) {
        const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(page->pageAyahs());
        // Stays -1 when the page does not list the ayah; the step then goes to walkOffPage()
        // instead of to a wrong neighbour.
        qsizetype at = -1;
        for (qsizetype i = 0; i < ordered.size(); ++i)
            if (ordered[i]->surah == surah && ordered[i]->ayah == ayah) at = i;
        // Stored before the selection moves, so that the card in view can be carried to the next
        // ayah.
        AyahTrayCards::carriedCard() = m_tray->currentPage();
        // On a page with ayahs 5, 6 and 7, a step forward from 6 goes from index 1 to 2. From 7 it
        // gives 3, which is off the list and leads to the next page.
        const qsizetype target = at + direction;
        if (at >= 0 && target >= 0 && target < ordered.size()) {
            page->selectAyahByKey(ordered[target]);
            return;
        }
        startDetached(walkOffPage(m_page, direction, surah, ayah));
        return;
    }
    // A tray without its page behind it walks within the surah.
    const int next = ayah + direction;
    // The walk stops at both ends of the surah. The upper end is known only through the
    // controller's list; without an entry there it is not checked.
    if (next < 1) return;
    if (auto* controller = Registry::instance().tryFind<QuranController>())
        for (const SurahModel& m : controller->surahs.value())
            if (m.num == surah && next > m.ayahCount) return;
    AyahTrayCards::carriedCard() = m_tray->currentPage();
    // No new place was measured, so the tray keeps pointing where it did and is reused.
    show(configFor(surah, next, m_page, m_tray->config().ayahRect, m_tray->config().anchor), false);
}

// Finds the visible page of this number outside the overview. With settled set its middle must lie
// in the area as well: in an area 800 wide, a page of the same width at x 500 has its middle near
// 900 and does not count yet.
MushafPage* AyahTrayHost::pageShowing(int number, bool settled) const {
    const QRect area = m_area->rect();
    // The page view has no meta-object of its own: every widget is tried.
    for (QWidget* widget : m_area->findChildren<QWidget*>()) {
        auto* page = dynamic_cast<MushafPage*>(widget);
        if (!page || page->inputs().page != number || !page->isVisible() || page->inputs().inOverview) continue;
        // On screen: its middle within the area.
        const QRect shown(page->mapTo(m_area, QPoint(0, 0)), page->size());
        if (!settled || area.contains(shown.center())) return page;
    }
    return nullptr;
}

// Looks for the neighbouring ayah beyond the page, closes the tray, turns to the page found and
// hands the ayah over there. The host can go during any of the waits, so self is tested after them
// before members are used.
QCoro::Task<void> AyahTrayHost::walkOffPage(int from, int direction, int surah, int ayah) {
    auto* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) co_return;
    QPointer<AyahTrayHost> self(this);
    const int total = controller->totalPages.value();
    // Compares by surah first and ayah second: seen from 2:286, 3:1 comes after and 2:285 does
    // not.
    const std::function after = [&](const MushafAyahRegionRef& a) {
        return a->surah != surah ? a->surah > surah : a->ayah > ayah;
    };
    // The neighbouring page, or the next one past pages that hold nothing
    // but the rest of the same long ayah.
    for (int page = from + direction; page >= 1 && page <= total; page += direction) {
        const QList<MushafAyahRegionRef> ayahs = mushafReadingOrder(co_await controller->listAyahsOnPage(page));
        // A tray closed while the page was being read ends the walk, so it does not open again by
        // itself.
        if (!self || !m_tray) co_return;
        MushafAyahRegionRef next;
        // Forward takes the first ayah after the start. Backward keeps overwriting and so ends on
        // the last one before it: from 2:283, a page with 2:280 to 2:282 gives 2:282.
        if (direction > 0) {
            for (const MushafAyahRegionRef& a : ayahs)
                if (!next && after(a)) next = a;
        } else {
            for (const MushafAyahRegionRef& a : ayahs)
                if (!after(a) && !(a->surah == surah && a->ayah == ayah)) next = a;
        }
        if (!next) continue;
        const MushafHandOver record{next->surah, next->ayah, page};
        // The trays close; the page that shows the ayah opens the next.
        const std::optional<int> card = AyahTrayCards::carriedCard();
        // The card was read before the closing and is put back after it, so nothing done on the
        // way out can lose it for the next tray.
        dismiss();
        AyahTrayCards::carriedCard() = card;
        // A page already at rest on screen, such as the other half of a spread, needs no turning.
        if (!pageShowing(page, true)) {
            co_await controller->navigateToPage(page);
            // Hand over once the page has come to rest on screen.
            QPoint last(-1, -1);
            // At rest means two looks in a row at the same position. The wait is bounded: 150
            // looks 16 ms apart are about 2.4 seconds, after which the ayah is handed over anyway.
            for (int frame = 0; frame < 150; ++frame) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(16));
                if (!self) co_return;
                MushafPage* shown = pageShowing(page, true);
                const QPoint at = shown ? shown->mapTo(m_area, QPoint(0, 0)) : QPoint(-1, -1);
                if (shown && at == last) break;
                last = at;
            }
        }
        MushafTrayWalk::shared().handTo(record);
        co_return;
    }
    // Past the first or last page: the tray stays, and a later selection
    // opens on the first card again.
    AyahTrayCards::carriedCard().reset();
}

// Shares what the open tray holds, with the ayah's rectangle mapped to screen coordinates as the
// anchor; with no tray it does nothing.
void AyahTrayHost::shareAyah() {
    if (!m_tray) return;
    const AyahTrayConfig& c = m_tray->config();
    // The menu grows out of the selected ayah.
    ReaderShareRequest request;
    request.surah = c.surah;
    request.first = c.ayah;
    request.surahName = m_tray->surahName(c.surah);
    request.texts = {c.ayahText};
    request.anchor = QRect(m_area->mapToGlobal(c.ayahRect.topLeft().toPoint()), c.ayahRect.size().toSize());
    startReaderShare(m_area, std::move(request));
}

// ----- passages

void AyahTrayHost::beginRange(int surah, int ayah) {
    // Starts a passage at this ayah. The tray is taken down by hand and not through dismiss(),
    // which would put out the light on the first ayah.
    auto* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) return;
    controller->rangeSelection.begin({surah, ayah});
    // The tray goes; the ayah stays lit as the passage's first end.
    MushafTrayWalk::shared().selected.set(std::nullopt);
    if (m_tray) {
        AyahActionCarouselOverlay* tray = m_tray;
        m_tray = nullptr;
        placeScrim();
        m_lift.setLift(0);
        leave(tray);
    }
    AppToast::show(m_area, QCoreApplication::translate("AyahTrayHost", "اختر آخر آية في المقطع"), faSolid(0xF362));
}

// Brings the bar in line with the passage after each change: without a complete range it goes,
// with one it is made or updated.
void AyahTrayHost::followRange() {
    auto* controller = Registry::instance().tryFind<QuranController>();
    const std::optional<AyahRange> range = controller ? controller->rangeSelection.range() : std::nullopt;
    if (!range) {
        // Deletion is put off because the change can come from the bar's own button, whose handler
        // is then still running.
        if (m_rangeBar) m_rangeBar->deleteLater();
        m_rangeBar = nullptr;
        // The light stays while a first end is waiting for its second, or while a tray is open
        // that lights its own ayah.
        if (controller && !controller->rangeSelection.isActive() && !m_tray) controller->clearHighlight();
        return;
    }
    // A range can come only from the controller, so it is not null from here on. The service's
    // name stands in when the surah list has no entry.
    QString name = QuranAudioService::surahNameOf(range->surah);
    for (const SurahModel& s : controller->surahs.value())
        if (s.num == range->surah) name = s.nameAr;
    if (m_rangeBar) {
        m_rangeBar->setRange(*range, name);
    } else {
        QPointer<AyahTrayHost> self(this);
        m_rangeBar = new AyahRangeBar(
            *range, name,
            [self] {
                // The range is read from the bar at the press, since setRange() may have changed
                // it after this callback was made.
                if (self && self->m_rangeBar) startDetached(self->shareRange(self->m_rangeBar->range()));
            },
            [self] {
                if (self && self->m_rangeBar) startDetached(self->copyRange(self->m_rangeBar->range()));
            },
            [] {
                if (auto* c = Registry::instance().tryFind<QuranController>()) c->rangeSelection.clear();
            },
            m_area);
        m_rangeBar->show();
    }
    placeRangeBar();
}

void AyahTrayHost::placeRangeBar() {
    if (!m_rangeBar) return;
    // At least 12 stay free on both sides: an area 400 wide gives a bar of 376 at x 12, and one
    // 1000 wide gives the full 520 at x 240.
    const int width = std::min(m_area->width() - 24, 520);
    const int height = m_rangeBar->sizeHint().height();
    m_rangeBar->setGeometry((m_area->width() - width) / 2, m_area->height() - 12 - height, width, height);
    m_rangeBar->raise();
}

// Reads the verses one after another, so the texts keep their order. Verses that are missing or
// blank are left out, and the list can be shorter than the range. No member is used, so it may
// finish after the host is gone.
QCoro::Task<QStringList> AyahTrayHost::rangeTexts(AyahRange range) {
    QStringList texts;
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return texts;
    for (int a = range.first; a <= range.last; ++a) {
        const std::optional<VerseModel> verse = co_await quran->getVerse(range.surah, a);
        if (verse && !verse->textAr.trimmed().isEmpty()) texts << verse->textAr.trimmed();
    }
    co_return texts;
}

QCoro::Task<void> AyahTrayHost::copyRange(AyahRange range) {
    std::shared_ptr<bool> alive = m_alive;
    const QStringList texts = co_await rangeTexts(range);
    // With no text read, clipboard and passage both stay as they were.
    if (!*alive || texts.isEmpty()) co_return;
    // The bar may have gone during the wait, so the name has a second source.
    const QString name = m_rangeBar ? m_rangeBar->surahName() : QuranAudioService::surahNameOf(range.surah);
    QApplication::clipboard()->setText(
        mushaf_ayah_actions::readerShareMessage(range.first, range.surah, name, texts, true, range.last));
    // Clearing comes after the name and texts were used, because followRange() answers it by
    // removing the bar.
    if (auto* c = Registry::instance().tryFind<QuranController>()) c->rangeSelection.clear();
    AppToast::show(m_area, QCoreApplication::translate("AyahTrayHost", "تم نسخ المقطع"), faRegular(0xF0C5));
}

QCoro::Task<void> AyahTrayHost::shareRange(AyahRange range) {
    // One passage card at a time: a second press while one is prepared does
    // nothing.
    if (m_rangeShareBusy) co_return;
    std::shared_ptr<bool> alive = m_alive;
    const QStringList texts = co_await rangeTexts(range);
    // Unlike copying, sharing needs the bar still there, for its name and as the anchor.
    if (!*alive || texts.isEmpty() || !m_rangeBar) co_return;
    ReaderShareRequest request;
    request.surah = range.surah;
    request.first = range.first;
    request.last = range.last;
    request.surahName = m_rangeBar->surahName();
    request.texts = texts;
    request.anchor = ShareSheet::anchorRect(m_rangeBar);
    // A range of 5 to 5 is a single ayah, 5 to 7 is a passage.
    request.passage = range.last != range.first;
    QPointer<AyahTrayHost> self(this);
    // The report can come after the host or the bar has gone, so both are tested.
    request.busy = [self](bool busy) {
        if (!self) return;
        self->m_rangeShareBusy = busy;
        if (self->m_rangeBar) self->m_rangeBar->setBusy(busy);
    };
    QCoro::Task<bool> sharing = shareReaderAyahs(m_area, std::move(request));
    const bool shared = co_await sharing;
    // The passage is let go only after a share that succeeded; otherwise it stays marked and can
    // be tried again.
    if (shared && *alive)
        if (auto* c = Registry::instance().tryFind<QuranController>()) c->rangeSelection.clear();
}
