/*
 * Turns the recitation service's queue snapshot and playback state into a floating player bar, and
 * sends its buttons back to the service. reciterTransportView() makes the display decisions from
 * plain values. rebuild() runs it again on each published change and hands the bar a fresh config,
 * so the bar follows the service's state rather than its own taps. place() keeps the band at the
 * foot of the widget, and scrolling the followed area folds an open bar through m_expanded, which
 * the bar shares by pointer.
 */
#include "features/quran_audio/reciter_transport_bar.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "features/quran_audio/queue_item_labels.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_queue_sheet.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>

namespace {
using Status = QuranPlaybackStatus;
// sizeHint() adds these margins around the band and place() takes them off again, so both must use
// the same values for the band to get the size it asked for.
constexpr int kSideMargin = 12;
constexpr int kFootMargin = 10;
}  // namespace

QuranRepeatMode nextTransportRepeatMode(QuranRepeatMode mode) {
    switch (mode) {
    case QuranRepeatMode::all:
        return QuranRepeatMode::one;
    case QuranRepeatMode::one:
        return QuranRepeatMode::off;
    case QuranRepeatMode::off:
        return QuranRepeatMode::all;
    }
    // Reached only by a value outside the three modes; it falls back to no repeat.
    return QuranRepeatMode::off;
}

ReciterTransportView reciterTransportView(const QuranQueueSnapshot& q, const QuranAudioPlaybackState& s,
                                          const QString& reciter, const QString& surahName) {
    ReciterTransportView v;
    const bool current = q.currentIndex >= 0 && q.currentIndex < q.items.size();
    // All three conditions are needed: a stopped queue may still hold items, and an index outside
    // the list has no item to name. rebuild() takes the bar out of the band when this is false.
    v.present = q.status != Status::idle && q.surahNumber && current;
    v.title = QCoreApplication::translate("ReciterTransportBar", "سورة %1").arg(surahName);
    // The first match wins, so loading, buffering, error and paused hide the ayah line. That line
    // appears only when the state carries an ayah number; otherwise the reciter stands alone.
    if (q.status == Status::loading)
        v.status = QCoreApplication::translate("ReciterTransportBar", "جاري فتح التلاوة");
    else if (q.status == Status::buffering)
        v.status = QCoreApplication::translate("ReciterTransportBar", "جاري تجهيز الصوت");
    else if (q.status == Status::error)
        v.status = q.errorMessage && !q.errorMessage->isEmpty()
                       ? *q.errorMessage
                       : QCoreApplication::translate("ReciterTransportBar", "تعذر التشغيل");
    else if (q.status == Status::paused)
        v.status = QCoreApplication::translate("ReciterTransportBar", "متوقف مؤقتاً · %1").arg(reciter);
    else if (s.ayahNumber)
        v.status = QCoreApplication::translate("ReciterTransportBar", "%1 · الآية %2")
                       .arg(reciter, formatNumerals(QString::number(*s.ayahNumber)));
    else
        v.status = reciter;
    v.glyph =
        q.status == Status::playing ? faSolid(0xF04C) : (q.status == Status::error ? faSolid(0xF06A) : faSolid(0xF04B));
    const bool hasLength = q.duration && q.duration->count() > 0;
    v.seekable = hasLength && q.status != Status::loading && q.status != Status::buffering;
    // A missing or zero length gives 0 and avoids a division by zero. At 30 s of 120 s the result
    // is 0.25, and a position past the end is held at 1.
    v.progress = hasLength ? std::clamp(double(s.position.count()) / double(q.duration->count()), 0.0, 1.0) : 0.0;
    const qsizetype items = q.items.size();
    // With five items, index 4 has a next one only when the whole queue repeats. A single item
    // never has one, even in that mode.
    v.nextSegment = !(items < 2 || (q.repeatMode != QuranRepeatMode::all && q.currentIndex >= items - 1));
    // Loading and buffering count as pausable, so a press during them asks the service to pause
    // rather than resume.
    v.pauses = q.status == Status::playing || q.status == Status::loading || q.status == Status::buffering;
    v.isBusy = q.status == Status::loading || q.status == Status::buffering;
    v.isPlaying = q.status == Status::playing;
    v.repeatCorner.icon = faSolid(0xF363);
    v.repeatCorner.symbol =
        q.repeatMode == QuranRepeatMode::one ? QStringLiteral("repeat.1") : QStringLiteral("repeat");
    // The tooltip names the mode in force, not the next one.
    v.repeatCorner.label =
        q.repeatMode == QuranRepeatMode::all ? QCoreApplication::translate("ReciterTransportBar", "تكرار القائمة")
        : q.repeatMode == QuranRepeatMode::one ? QCoreApplication::translate("ReciterTransportBar", "تكرار المقطع")
                                               : QCoreApplication::translate("ReciterTransportBar", "التكرار: متوقّف");
    v.repeatCorner.active = q.repeatMode != QuranRepeatMode::off;
    return v;
}

ReciterTransportBar::ReciterTransportBar(QuranAudioService& audioService, QWidget* parent)
    : QWidget(parent), m_audio(audioService) {
    setObjectName(QStringLiteral("reciterTransportBar"));
    // The player reads right to left wherever it stands.
    setLayoutDirection(Qt::RightToLeft);
    m_band = new PlayerBandPresence(nullptr, this);
    m_bar = new ReaderPlayerBar(ReaderPlayerBarConfig{.expanded = &m_expanded, .glassSurface = true}, m_band);
    m_bar->hide();
    // A height change from either the band or the bar has to refresh this widget's own size hint
    // and then move the band, because its top edge depends on its height.
    auto grown = [this] {
        if (m_band) m_band->updateGeometry();
        updateGeometry();
        place();
    };
    m_band->onHeightChanged = grown;
    m_bar->onHeightChanged = grown;
    // The published value is ignored because rebuild() reads both sources afresh. One generic
    // lambda can therefore serve two observables of different types.
    auto again = [this](const auto&) { rebuild(); };
    m_subscriptions.push_back(m_audio.queueSnapshot().subscribe(again));
    m_subscriptions.push_back(m_audio.state().subscribe(again));
    // Draws the state as it stands now, without waiting for a change. The band and bar must exist
    // by this point, since rebuild() uses both unchecked.
    rebuild();
}

// Both kinds of callback capture this and reach its members. Qt would cut the scroll connection
// only in the QObject base destructor, after those members are gone, so it is dropped here first.
ReciterTransportBar::~ReciterTransportBar() {
    disconnect(m_scrollWatch);
    m_subscriptions.clear();
}

// Follows one area at a time: the old connection goes before the new one is made, and null just
// stops the watching. m_scrolling empties itself when the area is destroyed, which lets the next
// showEvent() look for another.
void ReciterTransportBar::followScrolling(QAbstractScrollArea* area) {
    disconnect(m_scrollWatch);
    m_scrolling = area;
    if (!area) return;
    m_scrollWatch = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // valueChanged fires for every step of a scroll, so the value is written only when the bar
        // is actually open.
        if (m_expanded.value() == true) m_expanded.set(false);
    });
}

void ReciterTransportBar::rebuild() {
    const QuranQueueSnapshot& q = m_audio.queueSnapshot().value();
    const QuranAudioPlaybackState& s = m_audio.currentState();
    QueueItemLabels labels;
    // Without a current item the labels stay empty, and the view built from them is marked not
    // present.
    if (q.currentIndex >= 0 && q.currentIndex < q.items.size()) labels = queueItemLabels(q.items.at(q.currentIndex));
    m_view = reciterTransportView(q, s, labels.reciter, labels.surah);
    const ReciterTransportView& v = m_view;
    // The button callbacks capture the service directly, so it has to outlive the bar that stores
    // them.
    QuranAudioService* engine = &m_audio;
    QPointer<ReciterTransportBar> self(this);
    ReaderPlayerBarConfig c;
    c.expanded = &m_expanded;
    c.title = v.title;
    c.statusText = v.status;
    c.playIcon = v.glyph;
    c.progress = v.progress;
    c.position = s.position;
    c.duration = q.duration;
    c.ayahRepeatCount = 0;
    c.isBusy = v.isBusy;
    c.isPlaying = v.isPlaying;
    c.controlsEnabled = true;
    c.expandable = true;
    const bool pauses = v.pauses;
    // The choice is fixed when the config is built. A status change brings a new config, which
    // keeps the button in step with what is shown.
    c.onPlayPause = [engine, pauses] { startDetached(pauses ? engine->pause() : engine->resume()); };
    // When seeking is impossible the three handlers stay unset instead of being set to do nothing;
    // the next-segment handler below follows the same rule.
    if (v.seekable) {
        c.onSeekBack = [engine] { startDetached(engine->seekBy(std::chrono::seconds(-10))); };
        c.onSeekForward = [engine] { startDetached(engine->seekBy(std::chrono::seconds(10))); };
        c.onSeekTo = [engine](std::chrono::milliseconds at) { startDetached(engine->seekToPosition(at)); };
    }
    c.onPreviousSegment = [engine] { startDetached(engine->previous()); };
    if (v.nextSegment) c.onNextSegment = [engine] { startDetached(engine->next()); };
    c.onClose = [engine] { startDetached(engine->stop()); };
    c.onEndListening = c.onClose;
    c.leadingAction = PlayerCornerAction{faSolid(0xF0CA), QStringLiteral("list.bullet"),
                                         QCoreApplication::translate("ReciterTransportBar", "قائمة التشغيل"),
                                         [self] {
                                             // The QPointer turns null once this widget is
                                             // destroyed, so a late tap opens nothing.
                                             if (self) startDetached(showQuranQueueSheet(self));
                                         },
                                         false};
    PlayerCornerAction repeat = v.repeatCorner;
    const QuranRepeatMode mode = q.repeatMode;
    // Steps on from the mode this config shows: a tap on a bar drawn with the whole queue
    // repeating sets single-item repeat.
    repeat.onTap = [engine, mode] { engine->setRepeatMode(nextTransportRepeatMode(mode)); };
    c.trailingAction = repeat;
    c.showQueueButton = false;
    c.showRepeatButton = false;
    c.glassSurface = true;
    m_bar->setConfig(std::move(c));
    // Only the band's child is switched; m_bar is configured on every rebuild, shown or not, so it
    // has to survive being taken out.
    m_band->setChild(v.present ? m_bar : nullptr);
    updateGeometry();
    place();
}

// A band without height makes the whole widget 0 by 0, leaving no empty margin behind. A 300 by 64
// band asks for 324 by 74.
QSize ReciterTransportBar::sizeHint() const {
    const QSize band = m_band->sizeHint();
    if (band.height() <= 0) return QSize(0, 0);
    return QSize(band.width() + 2 * kSideMargin, band.height() + kFootMargin);
}

// Centres the band and anchors its lower edge, so a taller band grows upwards. An 800-wide widget
// gives it 560 at x = 120, a 400-wide one gives 376 at x = 12, and a width below the two margins
// gives 0 rather than a negative size.
void ReciterTransportBar::place() {
    const int w = std::min(kMaxWidth, std::max(0, width() - 2 * kSideMargin));
    const int h = m_band->sizeHint().height();
    m_band->setGeometry((width() - w) / 2, height() - kFootMargin - h, w, h);
}

void ReciterTransportBar::resizeEvent(QResizeEvent*) { place(); }

void ReciterTransportBar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // An area already set through followScrolling() takes precedence. If the search below finds
    // nothing, the next show tries again.
    if (m_scrolling) return;
    // The list of the screen it stands on: the first scrolling area found
    // from its nearest ancestor outwards.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = up->findChild<QAbstractScrollArea*>()) {
            followScrolling(area);
            return;
        }
}
