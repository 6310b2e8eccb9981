#pragma once

#include "features/tasbih/tasbih_palette.h"
#include "platform/base/observable.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class AdhkarController;
struct AppToastOptions;
class MotionEffect;
class QHBoxLayout;
class QLabel;
class RollingNumber;
class TasbihFeedback;
class TasbihFooterToggle;
class TasbihIconButton;
class TasbihListeningDots;
class TasbihMicButton;
class TasbihVoiceService;
class TasmeeModelStore;

// The full-window counter for one phrase. A click (or Space / Return on
// the focused counting area) anywhere in the middle counts one; with voice
// counting on, each recognised saying of the phrase counts one. All counting
// state lives in the classic adhkar controller, which saves it; the screen
// holds only what it shows for the moment.
class TasbihScreen : public QWidget {
    Q_OBJECT

public:
    struct Services {
        AdhkarController* controller = nullptr;
        std::unique_ptr<TasbihVoiceService> voice;
        // For the download progress of the speech model; may be null.
        TasmeeModelStore* store = nullptr;
        std::shared_ptr<TasbihFeedback> feedback;
    };

    explicit TasbihScreen(Services services, QWidget* parent = nullptr);
    ~TasbihScreen() override;

    // What a tap on the counting area, or a voice count, does.
    void tick(bool fromVoice);
    void reset();
    QCoro::Task<void> openPhraseSheet();
    // The microphone button's action; ignored while the model downloads.
    QCoro::Task<void> toggleVoiceCounting();
    void openOptionsMenu();

    // For tests and assistive technology.
    QWidget* countingArea() const { return m_area; }
    QString countText() const;
    QString phraseText() const;
    QString heardText() const { return m_heardText; }
    bool heardLineShown() const;
    bool dotsShown() const;
    bool voicePromptAccepted() const { return m_voicePromptAccepted; }
    bool downloadingModel() const { return m_downloadingModel; }
    qreal flashLevel() const;
    TasbihMicButton* micButton() const { return m_mic; }
    TasbihFooterToggle* autoResetToggle() const { return m_autoReset; }
    TasbihFooterToggle* vibrationToggle() const { return m_vibration; }
    TasbihVoiceService* voice() const { return m_voice.get(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> toggleVoice();
    QCoro::Task<void> downloadVoiceModel();
    void onTranscript(const QString& text);
    void handleSelection(const QVariant& value, bool autoReset, bool sound, bool vibrate);
    void refresh();
    void applyReveal(qreal a);
    void showHeardLine(const QString& line);
    void easeHeardLine(qreal t);
    // A toast of the voice states, lifted clear of the footer.
    void showVoiceToast(const QString& message, AppToastOptions options);

    AdhkarController& m_controller;
    std::unique_ptr<TasbihVoiceService> m_voice;
    TasmeeModelStore* m_store;
    std::shared_ptr<TasbihFeedback> m_feedback;
    TasbihPalette m_palette;

    bool m_voicePromptAccepted = false;
    bool m_downloadingModel = false;
    QString m_heardText;
    QTimer m_heardClearTimer;
    QVariantAnimation m_micPulse;
    QVariantAnimation m_voiceFlash;
    QVariantAnimation m_entrance;
    QVariantAnimation m_phraseFade;
    QVariantAnimation m_heardSwitch;
    bool m_entered = false;
    QString m_phraseKey;
    QString m_heardLine;

    QList<TasbihIconButton*> m_iconButtons;
    QWidget* m_area = nullptr;
    QWidget* m_phraseBlock = nullptr;
    MotionEffect* m_phraseMotion = nullptr;
    QLabel* m_phrase = nullptr;
    TasbihListeningDots* m_dots = nullptr;
    QWidget* m_flash = nullptr;
    MotionEffect* m_countMotion = nullptr;
    RollingNumber* m_count = nullptr;
    QLabel* m_heard = nullptr;
    QWidget* m_topSpace = nullptr;
    QHBoxLayout* m_footer = nullptr;
    TasbihFooterToggle* m_autoReset = nullptr;
    TasbihFooterToggle* m_vibration = nullptr;
    TasbihMicButton* m_mic = nullptr;
    std::vector<Subscription> m_subscriptions;
};
