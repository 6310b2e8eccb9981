#pragma once

#include "data/hadith/hadith_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class HadithRepository;
class HomeCard;

// The hadith of the day on a home card, asked of the hadith repository once
// per card; a tap opens it. Nothing is shown while it loads, when the
// repository has none, or when asking failed.
class HadithOfDayCard : public QWidget {
    Q_OBJECT

public:
    HadithOfDayCard(HadithRepository& repository, std::function<void(const HadithModel&)> openDetail,
                    QWidget* parent = nullptr);
    const std::optional<HadithModel>& hadith() const { return m_hadith; }
    bool isLoading() const { return m_loading; }
    HomeCard* card() const { return m_card; }

signals:
    void hadithShown();

private:
    QCoro::Task<void> load(HadithRepository& repository);
    void fill(const HadithModel& hadith);

    std::function<void(const HadithModel&)> m_openDetail;
    std::optional<HadithModel> m_hadith;
    bool m_loading = true;
    HomeCard* m_card = nullptr;
};

// Why the hadith of the day is not on the home page, when the last card
// found none: no hadith collection is installed and the day's content holds
// no hadith. None while a hadith was found or nothing was asked yet.
std::optional<QString> hadithOfDayUnavailableReason();
