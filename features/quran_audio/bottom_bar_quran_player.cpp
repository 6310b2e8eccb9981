/*
 * Merges the recitation engine's state, the surah on the page and the download state into one
 * picture of the reader's bottom player. A change in a watched source ends in rebuild(), which
 * gathers facts(), turns them into a BottomBarView with the pure function bottomBarView(), and
 * hands the bar a fresh configuration whose unset callbacks mark actions that do not exist. The
 * band then gets the bar as its child, or nothing when no player is due. BottomBarIdleAction
 * watches the same kinds of source from the other side: its button eases away when the player is
 * due and returns afterwards. With no engine registered the player stays an empty widget, while
 * the idle buttons remain.
 */
#include "features/quran_audio/bottom_bar_quran_player.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/ayah_repeat_labels.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_queue_sheet.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QResizeEvent>

#include <cmath>

namespace {

using Status = QuranPlaybackStatus;

QString joined(const QStringList& parts) { return parts.join(QStringLiteral(" · ")); }

// An absent recitation, an absent name and an empty name all give none. facts() turns that into an
// empty string, for which bottomBarView() puts the generic word for a reciter.
std::optional<QString> recitationName(const std::optional<Recitation>& recitation) {
    if (recitation && recitation->arabicName && !recitation->arabicName->isEmpty()) return recitation->arabicName;
    return std::nullopt;
}

std::optional<Recitation> findIn(const QList<Recitation>& list, const QString& id) {
    for (const Recitation& r : list)
        if (r.id == id) return r;
    return std::nullopt;
}

// The look-up can throw as well as find nothing. Both end as null here, so callers have one case
// to handle and the reader still opens when the engine cannot be had.
QuranAudioService* registeredEngine() {
    Registry& registry = Registry::instance();
    try {
        return registry.tryFind<QuranAudioService>();
    } catch (const std::exception& e) {
        qDebug().noquote() << "player: the recitation engine is unavailable —" << e.what();
        return nullptr;
    }
}

}  // namespace

// Depends on nothing but `f` (and the translation and numeral settings), so it can be run without
// an engine or a widget. The engine's surah wins over the page's: with surah 1 playing and surah 2
// in view, the whole result speaks of surah 1.
BottomBarView bottomBarView(const BottomBarFacts& f) {
    const QuranAudioPlaybackState& s = f.state;
    BottomBarView v;
    // An idle engine may still carry a surah number; it is dropped here so that the page's surah
    // takes over. Paused and error keep theirs.
    const std::optional<int> engineSurah = s.status != Status::idle ? s.surahNumber : std::nullopt;
    v.active = engineSurah.has_value();
    v.surah = engineSurah.value_or(f.viewSurah);
    // True whenever `active` is, since v.surah is then the engine's own number. When idle it can
    // hold only if a number left in the state equals the surah in view.
    v.thisSurah = s.surahNumber && *s.surahNumber == v.surah;
    // Audio and ayah timings are fetched separately, and either one under way counts as a
    // download.
    v.downloading = f.download && (f.download->status == SurahDownloadStatus::downloading ||
                                   f.download->timingStatus == TimingDownloadStatus::downloading);
    const QString reciter =
        f.reciterName.isEmpty() ? QCoreApplication::translate("BottomBarQuranPlayer", "القارئ") : f.reciterName;
    std::optional<QString> ayahPart;
    if (v.thisSurah && s.ayahNumber)
        ayahPart = QCoreApplication::translate("BottomBarQuranPlayer", "الآية %1")
                       .arg(formatNumerals(QString::number(*s.ayahNumber)));
    // Seeking needs a known length to measure against and a stream that is open, so loading,
    // buffering and error rule it out even when a duration is already known.
    v.seekable = v.thisSurah && s.duration && s.status != Status::loading && s.status != Status::buffering &&
                 s.status != Status::error;
    // Any one of three things brings the band: an engine that is not idle and has a surah, a
    // running download, or the listening switch. An error without a surah does not bring it alone.
    v.present = !((s.status == Status::idle || !s.surahNumber) && !v.downloading && !f.listening);

    if (v.active)
        v.title = QCoreApplication::translate("BottomBarQuranPlayer", "سورة %1").arg(f.engineSurahName);
    else
        v.title = f.viewSurahName.isEmpty()
                      ? QCoreApplication::translate("BottomBarQuranPlayer", "مشغل التلاوة")
                      : QCoreApplication::translate("BottomBarQuranPlayer", "سورة %1").arg(f.viewSurahName);

    const double fraction = f.download ? f.download->progress : 0.0;
    // The first match wins, so the order is the priority. Reconnecting and error do not ask for
    // `thisSurah`, so an engine fault shows even when no surah is set. The talqeen turn must come
    // before the plain gap, as both have repeatWaiting set. The download line ranks below those
    // states but above ordinary playing: a progress of 0.426 gives 42.6, shown as 43%.
    if (v.thisSurah && s.status == Status::loading)
        v.status = QCoreApplication::translate("BottomBarQuranPlayer", "جاري فتح التلاوة");
    else if (s.status == Status::buffering && s.reconnecting)
        v.status = QCoreApplication::translate("BottomBarQuranPlayer", "انقطع الاتصال · يعيد المحاولة");
    else if (v.thisSurah && s.status == Status::buffering)
        v.status = QCoreApplication::translate("BottomBarQuranPlayer", "جاري تجهيز الصوت");
    else if (s.status == Status::error)
        v.status = s.errorMessage && !s.errorMessage->isEmpty()
                       ? *s.errorMessage
                       : QCoreApplication::translate("BottomBarQuranPlayer", "تعذر التشغيل");
    else if (v.thisSurah && s.status == Status::paused)
        v.status = joined({QCoreApplication::translate("BottomBarQuranPlayer", "متوقف مؤقتاً"), reciter});
    else if (v.thisSurah && s.status == Status::playing && s.repeatWaiting && s.talqeenActive)
        v.status = talqeenTurnCaption(f.talqeenSecondsLeft, ayahPart);
    else if (v.thisSurah && s.status == Status::playing && s.repeatWaiting)
        v.status = ayahPart
                       ? joined({QCoreApplication::translate("BottomBarQuranPlayer", "فاصل قبل التكرار"), *ayahPart})
                       : QCoreApplication::translate("BottomBarQuranPlayer", "فاصل قبل التكرار");
    else if (v.downloading)
        v.status = QCoreApplication::translate("BottomBarQuranPlayer", "جاري التنزيل %1%")
                       .arg(formatNumerals(QString::number(qRound64(fraction * 100))));
    else if (v.thisSurah && s.status == Status::playing && s.withoutFollowing)
        v.status = joined({reciter, QCoreApplication::translate("BottomBarQuranPlayer", "دون متابعة الآيات")});
    else
        v.status = ayahPart ? joined({reciter, *ayahPart}) : reciter;

    // A separate order from the text: while a surah plays and downloads at once, the text gives
    // the percentage but the glyph stays pause. Loading and buffering have no branch of their own
    // and take the glyph that the download state gives.
    if (v.thisSurah && s.status == Status::playing)
        v.glyph = faSolid(0xF04C);
    else if (v.thisSurah && s.status == Status::paused)
        v.glyph = faSolid(0xF04B);
    else if (s.status == Status::error)
        v.glyph = faSolid(0xF06A);
    else if (v.downloading)
        v.glyph = faSolid(0xF019);
    else if (f.download && f.download->hasBrokenLocalAudio())
        v.glyph = faSolid(0xF2F9);
    else if (!f.download)
        v.glyph = faSolid(0xF019);
    else if (f.download->canPlaySurah())
        v.glyph = faSolid(0xF04B);
    else
        v.glyph = faSolid(0xF019);

    // Without playback the line tells whether the surah in view is there.
    if (v.thisSurah && s.duration)
        v.progress = s.progress();
    else if (v.downloading)
        v.progress = fraction;
    else if (!f.download)
        v.progress = 0;
    else
        v.progress = f.download->canPlaySurah() ? 1 : 0;

    // For any other surah these stay unset and the repeat count stays 0, so the bar cannot show a
    // time that belongs elsewhere.
    if (v.thisSurah) {
        v.position = s.position;
        v.duration = s.duration;
        v.repeatCount = s.repeatCount;
    }
    v.isBusy = v.thisSurah && (s.status == Status::loading || s.status == Status::buffering);
    v.isPlaying = v.thisSurah && s.status == Status::playing;
    v.playPause = !v.downloading;
    v.ayahStepping = v.active && v.thisSurah && (s.canStepBack || s.canStepForward);
    // Buffering is left out on purpose of the test: an ayah step is still accepted then, though
    // seeking is not.
    const bool stepOk = v.ayahStepping && v.thisSurah && s.status != Status::loading && s.status != Status::error;
    v.stepBack = stepOk && s.canStepBack;
    v.stepForward = stepOk && s.canStepForward;
    const qsizetype items = s.queue.size();
    const bool all = s.repeatMode == QuranRepeatMode::all;
    // While the engine is active "previous" exists even with a single item. Otherwise both
    // directions need two items and a neighbour, or repeat-all, which removes the ends. With two
    // items and index 1, "next" is off (1 >= 1) until repeat-all turns it on.
    v.previousSegment = v.active || !(items < 2 || (!all && s.queueIndex < 1));
    v.nextSegment = !(items < 2 || (!all && s.queueIndex >= items - 1));
    // Repeating needs a known ayah, which `seekable` alone does not promise: a recitation can have
    // a duration and no current ayah.
    v.repeat = v.seekable && s.surahNumber && s.ayahNumber;
    return v;
}

// ----- the player

BottomBarQuranPlayer::BottomBarQuranPlayer(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("bottomBarQuranPlayer"));
    // The constructor stops early without an engine, leaving the band, the bar and the countdown
    // null and no subscription made. That is why the other methods test these pointers before use.
    m_engine = registeredEngine();
    if (!m_engine) {
        // No engine: a placeholder that takes no room.
        setObjectName(QStringLiteral("player-none"));
        setFixedSize(0, 0);
        return;
    }
    m_downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
    m_band = new PlayerBandPresence(nullptr, this);
    // updateGeometry() tells the layout around this widget, and the callback tells the owner. The
    // callback is read at the time of the call, so the owner may set it after construction.
    m_band->onHeightChanged = [this] {
        updateGeometry();
        if (onHeightChanged) onHeightChanged();
    };
    m_bar = new ReaderPlayerBar(ReaderPlayerBarConfig{.expanded = m_inputs.expanded}, m_band);
    // Hidden until rebuild() decides whether the band takes it as its child.
    m_bar->hide();
    m_bar->onHeightChanged = [this] {
        if (m_band) m_band->updateGeometry();
        updateGeometry();
        if (onHeightChanged) onHeightChanged();
    };
    // The countdown reports here, and a repeated value is dropped, so the bar is rebuilt once for
    // each new second. It takes no room of its own; the seconds reach the screen through the
    // status text.
    m_countdown = new TalqeenTurnCountdown(
        std::nullopt,
        [this](QWidget*, std::optional<int> seconds) {
            if (seconds == m_secondsLeft) return;
            m_secondsLeft = seconds;
            if (m_bar) rebuild();
        },
        this);
    m_countdown->setFixedSize(0, 0);
    // One handler serves sources of different value types, hence the generic lambda. It ignores
    // the value it is given, because rebuild() reads every source again.
    auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(m_engine->state().subscribe(again));
    if (m_inputs.listening) m_subscriptions.push_back(m_inputs.listening->subscribe(again));
    if (m_inputs.controller) {
        m_subscriptions.push_back(m_inputs.controller->currentSurahNumber.subscribe(again));
        m_subscriptions.push_back(m_inputs.controller->currentSurahName.subscribe(again));
    }
    if (m_downloads) {
        m_subscriptions.push_back(m_downloads->selectedReciterId.subscribe(again));
        m_subscriptions.push_back(m_downloads->states.subscribe(again));
        m_subscriptions.push_back(m_downloads->recitations.subscribe(again));
    }
    rebuild();
}

// The subscriptions go before any other member, so that a late change cannot call rebuild() on a
// player that is half destroyed.
BottomBarQuranPlayer::~BottomBarQuranPlayer() { m_subscriptions.clear(); }

// Reads everything at the time of the call and changes nothing. Without an engine it returns the
// defaults.
BottomBarFacts BottomBarQuranPlayer::facts() const {
    BottomBarFacts f;
    if (!m_engine) return f;
    f.state = m_engine->currentState();
    const QuranAudioPlaybackState& s = f.state;
    if (m_inputs.controller) {
        f.viewSurah = m_inputs.controller->currentSurahNumber.value();
        f.viewSurahName = m_inputs.controller->currentSurahName.value();
    }
    const bool active = s.status != Status::idle && s.surahNumber;
    // From here on one surah number serves the name and the download state alike. While the engine
    // is active, `download` therefore describes its surah and not the page's.
    const int surah = active ? *s.surahNumber : f.viewSurah;
    if (active) {
        // The controller's vocalised name is preferred. If there is no controller, or its name is
        // empty, the service's own name fills in, so that the title is not left with a gap.
        f.engineSurahName = m_inputs.controller ? m_inputs.controller->vocalizedSurahName(QString(), surah)
                                                : QuranAudioService::surahNameOf(surah);
        if (f.engineSurahName.isEmpty()) f.engineSurahName = QuranAudioService::surahNameOf(surah);
    }
    // A quran has 114 surahs. The 0 that stands for no surah in view fails this range and leaves
    // `download` empty.
    if (m_downloads && surah >= 1 && surah <= 114) f.download = m_downloads->stateFor(surah);
    std::optional<Recitation> recitation;
    if (active)
        if (auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>())
            recitation = provider->recitationOrNull(s.reciterId);
    // While active, the reciter is the one the engine names in its state, which may differ from
    // the one selected for downloads. The selected one is used when the engine is idle or its
    // reciter is not known to the provider.
    if ((!recitation || !active) && m_downloads)
        recitation = findIn(m_downloads->recitations.value(), m_downloads->selectedReciterId.value());
    f.reciterName = recitationName(recitation).value_or(QString());
    f.listening = m_inputs.listening && m_inputs.listening->value();
    f.talqeenSecondsLeft = m_secondsLeft;
    return f;
}

// The one place where the bar is configured. It can run at any time and as often as needed, since
// it starts from the current state and a blank configuration.
void BottomBarQuranPlayer::rebuild() {
    if (!m_engine || !m_bar) return;
    const QuranAudioPlaybackState& s = m_engine->currentState();
    // The listener's turn counts down while talqeen waits between repeats.
    m_countdown->setEndsAt(s.talqeenActive && s.repeatWaiting ? s.repeatWaitEndsAt : std::nullopt);
    // Seconds left from an ended turn must go before facts() reads them, or the next turn could
    // open with the old count.
    if (!(s.talqeenActive && s.repeatWaiting)) m_secondsLeft.reset();
    m_view = bottomBarView(facts());
    const BottomBarView& v = m_view;
    // The bar keeps the callbacks below beyond this call. Those that need the player go through
    // this guarded pointer, which Qt clears when the player is deleted. The engine is held by a
    // plain pointer and has to outlive them.
    QPointer<BottomBarQuranPlayer> self(this);
    QuranAudioService* engine = m_engine;
    ReaderPlayerBarConfig c;
    c.expanded = m_inputs.expanded;
    c.title = v.title;
    c.statusText = v.status;
    c.playIcon = v.glyph;
    c.progress = v.progress;
    c.position = v.position;
    c.duration = v.duration;
    c.ayahRepeatCount = v.repeatCount;
    c.isBusy = v.isBusy;
    c.isPlaying = v.isPlaying;
    c.controlsEnabled = !v.downloading;
    c.expandable = v.active;
    if (v.playPause) c.onPlayPause = m_inputs.onPlay;
    if (v.seekable) {
        c.onSeekBack = [engine] { startDetached(engine->seekBy(std::chrono::seconds(-10))); };
        c.onSeekForward = [engine] { startDetached(engine->seekBy(std::chrono::seconds(10))); };
        c.onSeekTo = [engine](std::chrono::milliseconds at) { startDetached(engine->seekToPosition(at)); };
    }
    c.ayahStepping = v.ayahStepping;
    // Copied so that the two step callbacks do not depend on the player. Without a handler from
    // the reader neither is set, even if the engine could step.
    const std::function<void(int)> step = m_inputs.onStepAyah;
    if (v.stepBack && step) c.onPreviousAyah = [step] { step(-1); };
    if (v.stepForward && step) c.onNextAyah = [step] { step(1); };
    if (v.previousSegment) c.onPreviousSegment = [engine] { startDetached(engine->previous()); };
    if (v.nextSegment) c.onNextSegment = [engine] { startDetached(engine->next()); };
    c.onQueue = [self] {
        if (self) startDetached(showQuranQueueSheet(self));
    };
    if (v.repeat)
        c.onRepeatAyah = [self] {
            if (self) self->repeatTapped();
        };
    c.onRecitationMenu = m_inputs.onOpenDownloads;
    c.onDownloads = m_inputs.onOpenDownloads;
    c.onSettings = m_inputs.onOpenSettings;
    c.onClose = [self] {
        if (self) self->close();
    };
    // Same action as closing, offered under its own entry only when there is a recitation to end.
    if (v.active) c.onEndListening = c.onClose;
    c.showQueueButton = true;
    c.showRepeatButton = true;
    c.glassSurface = false;
    m_bar->setConfig(std::move(c));
    // Comes after setConfig(), so that the band receives a bar that already has its new content. A
    // null child makes the band shrink away.
    m_band->setChild(v.present ? m_bar : nullptr);
}

// Reads the state again at the moment of the tap, because the surah or ayah may have moved on, or
// gone, since the button was configured.
void BottomBarQuranPlayer::repeatTapped() {
    if (!m_engine) return;
    const QuranAudioPlaybackState& s = m_engine->currentState();
    if (!s.surahNumber || !s.ayahNumber) return;
    startDetached(repeatAyahFromButton(QPointer<QWidget>(this), *m_engine, *s.ayahNumber,
                                       nextAyahRepeatCount(s.repeatCount), *s.surahNumber));
}

// `active` is read first because switching listening off can run rebuild() through its
// subscription and replace m_view. Both steps matter: the band stays while either the switch or
// the engine asks for it. An idle player needs the switch alone.
void BottomBarQuranPlayer::close() {
    const bool active = m_view.active;
    if (m_inputs.listening) m_inputs.listening->set(false);
    if (active && m_engine) startDetached(m_engine->stop());
}

void BottomBarQuranPlayer::setColours(const PlayerBarColours& colours) {
    if (m_bar) m_bar->setColours(colours);
}

QSize BottomBarQuranPlayer::sizeHint() const { return m_band ? m_band->sizeHint() : QSize(0, 0); }

// No layout manages the band, so it is stretched over the whole widget by hand.
void BottomBarQuranPlayer::resizeEvent(QResizeEvent*) {
    if (m_band) m_band->setGeometry(rect());
}

// ----- idle actions

BottomBarIdleAction::BottomBarIdleAction(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button = new MiniPlayerHeaderAction(m_inputs.icon, m_inputs.label, QColor(0xC5, 0xA0, 0x59, 235), m_inputs.onTap,
                                          kSize, this);
    m_ease.setDuration(kEaseMs);
    m_ease.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step changes the size hint, so the surrounding layout must be told, and the
    // button is placed again to stay at its anchored side.
    connect(&m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_width = v.toDouble();
        updateGeometry();
        place();
    });
    // Hiding waits for the end of the easing, so the button remains visible while its room closes.
    // m_wanted is read at that moment and not when the animation began.
    connect(&m_ease, &QVariantAnimation::finished, this, [this] { m_button->setVisible(m_wanted); });
    // Without an engine nothing is subscribed. refresh() then keeps the button wanted, since no
    // player can take its place.
    if (QuranAudioService* engine = registeredEngine()) {
        auto again = [this](const auto&) { refresh(); };
        m_subscriptions.push_back(engine->state().subscribe(again));
        if (m_inputs.listening) m_subscriptions.push_back(m_inputs.listening->subscribe(again));
        if (m_inputs.controller) m_subscriptions.push_back(m_inputs.controller->currentSurahNumber.subscribe(again));
        if (auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>())
            m_subscriptions.push_back(downloads->states.subscribe(again));
    }
    refresh();
    m_width = m_wanted ? 1 : 0;
    m_button->setVisible(m_wanted);
}

// The reverse of the band's own presence test: listening switched on, a download of the surah in
// view, or an engine that is not idle and has a surah each send the button away.
void BottomBarIdleAction::refresh() {
    bool wanted = true;
    if (QuranAudioService* engine = registeredEngine()) {
        const QuranAudioPlaybackState& s = engine->currentState();
        bool downloading = false;
        if (m_inputs.controller)
            if (auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>()) {
                const int surah = m_inputs.controller->currentSurahNumber.value();
                if (surah >= 1 && surah <= 114) {
                    const SurahDownloadState d = downloads->stateFor(surah);
                    downloading = d.status == SurahDownloadStatus::downloading ||
                                  d.timingStatus == TimingDownloadStatus::downloading;
                }
            }
        if (m_inputs.listening && m_inputs.listening->value())
            wanted = false;
        else if (downloading || (s.status != QuranPlaybackStatus::idle && s.surahNumber))
            wanted = false;
    }
    // The engine's state can change often during playback. Returning here keeps those calls from
    // restarting an animation that is under way.
    if (wanted == m_wanted) return;
    m_wanted = wanted;
    // Shown before the width grows, as it may have been hidden at the end of the last easing. The
    // opposite change leaves hiding to the finished handler.
    if (wanted) m_button->show();
    m_ease.stop();
    // Starts from the present width, so a change of mind does not jump: turned round at 0.4, it
    // eases from 0.4 to 1, again over the full 260 ms.
    m_ease.setStartValue(m_width);
    m_ease.setEndValue(wanted ? 1.0 : 0.0);
    m_ease.start();
}

// The icon gets a slightly translucent copy, while the button's accent keeps the alpha of the
// colour passed in. The icon, label and tap action are passed again because set() takes them
// together.
void BottomBarIdleAction::setAccent(const QColor& accent) {
    QColor c = accent;
    c.setAlphaF(0.92);
    m_button->set(m_inputs.icon, m_inputs.label, c, m_inputs.onTap);
    m_button->setAccent(accent);
}

// Only the width follows the easing: (38 + 4) * 0.5 gives 21, and the full width is 42. The height
// stays at 38 so the row does not move.
QSize BottomBarIdleAction::sizeHint() const { return QSize(int(std::round((kSize + kGap) * m_width)), kSize); }

// The button keeps its full 38 pixels and the narrower parent clips it. For a trailing button in a
// left-to-right layout, a width of 21 gives x = 21 - 38 = -17, so its right part stays in sight.
// At the full 42 it sits at x = 4, with the gap on its inner side.
void BottomBarIdleAction::place() {
    const bool rtl = isRightToLeft();
    const int w = width();
    // Anchored at the start side for the leading button, else at the end.
    const int x = m_inputs.leading ? (rtl ? w - kSize : 0) : (rtl ? 0 : w - kSize);
    m_button->setGeometry(x, (height() - kSize) / 2, kSize, kSize);
}

void BottomBarIdleAction::resizeEvent(QResizeEvent*) { place(); }
