#pragma once

#include "core/constants/adhan_sounds.h"
#include "features/settings/notifications/timing_screens.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AdhanVoiceStore;

// The hint of a chosen voice that is not installed yet; none otherwise.
std::optional<QString> voiceNotHereHint(const AdhanSoundOption& option, const AdhanVoiceStore& store);

// The first-fajr minutes sheet: 10, 15, 20, 30, 45 or 60, or none when
// dismissed.
QCoro::Task<std::optional<int>> pickFirstFajrMinutes(QWidget* context, int minutes);

// "/settings/notifications/on-athan": for each slot and Friday, whether an
// alert comes as its time enters and with which voice; the first adhan of
// fajr; vibration, the fajr formula and the short adhan.
class SettingsOnAthanScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsOnAthanScreen(QWidget* parent = nullptr);
};
