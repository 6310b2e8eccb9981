#pragma once

#include "features/home/daily_content/daily_content_pool.h"

#include <qcoro/qcorotask.h>

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class HomeCard;
class QuranRepository;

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

// The verse of the day in ornate brackets with its surah, quoted from the
// shipped Quran text; a tap opens it. Nothing is shown until the ayah is
// read, nor when it cannot be.
class VerseOfDayCard : public QWidget {
    Q_OBJECT

public:
    VerseOfDayCard(std::function<void()> openDetail, QuranRepository& repository, QWidget* parent = nullptr);
    const std::optional<VerseData>& verse() const { return m_verse; }
    HomeCard* card() const { return m_card; }

signals:
    void verseShown();

private:
    QCoro::Task<void> load(QuranRepository& repository);
    void fill(const VerseData& verse);

    std::function<void()> m_openDetail;
    std::optional<VerseData> m_verse;
    HomeCard* m_card = nullptr;
};
