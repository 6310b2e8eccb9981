#pragma once

#include "core/prayer/city_model.h"
#include "features/prayer_times/location_provider.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class CompassVisual;
class AdaptiveSegmentedControl;
class GoldSpinner;
class GlassBackButton;
class QLabel;
class QiblaMapPanel;

// Where the qibla screen stands: a fix wins over the selected city; the
// bearing exists only for a usable position.
struct QiblaPlace {
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool valid = false;
    std::optional<double> bearing;
};
QiblaPlace qiblaPlaceFor(const std::optional<GeoPosition>& fix, const std::optional<CityModel>& city);

// "<bearing with one decimal>° من الشمال" in the numerals in force; "—" for
// no bearing or one that is not finite.
QString qiblaReadoutText(std::optional<double> bearing);
QString qiblaReadoutNote();

// The mode switch under the readout: the compass and map segments, also
// switched from the keyboard (arrows, space) once it has the focus.
class QiblaModeToggle : public QWidget {
    Q_OBJECT

public:
    QiblaModeToggle(bool mapMode, std::function<void(bool)> onModeChanged, QWidget* parent = nullptr);
    void setMapMode(bool mapMode, bool lightOnDark);
    AdaptiveSegmentedControl* control() const { return m_control; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    bool m_mapMode;
    std::function<void(bool)> m_onModeChanged;
    AdaptiveSegmentedControl* m_control;
};

// The qibla screen of the "/qibla" route: the bearing to the Kaaba from the
// user's position on a satellite map or on a north-up compass dial, with a
// readout under either. There is no compass sensor on this desktop, so the
// bearing comes from the position alone and nothing is ever aligned.
class QiblaScreen : public QWidget {
    Q_OBJECT

public:
    enum class State { loading, live, staticBearing, noPermission };

    // The longest wait for a position fix.
    static constexpr int kFixTimeoutMs = 8000;
    // How often a granted position is asked again while the screen is open.
    static constexpr int kRefixIntervalMs = 60000;

    explicit QiblaScreen(QWidget* parent = nullptr);
    ~QiblaScreen() override;

    State state() const { return m_state; }
    bool mapMode() const { return m_mapMode; }
    void setMapMode(bool mapMode);
    QiblaPlace place() const;
    std::optional<GeoPosition> position() const { return m_position; }

    QiblaMapPanel* mapPanel() const { return m_map; }
    CompassVisual* compass() const { return m_compass; }
    QWidget* overlay() const { return m_overlay; }
    QLabel* readout() const { return m_readout; }
    QiblaModeToggle* modeToggle() const { return m_toggle; }
    bool isSpinning() const;

    // The set-up: runs when the screen starts and again from the retry button.
    QCoro::Task<void> init();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    class Layer;
    QCoro::Task<void> startGpsUpdates();
    QCoro::Task<void> refix();
    void rebuild();
    void layoutChildren();
    QWidget* buildOverlay(bool noCity);
    std::optional<CityModel> selectedCity() const;

    State m_state = State::loading;
    bool m_mapMode = true;
    std::optional<GeoPosition> m_position;
    bool m_refixing = false;
    QTimer m_refix;

    QiblaMapPanel* m_map = nullptr;
    Layer* m_compassLayer = nullptr;
    CompassVisual* m_compass = nullptr;
    Layer* m_vignette = nullptr;
    QWidget* m_overlay = nullptr;
    bool m_overlayNoCity = false;
    GlassBackButton* m_back = nullptr;
    QWidget* m_readoutBox = nullptr;
    QLabel* m_readout = nullptr;
    QLabel* m_note = nullptr;
    QiblaModeToggle* m_toggle = nullptr;
    GoldSpinner* m_spinner = nullptr;
};
