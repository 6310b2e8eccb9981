#pragma once

#include "features/home/daily_content/daily_content_pool.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class HomeCard;

// The dua of the day on a featured home card; a tap opens the duas at it.
// Nothing is shown while the pool holds no dua.
class DuaOfDayCard : public QWidget {
    Q_OBJECT

public:
    explicit DuaOfDayCard(std::function<void(int index)> openDetail, QWidget* parent = nullptr);
    const std::optional<DailyContentItem>& dua() const { return m_dua; }
    HomeCard* card() const { return m_card; }

private:
    std::optional<DailyContentItem> m_dua;
    HomeCard* m_card = nullptr;
};

// The verse of the day in ornate brackets with its surah; a tap opens it.
class VerseOfDayCard : public QWidget {
    Q_OBJECT

public:
    explicit VerseOfDayCard(std::function<void()> openDetail, QWidget* parent = nullptr);
    const std::optional<VerseData>& verse() const { return m_verse; }
    HomeCard* card() const { return m_card; }

private:
    std::optional<VerseData> m_verse;
    HomeCard* m_card = nullptr;
};
