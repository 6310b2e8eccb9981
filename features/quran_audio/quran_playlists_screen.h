#pragma once

#include <QString>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>
#endif

struct QuranPlaylist;
class QuranPlaylistStore;
class QVBoxLayout;
class SliverScrollPage;
struct QuranQueueItem;

// "فارغة", "سورة واحدة", "سورتان", then the count with "سور" up to ten and
// "سورة" from eleven.
QString playlistCountLabel(int count);

// Every playlist of the store, newest first, each a card that opens it or
// plays it; the plus in the bar makes a new one.
class QuranPlaylistsScreen : public QWidget {
    Q_OBJECT

public:
    explicit QuranPlaylistsScreen(QWidget* parent = nullptr);
    ~QuranPlaylistsScreen() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void installHeader();
    void rebuild();
    QCoro::Task<void> create();
    QCoro::Task<void> play(QuranPlaylist playlist);

    QuranPlaylistStore& m_store;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    int m_side = -1;
    Subscription m_watch;
};

// One playlist: play it from any surah, rename it, delete it, drop items.
class QuranPlaylistScreen : public QWidget {
    Q_OBJECT

public:
    explicit QuranPlaylistScreen(QString playlistId, QWidget* parent = nullptr);
    ~QuranPlaylistScreen() override;

    const QString& playlistId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();
    QCoro::Task<void> playFrom(int index);
    QCoro::Task<void> rename();
    QCoro::Task<void> confirmDelete();

    QString m_id;
    QuranPlaylistStore& m_store;
    QVBoxLayout* m_outer = nullptr;
    QWidget* m_body = nullptr;
    int m_side = -1;
    Subscription m_watch;
};
