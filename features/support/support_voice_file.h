/*
 * Declares a widget that plays a sent audio file in place, creating its player through a factory
 * and keeping it for later toggles.
 */
#pragma once

#include "data/support/support_records.h"
#include "features/support/support_style.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AudioPlayer;
class Subscription;
class SupportController;
class SupportFileRow;

// A sent voice or audio file that plays in place.
class SupportVoiceFile : public QWidget {
    Q_OBJECT

public:
    SupportVoiceFile(SupportController& controller, SupportAttachment attachment, const SupportStyle& style,
                     std::function<std::unique_ptr<AudioPlayer>()> makePlayer, QWidget* parent = nullptr);
    ~SupportVoiceFile() override;
    bool isPlaying() const { return m_playing; }
    SupportFileRow* row() const { return m_row; }
    QCoro::Task<void> togglePlay();

private:
    void setPlaying(bool playing);

    // Held by reference, so the controller must outlive this widget; togglePlay() uses it to find
    // the file's address.
    SupportController& m_controller;
    SupportAttachment m_attachment;
    std::function<std::unique_ptr<AudioPlayer>()> m_makePlayer;
    // Null until the first play.
    std::unique_ptr<AudioPlayer> m_player;
    bool m_loaded = false;
    bool m_playing = false;
    SupportFileRow* m_row = nullptr;
    QList<QMetaObject::Connection> m_connections;
    // Declared after m_player, so it is also destroyed before the player whose state it watches.
    std::unique_ptr<Subscription> m_watch;
};
