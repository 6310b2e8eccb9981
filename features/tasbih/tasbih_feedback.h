#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AudioPlayer;

enum class TasbihHaptic { light, medium, heavy, selection };

// What the tasbih gives the user per count besides the number: a click and
// a touch of vibration. The screen only asks; the platform decides.
class TasbihFeedback {
public:
    virtual ~TasbihFeedback() = default;
    virtual void click() = 0;
    virtual void haptic(TasbihHaptic strength) = 0;
};

// The desktop's: no vibration motor, so haptics do nothing; the click is a
// short clip of our own, made in code and played through an audio player
// made on the first click.
class DesktopTasbihFeedback final : public TasbihFeedback {
public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

    // `clipFolder` receives the clip file; the player factory defaults to
    // the program's audio back end.
    explicit DesktopTasbihFeedback(QString clipFolder, PlayerFactory players = {});
    ~DesktopTasbihFeedback() override;

    void click() override;
    void haptic(TasbihHaptic) override {}

    QString clipPath() const;

private:
    struct State;
    static QCoro::Task<void> playClick(std::shared_ptr<State> state, QString path);
    std::shared_ptr<State> m_state;
};

// The click: 30 ms of mono 16-bit PCM at 44100 Hz in a WAV container, a
// 2.4 kHz tone under a fast decay with a soft onset, so it sounds like a
// bead against a bead rather than a beep.
QByteArray tasbihClickWav();
