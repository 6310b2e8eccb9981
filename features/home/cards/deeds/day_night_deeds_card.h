#pragma once

#include "features/home/cards/deeds/day_night_deeds.h"
#include "platform/base/observable.h"

#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <vector>

class ExpandableHomeSection;
class PrayerTimesController;
class QVBoxLayout;

// What the deeds card says now: the subtitle and the rows with their
// trailing time labels (digits already in the chosen style).
struct DeedsCardContent {
    struct Row {
        DayNightDeed deed;
        QString trailing;
    };
    QString subtitle;
    QList<Row> rows;
};
DeedsCardContent deedsCardContent(const DeedsNow& now);

// The acts of the present moment of the day and night as a folding home
// section, open at first. Recomputed every minute and whenever today's
// prayer times, the Hijri correction or the clock options change; it takes
// no space while there are no prayer times for today.
class DayNightDeedsCard : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;

    DayNightDeedsCard(PrayerTimesController& controller, PushNamed pushNamed, QWidget* parent = nullptr);

    void refresh();
    const DeedsCardContent& content() const { return m_content; }
    ExpandableHomeSection* section() const { return m_section; }

private:
    PrayerTimesController& m_controller;
    PushNamed m_pushNamed;
    QVBoxLayout* m_layout = nullptr;
    ExpandableHomeSection* m_section = nullptr;
    DeedsCardContent m_content;
    QString m_contentKey;
    // The time of day the card reads moves on; a minute is as fine as it shows.
    static constexpr int kRefreshMs = 60 * 1000;
    QTimer m_tick;
    std::vector<Subscription> m_subscriptions;
};
