#pragma once

#include "data/support/ordered_json.h"
#include "data/support/support_records.h"
#include "features/support/support_style.h"
#include "features/support/support_video.h"
#include "features/support/support_voice_recorder.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AudioPlayer;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;
class QLabel;
class SupportController;
class SupportTapLabel;
class Subscription;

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

class SupportBubble;
class SupportDraftChip;

// The support chat: the conversation of this installation with the
// developer, the composer with attachments and voice recording, and the
// facts sent with every message. Everything it shows comes from the
// controller; it rebuilds whenever the controller changes.
class SupportScreen : public QWidget {
    Q_OBJECT

public:
    using Metadata = std::function<QCoro::Task<std::optional<OrderedJsonFields>>()>;
    enum class Action { stop, send, mic };

    SupportScreen(SupportController& controller, SupportStyle style, SupportChrome chrome, QString title,
                  Metadata metadata, SupportScreenServices services = SupportScreenServices::desktop(),
                  QWidget* parent = nullptr);
    ~SupportScreen() override;

    // What the screen shows now.
    bool showsIntro() const;
    bool showsOfflineBanner() const;
    bool showsBlockedNotice() const;
    Action action() const { return m_actionKind; }
    bool actionEnabled() const { return m_actionEnabled; }
    bool attachEnabled() const { return !m_recording; }
    QWidget* actionButton() const { return m_actionButton; }
    QWidget* attachButton() const { return m_attachButton; }
    QWidget* infoButton() const { return m_infoButton; }
    QPlainTextEdit* editor() const { return m_editor; }
    QWidget* composer() const { return m_composer; }
    QList<SupportBubble*> bubbles() const;
    const QList<SupportDraftFile>& drafts() const { return m_drafts; }
    QList<SupportDraftChip*> chips() const;
    bool isRecording() const { return m_recording; }
    bool isSending() const { return m_sending; }
    std::optional<double> preparationProgress() const { return m_progress; }
    QString recordingText() const;
    qreal composerHeight() const { return m_composerHeight; }
    const std::shared_ptr<SupportVoiceRecorder>& recorder() const { return m_recorder; }

    // The screen's operations, as its controls run them.
    QCoro::Task<void> sendNow();
    QCoro::Task<void> pickMedia();
    QCoro::Task<void> pickFiles();
    QCoro::Task<void> attach(SupportDraftFile draft);
    QCoro::Task<void> toggleRecording();
    QCoro::Task<void> cancelRecording();
    QCoro::Task<void> showMetadata();
    QCoro::Task<void> openAttachSheet();
    void cancelPreparation();
    void removeDraft(int index);

    // Shows a short message through the host's toast, else on the screen.
    void notice(const QString& text);

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<void> begin();
    QCoro::Task<void> sheet(SupportChrome::SheetBuilder builder);
    QWidget* glass(QWidget* child, qreal radius);
    QWidget* button(SupportGlyph glyph, const QString& tooltip, std::function<void()> action, bool prominent = false);
    QWidget* buildToolbar();
    QWidget* buildIntro();
    void rebuild();
    void rebuildList();
    void rebuildComposer();
    void placeLayers();
    void measureComposer();
    QCoro::Task<void> compressVideos();
    QCoro::Task<void> stopRecording();
    void tick();
    void forgetTemporary(const SupportDraftFile& draft);

    SupportController& m_controller;
    SupportStyle m_style;
    SupportChrome m_chrome;
    QString m_title;
    Metadata m_metadata;
    SupportScreenServices m_services;

    QScrollArea* m_list = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_intro = nullptr;
    QWidget* m_toolbar = nullptr;
    QWidget* m_infoButton = nullptr;
    QWidget* m_offline = nullptr;
    QWidget* m_blocked = nullptr;
    QWidget* m_composer = nullptr;
    QWidget* m_prepRow = nullptr;
    QLabel* m_prepText = nullptr;
    SupportTapLabel* m_prepCancel = nullptr;
    QWidget* m_draftStrip = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QHBoxLayout* m_inputRow = nullptr;
    QWidget* m_attachButton = nullptr;
    QWidget* m_actionButton = nullptr;
    QStackedWidget* m_input = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_recordingClock = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QTimer m_noticeTimer;
    QList<QPointer<SupportBubble>> m_bubbles;

    QList<SupportDraftFile> m_drafts;
    std::shared_ptr<SupportVoiceRecorder> m_recorder;
    bool m_recording = false;
    std::optional<QDateTime> m_recordingStart;
    QTimer m_tick;
    bool m_sending = false;
    QList<SupportDraftFile> m_videoQueue;
    bool m_preparing = false;
    std::optional<double> m_progress;
    bool m_preparationCancelled = false;
    qreal m_composerHeight = 72;
    Action m_actionKind = Action::mic;
    bool m_actionEnabled = true;
    QString m_buttonsKey;
    bool m_atBottom = true;
    bool m_gone = false;
};

// One message of the conversation: from the thread, or still in the outbox.
class SupportBubble : public QWidget {
    Q_OBJECT

public:
    SupportBubble(SupportController& controller, const SupportStyle& style, std::optional<SupportMessage> message,
                  std::optional<OutboxMessage> pending, std::optional<double> progress,
                  const SupportScreenServices& services, QWidget* parent = nullptr);

    bool fromStaff() const { return m_staff; }
    QString text() const { return m_text; }
    QString timeText() const;
    // The status element's text (empty for the clock sign) and its tap.
    SupportTapLabel* status() const { return m_status; }
    SupportTapLabel* discardButton() const { return m_discard; }
    QLabel* note() const { return m_note; }
    QLabel* textLabel() const { return m_textLabel; }
    QList<QWidget*> fileViews() const { return m_files; }
    // Whether this bubble still shows `message`/`pending` as they are now.
    bool shows(const std::optional<SupportMessage>& message, const std::optional<OutboxMessage>& pending,
               std::optional<double> progress, bool sendingNow) const;
    void setMaxWidth(int width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SupportStyle m_style;
    bool m_staff = false;
    QString m_text;
    QDateTime m_time;
    std::optional<SupportMessage> m_message;
    std::optional<OutboxMessage> m_pending;
    std::optional<double> m_progress;
    bool m_sendingNow = false;
    SupportTapLabel* m_status = nullptr;
    SupportTapLabel* m_discard = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_textLabel = nullptr;
    QList<QWidget*> m_files;
};

// One attached file in a row of a bubble or of the composer.
class SupportFileRow : public QWidget {
    Q_OBJECT

public:
    SupportFileRow(SupportFileKind kind, const QString& name, qint64 size, const SupportStyle& style,
                   std::function<void()> action = {}, QWidget* parent = nullptr);
    QString title() const;
    QString sizeText() const;
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    void trigger();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SupportFileKind m_kind;
    SupportStyle m_style;
    std::function<void()> m_action;
    QLabel* m_title = nullptr;
    QLabel* m_size = nullptr;
    class FaIcon* m_icon = nullptr;
    bool m_playing = false;
};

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

    SupportController& m_controller;
    SupportAttachment m_attachment;
    std::function<std::unique_ptr<AudioPlayer>()> m_makePlayer;
    std::unique_ptr<AudioPlayer> m_player;
    bool m_loaded = false;
    bool m_playing = false;
    SupportFileRow* m_row = nullptr;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<Subscription> m_watch;
};

// A file waiting in the composer, with its remove button.
class SupportDraftChip : public QWidget {
    Q_OBJECT

public:
    SupportDraftChip(const SupportDraftFile& draft, const SupportStyle& style, std::function<void()> onRemove,
                     QWidget* parent = nullptr);
    SupportTapLabel* removeButton() const { return m_remove; }
    const SupportDraftFile& draft() const { return m_draft; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SupportDraftFile m_draft;
    SupportStyle m_style;
    QImage m_thumb;
    SupportTapLabel* m_remove = nullptr;
};
