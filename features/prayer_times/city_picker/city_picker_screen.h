#pragma once

#include "features/prayer_times/city_picker/city_picker_flow.h"
#include "platform/base/observable.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class ChipFlow;
class PrayerTimesController;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsPage;

namespace city_picker {
class BusyRing;
class Card;
class PressableCard;
class SearchStage;
}  // namespace city_picker

// The page of "/city-picker": how the prayer-time city is set, by location,
// by a Libyan city from the stored tables, or by a city elsewhere with a
// calculation method. Always right to left and in Arabic. What it shows
// follows the flow and the controller's city, mode, method and detection;
// only a chosen city or method is stored, and choosing a city closes it.
class CityPickerScreen : public QWidget {
    Q_OBJECT

public:
    // The controller and the repository from the registry.
    explicit CityPickerScreen(QWidget* parent = nullptr);
    CityPickerScreen(PrayerTimesController& controller, CityPickerFlow::Lists lists, std::unique_ptr<QuietTimer> timer,
                     QWidget* parent = nullptr);
    ~CityPickerScreen() override;

    CityPickerFlow& flow() const { return *m_flow; }
    SettingsPage* page() const { return m_page; }
    city_picker::SearchStage* libyaField() const { return m_libyaField; }
    city_picker::SearchStage* intlField() const { return m_intlField; }
    // The pane now shown, and its mode.
    QWidget* currentPane() const;
    CitySelectionMode shownMode() const { return m_shownMode; }
    // The mode card of a mode.
    city_picker::PressableCard* modeCard(CitySelectionMode mode) const;

    // Chips with a text the quick suggestions hold ("EG", "طرابلس", ...).
    void chooseSuggestion(CitySelectionMode pane, const QString& text);

private:
    void build();
    void scheduleRefresh();
    void refresh();
    void refreshHero();
    void refreshModes();
    void refreshPanes();
    void refreshLibyaResults();
    void refreshIntlResults();
    void showPane(CitySelectionMode mode, bool animate);
    QWidget* buildCityList(const QList<CityModel>& cities);
    QWidget* buildMethodPanel();
    void refreshMethods();

    PrayerTimesController& m_controller;
    std::unique_ptr<CityPickerFlow> m_flow;
    SettingsPage* m_page = nullptr;
    bool m_refreshQueued = false;

    // current-setting card
    ChipFlow* m_heroChips = nullptr;
    QLabel* m_heroName = nullptr;
    QLabel* m_heroSubtitle = nullptr;
    // mode cards
    struct ModeCard {
        city_picker::PressableCard* card = nullptr;
        QWidget* badge = nullptr;
    };
    ModeCard m_modeCards[3];
    // panes
    QWidget* m_panes[3] = {nullptr, nullptr, nullptr};
    CitySelectionMode m_shownMode = CitySelectionMode::libyaManual;
    bool m_paneShown = false;
    // automatic
    QLabel* m_autoBannerText = nullptr;
    QPushButton* m_detectButton = nullptr;
    city_picker::BusyRing* m_detectRing = nullptr;
    // Libyan
    city_picker::SearchStage* m_libyaField = nullptr;
    QWidget* m_libyaSuggestions = nullptr;
    QLabel* m_libyaResultsTitle = nullptr;
    QLabel* m_libyaResultsSummary = nullptr;
    QVBoxLayout* m_libyaResultsHost = nullptr;
    QPointer<QWidget> m_libyaResults;
    QString m_libyaResultsKey;
    // international
    QWidget* m_methodList = nullptr;
    QString m_methodsKey;
    city_picker::SearchStage* m_intlField = nullptr;
    QWidget* m_intlSuggestions = nullptr;
    QLabel* m_intlResultsTitle = nullptr;
    QLabel* m_intlResultsSummary = nullptr;
    QVBoxLayout* m_intlResultsHost = nullptr;
    QPointer<QWidget> m_intlResults;
    QString m_intlResultsKey;

    std::vector<Subscription> m_subscriptions;
};
