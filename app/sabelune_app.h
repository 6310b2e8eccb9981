#pragma once

#include "core/services/settings_collaborators.h"
#include "platform/base/observable.h"

#include <QWidget>

#include <functional>
#include <vector>

class Router;
class SettingsController;

// The root of the interface: the themes and which one is in force, the
// interface language with its direction, the cap on the text size and the
// navigator with the route table. Settings and language changes rebuild the
// choices in place; the navigation stack is kept.
class SabeluneApp : public QWidget, public SettingsAppearanceHost {
    Q_OBJECT

public:
    static constexpr double kMaxTextScale = 1.3;
    static constexpr const char* kTitle = "Sabelune";

    explicit SabeluneApp(QWidget* parent = nullptr);
    ~SabeluneApp() override;

    Router& router() const { return *m_router; }

    // The text scale in force for a system scale: larger than the cap is
    // reduced to it, smaller ones are kept.
    static double cappedTextScale(double systemScale);
    // Tests and hosts that know the system's text scale set it here.
    void setSystemTextScale(double scale);
    double textScale() const { return cappedTextScale(m_systemTextScale); }
    bool darkInForce() const { return m_dark; }

    // SettingsAppearanceHost
    void setTrueBlack(bool on) override;
    void setReaderChromePalette(const QString& paletteId) override;
    void setThemeMode(ThemeModeChoice mode) override;
    void rebuildAll() override;

    // Passes the application's foreground/background changes on.
    void noteLifecycle(Qt::ApplicationState state);

signals:
    void rebuilt();

private:
    void scheduleRebuild();
    void rebuild();

    Router* m_router;
    std::vector<Subscription> m_subscriptions;
    double m_systemTextScale = 1.0;
    QFont m_baseFont;
    bool m_dark = false;
    bool m_rebuildPending = false;
};
