#pragma once

#include "features/quran_audio/quran_audio_queue.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

class QuranAudioService;
class QVBoxLayout;
class SheetScrollController;

// The recitation queue as it plays: what plays now, shuffle and repeat,
// what comes next (any row plays at once or goes into a playlist), saving
// the whole queue as a playlist, and the way to the saved playlists.
// Completes when the sheet closed.
QCoro::Task<void> showQuranQueueSheet(QWidget* context);

// The sheet's content: a fixed header over one scrolling list that redraws
// from every queue view the service publishes.
class QuranQueueBody : public QWidget {
    Q_OBJECT

public:
    QuranQueueBody(QPointer<QWidget> origin, SheetScrollController* controller, QWidget* parent = nullptr);
    ~QuranQueueBody() override;

    // At most this many upcoming rows; the rest are counted in one line.
    static constexpr int kShownUpcoming = 30;

protected:
    void changeEvent(QEvent*) override;

private:
    void rebuild(const QuranQueueSnapshot& q);
    QWidget* nowPlaying(const QuranQueueSnapshot& q);
    QWidget* modeRow(const QuranQueueSnapshot& q);
    QWidget* queueList(const QuranQueueSnapshot& q);
    QWidget* saveTile(const QuranQueueSnapshot& q);
    QWidget* playlistsLink();
    QCoro::Task<void> saveAsPlaylist(QList<QuranQueueItem> items);

    QPointer<QWidget> m_origin;
    QuranAudioService* m_service = nullptr;
    QVBoxLayout* m_list = nullptr;
    QString m_shownKey;
    QPixmap m_fading;
    class FadeCover* m_cover = nullptr;
    Subscription m_watch;
};

// The row of the reciters screen that opens the saved playlists.
QWidget* buildPlaylistsRow(QWidget* context = nullptr);
