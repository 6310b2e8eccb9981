#pragma once

#include "core/prayer/city_model.h"
#include "features/prayer_times/location_provider.h"
#include "platform/base/observable.h"
#include "platform/prayer_calc/prayer_calculator.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PrayerTimesController;
class QAbstractButton;
class QiblaMapPanel;
class QVBoxLayout;

// The qibla card's position: the device fix, else the coordinates resolved
// for the city, else the city's own, else the fallback in Tripoli.
struct QiblaCardPosition {
    double latitude;
    double longitude;
    std::optional<double> bearing;  // none for a position out of range
};
QiblaCardPosition qiblaCardPosition(std::optional<GeoPosition> fix, std::optional<double> resolvedLatitude,
                                    std::optional<double> resolvedLongitude, const std::optional<CityModel>& city);
// "qibla-home-<latitude, 4 decimals>-<longitude, 4 decimals>".
QString qiblaCardMapKey(double latitude, double longitude);

// The map box of the card: 190 high with rounded corners, the small map
// with the qibla arrow, a tap anywhere or on the corner button opening the
// qibla screen; only a location pin when there is no bearing.
class QiblaCardMap : public QWidget {
    Q_OBJECT

public:
    QiblaCardMap(double latitude, double longitude, std::optional<double> bearing, std::function<void()> onOpen,
                 QWidget* parent = nullptr);

    QiblaMapPanel* panel() const { return m_panel; }
    QAbstractButton* openButton() const { return m_corner; }
    QAbstractButton* tapLayer() const { return m_tap; }
    // The rounded box of the map, above the room left for its shadow.
    QRect box() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QiblaMapPanel* m_panel = nullptr;
    QAbstractButton* m_tap = nullptr;
    QAbstractButton* m_corner = nullptr;
    QPixmap m_shadow;
};

// The `qibla` section of the home feed.
class QiblaCard : public QWidget {
    Q_OBJECT

public:
    // Where the card gets what it needs; each defaults to the program's own
    // (the prayer-times repository and the location service).
    struct Sources {
        std::function<QCoro::Task<std::optional<GeoCoordinates>>(CityModel)> resolveCoordinates;
        std::function<QCoro::Task<CityModel>()> defaultCity;
        // Whether the device may be asked where it is without prompting: its
        // location service is on and access was granted.
        std::function<QCoro::Task<bool>()> fixAllowed;
        // The fix the device already holds, at once; none when it holds none.
        std::function<QCoro::Task<std::optional<GeoPosition>>()> lastKnownFix;
        // A fresh fix within kFixTimeoutMs; none on time-out.
        std::function<QCoro::Task<std::optional<GeoPosition>>()> deviceFix;
    };

    static constexpr int kFixTimeoutMs = 5000;

    QiblaCard(PrayerTimesController* controller, std::function<void()> onOpen, Sources sources = {},
              QWidget* parent = nullptr);

    QiblaCardMap* map() const { return m_map; }
    QString mapKey() const { return m_mapKey; }
    int resolutions() const { return m_resolutions; }

private:
    QCoro::Task<void> resolveDeviceFix();
    void takeFix(const std::optional<GeoPosition>& fix);
    QCoro::Task<void> resolveMapCoords(std::optional<CityModel> city);
    void rebuild();
    std::optional<CityModel> city() const;

    PrayerTimesController* m_controller;
    std::function<void()> m_onOpen;
    Sources m_sources;
    QVBoxLayout* m_layout = nullptr;
    QiblaCardMap* m_map = nullptr;
    QString m_mapKey;

    bool m_resolvedOnce = false;
    std::optional<qint64> m_resolvedCityId;
    bool m_resolving = false;
    int m_resolutions = 0;
    std::optional<double> m_mapLatitude;
    std::optional<double> m_mapLongitude;
    std::optional<GeoPosition> m_fix;
    Subscription m_citySubscription;
};
