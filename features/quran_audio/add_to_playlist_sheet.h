#pragma once

#include "features/quran_audio/quran_audio_queue.h"

#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

class QuranPlaylistStore;
class QVBoxLayout;

// Files one surah of one reciter in playlists: a new one, or any existing
// one (a marked row takes it out again). Completes when the sheet closed.
QCoro::Task<void> showAddToPlaylistSheet(QWidget* context, QuranQueueItem item);

// The sheet's content; it redraws from the store on every change.
class AddToPlaylistBody : public QWidget {
    Q_OBJECT

public:
    AddToPlaylistBody(QuranQueueItem item, QuranPlaylistStore& store, QWidget* parent = nullptr);
    ~AddToPlaylistBody() override;

protected:
    void changeEvent(QEvent*) override;

private:
    void rebuild();
    void toggle(const QString& playlistId);
    QCoro::Task<void> createWith();

    QuranQueueItem m_item;
    QuranPlaylistStore& m_store;
    QVBoxLayout* m_rows = nullptr;
    Subscription m_watch;
};
