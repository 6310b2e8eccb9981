#pragma once

#include "features/support/support_video.h"
#include "features/support/support_voice_recorder.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AudioPlayer;
class QWidget;

struct SupportPickedMedia {
    QString path;
    std::optional<QString> mime;  // what the picker reports, if anything
};

struct SupportPickedFile {
    QString path;
    QString name;
};

// The result of preparing one picked video.
struct SupportVideoReady {
    QString file;
    QString name;
    QString mime;
    bool temporary = false;
};
struct SupportVideoTooLarge {
    qint64 size = 0;
};
using SupportVideoOutcome = std::variant<SupportVideoReady, SupportVideoTooLarge>;

// The desktop sends videos as picked: only the size limit applies. The
// cancelled test is for a compressor that could stop midway.
QCoro::Task<SupportVideoOutcome> prepareSupportVideo(QString file, std::function<bool()> cancelled, QString name,
                                                     QString mime);

class SupportVideoCompressor {
public:
    virtual ~SupportVideoCompressor() = default;
    virtual QCoro::Task<void> cancel() = 0;
};

// No video is transcoded on the desktop, so there is nothing to cancel.
class PluginSupportVideoCompressor : public SupportVideoCompressor {
public:
    QCoro::Task<void> cancel() override { co_return; }
};

// What the chat takes from the platform: the pickers, the microphone, the
// voice player and the video player. Tests hand fakes.
struct SupportScreenServices {
    std::function<QCoro::Task<QList<SupportPickedMedia>>(QWidget* context)> pickMedia;
    // None when the user cancels.
    std::function<QCoro::Task<std::optional<QList<SupportPickedFile>>>(QWidget* context)> pickFiles;
    SupportVoiceRecorder::RecorderMaker recorder;
    // Where recordings are written; the platform's temporary folder if unset.
    SupportVoiceRecorder::FolderSource temporaryFolder;
    std::function<std::unique_ptr<AudioPlayer>()> voicePlayer;
    std::shared_ptr<SupportVideoPlayer> videoPlayer;
    std::function<QCoro::Task<SupportVideoOutcome>(QString file, std::function<bool()> cancelled, QString name,
                                                   QString mime)>
        prepareVideo;
    std::shared_ptr<SupportVideoCompressor> compressor;

    // The desktop's own: file dialogs, the system recorder, libmpv, the
    // desktop's opener.
    static SupportScreenServices desktop();
};
