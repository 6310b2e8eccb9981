/*
 * Connects the support chat to the desktop: file dialogs, the system recorder, an mpv player for
 * voice messages and a native video player. `desktop()` fills a set of callables that the chat
 * invokes later, so no dialog, recorder or voice player exists until one is asked for. Video
 * preparation checks that the file exists and its size, then passes it on unchanged.
 */
#include "features/support/support_screen_services.h"

#include "data/support/support_records.h"
#include "platform/audio/audio_player.h"
#include "platform/audio_recorder/audio_recorder.h"
#include "platform/audio/mpv_audio_player.h"
#include "platform/base/errors.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

// Nothing here runs long enough to poll the cancelled test, so it is left unnamed. A missing file
// is thrown as an error, while an oversized one is an ordinary result carrying its size.
QCoro::Task<SupportVideoOutcome> prepareSupportVideo(QString file, std::function<bool()>, QString name, QString mime) {
    const QFileInfo info(file);
    if (!info.exists()) throw FileSystemError(QStringLiteral("support: the video cannot be read"));
    const qint64 size = info.size();
    // A video of exactly the limit is accepted.
    if (size > supportMaxBytes(SupportFileKind::video)) co_return SupportVideoTooLarge{size};
    // Not temporary: this is the user's own file, not a copy made for sending.
    co_return SupportVideoReady{file, name, mime, false};
}

SupportScreenServices SupportScreenServices::desktop() {
    SupportScreenServices s;
    s.pickMedia = [](QWidget* context) -> QCoro::Task<QList<SupportPickedMedia>> {
        const QStringList paths = QFileDialog::getOpenFileNames(
            context, QCoreApplication::translate("SupportScreen", "صورة أو فيديو من المعرض"), QString(),
            QCoreApplication::translate(
                "SupportScreen",
                "صور ومقاطع (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.mp4 *.m4v *.mov *.webm *.3gp *.mkv)"));
        QList<SupportPickedMedia> picked;
        // The dialog reports no type, so mime stays empty. Cancelling gives an empty list here,
        // whereas pickFiles answers none.
        for (const QString& path : paths) picked << SupportPickedMedia{path, std::nullopt};
        co_return picked;
    };
    s.pickFiles = [](QWidget* context) -> QCoro::Task<std::optional<QList<SupportPickedFile>>> {
        const QStringList paths =
            QFileDialog::getOpenFileNames(context, QCoreApplication::translate("SupportScreen", "ملف أو مقطع صوتي"));
        if (paths.isEmpty()) co_return std::nullopt;
        QList<SupportPickedFile> picked;
        for (const QString& path : paths) picked << SupportPickedFile{path, QFileInfo(path).fileName()};
        co_return picked;
    };
    s.recorder = &makeSystemAudioRecorder;
    // Each call hands the caller a new player to own.
    s.voicePlayer = [] { return std::unique_ptr<AudioPlayer>(new MpvAudioPlayer()); };
    s.videoPlayer = std::make_shared<NativeSupportVideoPlayer>();
    s.prepareVideo = &prepareSupportVideo;
    s.compressor = std::make_shared<PluginSupportVideoCompressor>();
    return s;
}
