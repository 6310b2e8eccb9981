/*
 * Declares the widget that joins the support conversation to its composer. Picked files pass
 * through attach(), which puts them straight into m_drafts, or into m_videoQueue if they are
 * videos; compressVideos() then works through that queue and adds the results to m_drafts.
 * sendNow() hands the text and drafts to the controller and drops them once they have gone. These
 * steps change the fields first and then call rebuildComposer(), which derives the buttons, rows
 * and chips from them. The operations are coroutines and the widget may be destroyed while one is
 * suspended, so members may be touched after a wait only once a QPointer has been checked.
 */
#pragma once

#include "data/support/ordered_json.h"
#include "data/support/support_records.h"
#include "features/support/support_bubble.h"
#include "features/support/support_draft_chip.h"
#include "features/support/support_file_row.h"
#include "features/support/support_screen_services.h"
#include "features/support/support_style.h"
#include "features/support/support_video.h"
#include "features/support/support_voice_file.h"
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

class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;
class QLabel;
class SupportController;
class SupportTapLabel;
namespace support_ui {
class ProgressRing;
}

// The support chat: the conversation of this installation with the
// developer, the composer with attachments and voice recording, and the
// facts sent with every message. Everything it shows comes from the
// controller; it rebuilds whenever the controller changes.
class SupportScreen : public QWidget {
    Q_OBJECT

public:
    using Metadata = std::function<QCoro::Task<std::optional<OrderedJsonFields>>()>;
    // The jobs that one button takes in turn. Recording gives stop, otherwise text or drafts give
    // send, and an empty composer gives mic, or a disabled send where no mic is offered.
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
    // False where nothing can record: the composer has no mic button.
    bool offersMic() const { return m_micOffered; }
    bool isSending() const { return m_sending; }
    std::optional<double> preparationProgress() const { return m_progress; }
    QString recordingText() const;
    qreal composerHeight() const { return m_composerHeight; }
    const std::shared_ptr<SupportVoiceRecorder>& recorder() const { return m_recorder; }

    // The screen's operations, as its controls run them.
    QCoro::Task<void> sendNow();
    QCoro::Task<void> pickMedia();
    QCoro::Task<void> pickFiles();
    // Takes the draft by value so that the coroutine frame holds its own copy; a reference could
    // dangle after a suspension.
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
    void buildList();
    void buildComposer();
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

    // Not owned. It must outlive the screen and also a send still in progress, which can finish
    // after the screen is gone.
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
    support_ui::ProgressRing* m_prepRing = nullptr;
    QLabel* m_prepText = nullptr;
    SupportTapLabel* m_prepCancel = nullptr;
    QWidget* m_draftStrip = nullptr;
    // Holds the chips in the order of m_drafts, followed by one stretch that must stay the last
    // item.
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
    bool m_micOffered = true;
    bool m_recording = false;
    std::optional<QDateTime> m_recordingStart;
    QTimer m_tick;
    bool m_sending = false;
    // Videos still waiting. The one being prepared has already been taken out, so cancelling needs
    // m_preparationCancelled as well as an emptied queue.
    QList<SupportDraftFile> m_videoQueue;
    bool m_preparing = false;
    // Having a value is itself a state: 0.0 already shows the preparation row and disables
    // sending, while an empty optional means no video is in preparation.
    std::optional<double> m_progress;
    bool m_preparationCancelled = false;
    qreal m_composerHeight = 72;
    Action m_actionKind = Action::mic;
    bool m_actionEnabled = true;
    // The button state last built. It starts empty, which matches no real key, so the first
    // rebuildComposer() creates both buttons.
    QString m_buttonsKey;
    bool m_atBottom = true;
    bool m_gone = false;
};
