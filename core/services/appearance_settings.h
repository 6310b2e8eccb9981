#pragma once

#include "core/services/settings_collaborators.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QString>

#include <functional>

class Preferences;

// How the program looks: the theme and true black, the page palette, dates,
// numerals and clock format, the home banner and the prayer widgets. Made
// and loaded by the shared services' module (bindSettingsGroup); it follows
// the platform's light or dark appearance from loading on. UI thread only.
class AppearanceSettings : public QObject {
    Q_OBJECT

public:
    explicit AppearanceSettings(QObject* parent = nullptr);
    ~AppearanceSettings() override;

    void load(Preferences& store);
    // Whether the platform is dark; tests replace the default probe.
    void setPlatformBrightnessSource(std::function<bool()> isDark);

    Observable<QString> themeMode{QStringLiteral("system")};
    Observable<bool> darkOled{true};
    Observable<int> hijriCorrection{0};
    Observable<int> dateFormat{0};
    Observable<bool> useEasternNumerals{false};
    Observable<bool> use24HourFormat{true};
    Observable<QString> mushafThemeMode{QStringLiteral("system")};
    Observable<QString> mushafPaletteId{QStringLiteral("system")};
    Observable<QString> heroBackgroundMode{QStringLiteral("photos")};
    Observable<bool> heroRotateDaily{true};
    Observable<QString> widgetPrayerStyle{QStringLiteral("next")};
    Observable<bool> prayerLiveActivityEnabled{true};
    Observable<bool> prayerLaShowLockScreen{true};
    Observable<bool> prayerLaShowDynamicIsland{true};
    Observable<qint64> prayerLaAccentColor{0xFFD4B46A};
    Observable<QString> prayerLaBackgroundStyle{QStringLiteral("black")};
    Observable<qint64> prayerLaCustomBackgroundColor{0xFF1A1A1A};

    // Older palette choices translated to today's ids (rewriting the keys).
    QString migratedPaletteId(Preferences& store, const QString& mushafThemeModeValue);

    ThemeModeChoice effectiveThemeMode() const;
    bool isDarkThemeActive() const;
    QString activeMushafPaletteId() const;

    void setThemeMode(const QString& mode);
    void setDarkOled(bool on);
    void setMushafPalette(const QString& id);
    void setUseEasternNumerals(bool on);
    void setUse24HourFormat(bool on);
    void setDateFormat(int index);
    QCoro::Task<void> setHijriCorrection(int days);
    void setHeroBackgroundMode(const QString& mode);
    void setHeroRotateDaily(bool on);
    void setWidgetPrayerStyle(const QString& style);
    void setPrayerLiveActivityEnabled(bool on);
    void setPrayerLaShowLockScreen(bool on);
    void setPrayerLaShowDynamicIsland(bool on);
    void setPrayerLaAccentColor(qint64 argb);
    void setPrayerLaBackgroundStyle(const QString& style);
    void setPrayerLaCustomBackgroundColor(qint64 argb);

    // Follows a change of the platform's light or dark appearance.
    void didChangePlatformBrightness();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncDarkPalette();
    void rebuild();
    bool platformIsDark() const;

    std::function<bool()> m_platformIsDark;
    bool m_lastPlatformDark = false;
    bool m_following = false;
};
