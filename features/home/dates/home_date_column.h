#pragma once

#include "features/home/dates/home_date_widgets.h"

#include <functional>

// The date column of the date card: one accessible element whose press
// opens the date settings and whose two custom actions, "previous day" and
// "next day", step the viewed day.
class HomeDateColumn : public TapArea {
    Q_OBJECT

public:
    HomeDateColumn(std::function<void()> onTap, std::function<void(bool forward)> step, QWidget* parent = nullptr);

    void step(bool forward);

    static QString previousDayAction();
    static QString nextDayAction();

private:
    std::function<void(bool)> m_step;
};
