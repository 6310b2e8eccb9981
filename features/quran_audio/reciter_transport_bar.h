#pragma once

#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_queue.h"
#include "features/quran_audio/reader_player_bar.h"

#include <QPointer>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"
#endif

#include <optional>
#include <vector>

class QAbstractScrollArea;
class QuranAudioService;

// What the reciter screens' player shows for the engine's queue view and
// playback state.
struct ReciterTransportView {
    bool present = false;
    QString title;
    QString status;
    FaGlyph glyph = faSolid(0xF04B);
    double progress = 0;
    bool seekable = false;
    bool nextSegment = false;
    bool pauses = false;  // the central button pauses (else it resumes)
    bool isBusy = false;
    bool isPlaying = false;
    PlayerCornerAction repeatCorner;
};

// `reciter` and `surahName` name the current item (empty without one).
ReciterTransportView reciterTransportView(const QuranQueueSnapshot& q, const QuranAudioPlaybackState& s,
                                          const QString& reciter, const QString& surahName);
// The corner's cycle: all → one → off → all.
QuranRepeatMode nextTransportRepeatMode(QuranRepeatMode mode);

// The player floated at the foot of the reciter screens: the compact player
// bar in its glass form for whatever the engine's queue plays, with the
// queue sheet in one corner and the queue's repeat mode in the other. It
// folds when the page under it starts scrolling.
class ReciterTransportBar : public QWidget {
public:
    static constexpr int kMaxWidth = 560;

    explicit ReciterTransportBar(QuranAudioService& audioService, QWidget* parent = nullptr);
    ~ReciterTransportBar() override;

    PlayerBandPresence* band() const { return m_band; }
    ReaderPlayerBar* bar() const { return m_bar; }
    Observable<std::optional<bool>>& expanded() { return m_expanded; }
    const ReciterTransportView& view() const { return m_view; }
    // A scroll of this area's own list (not of a list nested in it) folds
    // an open bar.
    void followScrolling(QAbstractScrollArea* area);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void rebuild();
    void place();

    QuranAudioService& m_audio;
    Observable<std::optional<bool>> m_expanded{false};
    PlayerBandPresence* m_band = nullptr;
    ReaderPlayerBar* m_bar = nullptr;
    ReciterTransportView m_view;
    QPointer<QAbstractScrollArea> m_scrolling;
    QMetaObject::Connection m_scrollWatch;
    std::vector<Subscription> m_subscriptions;
};
