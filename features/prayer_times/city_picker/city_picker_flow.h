#pragma once

#include "core/prayer/city_model.h"
#include "features/prayer_times/city_picker/quiet_timer.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PrayerTimesController;

// The three ways the prayer-time city is set. (`auto` is a keyword here.)
enum class CitySelectionMode { automatic, libyaManual, internationalManual };

// What the city picker shows and does, apart from its widgets: the chosen
// path, the Libyan list and its filter, the international search with its
// quiet period, and the two ways of applying a city. Nothing here is stored
// by itself: only a chosen city or method reaches the controller. Lives as
// long as the screen; every step that waited checks it still exists.
class CityPickerFlow : public QObject {
    Q_OBJECT

public:
    static constexpr int kSearchQuietMs = 250;

    // The repository's two city lists; by default those of the registered
    // PrayerTimesRepository.
    struct Lists {
        std::function<QCoro::Task<QList<CityModel>>()> libyanCities;
        std::function<QCoro::Task<QList<CityModel>>(QString text)> searchCities;
    };

    enum class Notice { libyanCitiesFailed, locationFailed, locationUnavailable };
    Q_ENUM(Notice)

    explicit CityPickerFlow(PrayerTimesController& controller, Lists lists = {},
                            std::unique_ptr<QuietTimer> timer = nullptr, QObject* parent = nullptr);
    ~CityPickerFlow() override;

    PrayerTimesController& controller() const { return m_controller; }

    // Loads the Libyan cities (once, when the screen opens).
    void start();

    // ----- the path
    static CitySelectionMode modeFromState(bool locationAuto, const std::optional<CityModel>& city);
    CitySelectionMode modeFromState() const;
    CitySelectionMode effectiveMode() const { return m_chosenMode.value_or(modeFromState()); }
    std::optional<CitySelectionMode> chosenMode() const { return m_chosenMode; }
    void setMode(CitySelectionMode mode);

    // ----- Libyan cities
    const QList<CityModel>& libyanCities() const { return m_libyanCities; }
    bool isLoadingLibyan() const { return m_loadingLibyan; }
    // Both queries are kept as boundedSearchQuery cuts them: a long paste
    // costs no more than what a search can use.
    const QString& libyaQuery() const { return m_libyaQuery; }
    void setLibyaQuery(const QString& text);
    void clearLibyaQuery() { setLibyaQuery(QString()); }
    // Cities whose display name, country label or city code holds the
    // trimmed query, ignoring case; all of them for an empty query.
    static QList<CityModel> filterLibyanCities(const QList<CityModel>& cities, const QString& query);
    QList<CityModel> filteredLibyanCities() const { return filterLibyanCities(m_libyanCities, m_libyaQuery); }

    // ----- cities outside Libya
    // The query as typed (untrimmed); the search runs 250 ms after the last edit.
    const QString& intlQuery() const { return m_intlQuery; }
    void handleIntlQueryChanged(const QString& text);
    void clearIntlQuery() { handleIntlQueryChanged(QString()); }
    bool isSearching() const { return m_searching; }
    bool isSearchPending() const { return m_timer->isPending(); }
    const QList<CityModel>& intlResults() const { return m_intlResults; }
    // What the repository is asked for a typed query: trimmed, and with the
    // accents of Latin letters dropped, since the city codes spell the Latin
    // names without them ("Zürich" finds CH.ZURICH).
    static QString searchText(const QString& typed);

    // ----- applying
    // Stores the city as hand-picked, then asks to close.
    QCoro::Task<void> applyManualCity(CityModel city);
    // Detects the nearest city; closes with one, raises a notice without.
    QCoro::Task<void> applyAutoDetect();

    static QString noticeText(Notice notice);

signals:
    // Any state the screen shows changed.
    void changed();
    void closeRequested();
    void noticeRaised(CityPickerFlow::Notice notice);

private:
    QCoro::Task<void> loadLibyanCities();
    QCoro::Task<void> searchInternationalCities(QString text);

    PrayerTimesController& m_controller;
    Lists m_lists;
    std::unique_ptr<QuietTimer> m_timer;

    std::optional<CitySelectionMode> m_chosenMode;
    QList<CityModel> m_libyanCities;
    bool m_loadingLibyan = true;
    QString m_libyaQuery;
    QList<CityModel> m_intlResults;
    bool m_searching = false;
    QString m_intlQuery;
};

// The texts of the current-setting card, from the mode the controller's
// state gives (not the chosen one).
namespace city_picker_text {
QString modeTitle(CitySelectionMode mode);
QString modeDescription(CitySelectionMode mode);
// The count chip: the number of Libyan cities in Western digits, or "..."
// while they load.
QString libyanCountChip(bool loading, int count);
QString cityTitle(const std::optional<CityModel>& city);
QString subtitleForCity(CitySelectionMode mode, const std::optional<CityModel>& city, const QString& methodLabel);
// The method shown beside a city outside Libya.
QString methodLabel(const QString& methodId, const CityModel& city);
}  // namespace city_picker_text
