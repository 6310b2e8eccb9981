#pragma once

#include "core/calendar/hijri_days.h"
#include "platform/base/observable.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <vector>

class ExpandableHomeSection;
class AdaptiveSwitch;
class PrayerTimesController;
class QVBoxLayout;
class SectionListTileInk;

// The subtitle of the hijama section: the nearest day and how far it is.
QString hijamaSubtitle(const QDate& today, const QList<HijriDayMatch>& days);

// The next three sunnah cupping days as a folding section (closed at first):
// one row per day, the hadith behind them, and the evening-before reminder
// switch. Nothing is shown when no day was found.
class HijamaCardView : public QWidget {
    Q_OBJECT

public:
    HijamaCardView(QDate today, QList<HijriDayMatch> days, bool remindersOn, std::function<void(bool)> onChanged,
                   QWidget* parent = nullptr);

    ExpandableHomeSection* section() const { return m_section; }
    AdaptiveSwitch* reminderSwitch() const { return m_switch; }
    QList<SectionListTileInk*> tiles() const { return m_tiles; }

private:
    ExpandableHomeSection* m_section = nullptr;
    AdaptiveSwitch* m_switch = nullptr;
    QList<SectionListTileInk*> m_tiles;
};

// The feed's hijama section: the view for today and the user's correction,
// built again when the correction, the digit option or the reminders change.
class HijamaCard : public QWidget {
    Q_OBJECT

public:
    explicit HijamaCard(PrayerTimesController* controller, QWidget* parent = nullptr);

    HijamaCardView* view() const { return m_view; }
    void rebuild();

private:
    PrayerTimesController* m_controller;
    QVBoxLayout* m_layout = nullptr;
    HijamaCardView* m_view = nullptr;
    std::vector<Subscription> m_subscriptions;
};
