/*
 * Plays one voice or audio attachment behind a file row whose button calls togglePlay(). The
 * player is made on the first play and the address fetched and loaded once; later toggles reuse
 * both. The playing flag and the row's icon change together through setPlaying(). When the sound
 * reaches its end, the state subscription resets the icon and rewinds, so the next tap starts from
 * the beginning.
 */
#include "features/support/support_voice_file.h"

#include "core/startup/detached_task.h"
#include "features/support/support_attachment_views.h"
#include "features/support/support_controller.h"
#include "features/support/support_file_row.h"
#include "platform/audio/audio_errors.h"
#include "platform/audio/audio_player.h"
#include "platform/audio/audio_source.h"
#include "platform/base/errors.h"
#include "platform/base/observable.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

SupportVoiceFile::SupportVoiceFile(SupportController& controller, SupportAttachment attachment,
                                   const SupportStyle& style, std::function<std::unique_ptr<AudioPlayer>()> makePlayer,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_attachment(std::move(attachment)),
      m_makePlayer(std::move(makePlayer)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_row = new SupportFileRow(
        m_attachment.kind, m_attachment.name, m_attachment.size, style, [this] { startDetached(togglePlay()); }, this);
    m_row->setPlaying(false);
    layout->addWidget(m_row);
}

SupportVoiceFile::~SupportVoiceFile() {
    // Both links to the player are cut before the members and the widget base are torn down, so no
    // callback reaches a half-destroyed view.
    for (const auto& c : m_connections) disconnect(c);
    // The player goes with the view, and its sound with it.
    m_watch.reset();
}

void SupportVoiceFile::setPlaying(bool playing) {
    m_playing = playing;
    m_row->setPlaying(playing);
}

QCoro::Task<void> SupportVoiceFile::togglePlay() {
    QPointer<SupportVoiceFile> self(this);
    if (m_playing) {
        // The icon changes before the wait, so the row answers the tap at once.
        setPlaying(false);
        if (m_player) co_await m_player->pause();
        co_return;
    }
    try {
        if (!m_player) {
            // Thrown inside the try block, so a missing factory ends like other playback failures:
            // logged, with the row back to not playing.
            if (!m_makePlayer) throw StateError(QStringLiteral("support: no audio player"));
            m_player = m_makePlayer();
            AudioPlayer* player = m_player.get();
            m_connections << connect(player, &AudioPlayer::playbackError, this, [](const AudioPlayerException& e) {
                qDebug().noquote() << QStringLiteral("[Support] voice message play failed: ") + e.message();
            });
            m_watch = std::make_unique<Subscription>(
                player->playerState().subscribe([self, player](const AudioPlayerState& state) {
                    if (!self || state.processingState != AudioProcessingState::completed) return;
                    self->setPlaying(false);
                    // The player is passed as a parameter, not captured: parameters live in the
                    // coroutine's frame, while the lambda object is gone once this statement ends.
                    startDetachedLogging(
                        [](AudioPlayer* p) -> QCoro::Task<void> {
                            co_await p->seek(std::chrono::milliseconds::zero());
                            co_await p->pause();
                        }(player),
                        QStringLiteral("[Support] voice message rewind failed: "));
                }));
        }
        if (!m_loaded) {
            QCoro::Task<QUrl> fetching = support_ui::attachmentUrl(&m_controller, m_attachment);
            const QUrl url = co_await std::move(fetching);
            if (!self) co_return;
            auto loading = m_player->load(AudioSource::url(url));
            co_await std::move(loading);
            if (!self) co_return;
            // Set only after the load succeeded, so a failed fetch or load is tried again on the
            // next tap with the same player.
            m_loaded = true;
        }
        // Set before play() is awaited, so a tap during that wait takes the pause branch.
        setPlaying(true);
        co_await m_player->play();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[Support] voice message play failed: ") + QString::fromUtf8(e.what());
        if (self) self->setPlaying(false);
    }
}
