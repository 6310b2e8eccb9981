/*
 * Stores the shared streams, which must not be null: isPlaying() dereferences them.
 */
#include "platform/audio/audio_player.h"

AudioPlayer::AudioPlayer(std::shared_ptr<AudioPlayerStreams> streams, QObject* parent)
    : QObject(parent), m_streams(std::move(streams)) {}

AudioPlayer::~AudioPlayer() = default;
