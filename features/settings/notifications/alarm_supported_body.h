#pragma once

#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AudioPlayer;
class QBoxLayout;
class Preferences;
class PrayerAlertSettings;

inline constexpr char kPrayerAlarmAuthRequestedKey[] = "prayer_alarm_auth_requested";

// The tones a dedicated alarm may ring: the short fajr alarm, then the tone
// reminder sounds. A tone is stored by its sound file's name.
QList<AdhanSoundOption> alarmTones();
// The label of the stored tone; the first tone's for a name no tone has.
QString alarmToneLabel(const QString& toneId);

// What switching an alarm on needs from outside: the explainer, asked only
// until the user accepted it once, the platform's permission, and a way to
// tell the user that the permission was not given.
struct AlarmToggleSteps {
    std::function<QCoro::Task<std::optional<bool>>()> explain;
    std::function<QCoro::Task<QString>()> requestPermission;
    std::function<bool()> mounted;
    std::function<void(const QString& title, const QString& message)> tell;
};

QCoro::Task<void> toggleAlarm(Preferences& store, PrayerAlertSettings& settings, PrayerName prayer, bool value,
                              AlarmToggleSteps steps);
QCoro::Task<std::optional<bool>> showAlarmExplainer(QWidget* context);
// The two lines that say what a full-screen alarm does, each beside its
// gold glyph, as the explainer and the one-time announcement show them.
void addAlarmBulletLines(QBoxLayout* layout);

// How the alarm will look; the fajr time of today, 05:00 before the times are
// loaded.
class AlarmPreviewCard : public QWidget {
    Q_OBJECT

public:
    explicit AlarmPreviewCard(QWidget* parent = nullptr);
    static QString fajrTime();

protected:
    void paintEvent(QPaintEvent*) override;
};

// Says that the alarm will come as a banner while the platform reports that
// full-screen alerts are off for this program; asks again on every return
// to the foreground.
class AlarmCapabilityNote : public QWidget {
    Q_OBJECT

public:
    using Reader = std::function<QCoro::Task<QMap<QString, bool>>()>;
    explicit AlarmCapabilityNote(Reader read = {}, QWidget* parent = nullptr);
    bool showsNote() const;

private:
    QCoro::Task<void> refresh();
    void rebuild();

    Reader m_read;
    QMap<QString, bool> m_capabilities;
};

// The list of tones with a preview of each; a tap elsewhere on a row
// chooses the tone and closes the sheet.
class AlarmTonePicker : public QWidget {
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;
    explicit AlarmTonePicker(PrayerAlertSettings& settings, PlayerFactory players = {}, QWidget* parent = nullptr);
    ~AlarmTonePicker() override;
    const std::optional<QString>& previewing() const { return m_previewing; }
    QCoro::Task<void> togglePreview(AdhanSoundOption tone);

private:
    void rebuild();

    PrayerAlertSettings& m_settings;
    std::unique_ptr<AudioPlayer> m_player;
    std::optional<QString> m_previewing;
    QWidget* m_list = nullptr;
};

// The alarm settings where the platform has full-screen alarms.
QWidget* alarmSupportedBody(QWidget* context, AlarmCapabilityNote::Reader capabilities = {});
