#pragma once

#include "platform/base/observable.h"

#include <QWidget>

#include <functional>
#include <vector>

class MoonPhasePhotoDisk;
class StyledLabel;

// Today's moon as a home card: the section title, the moon drawn for the
// current instant, the phase name, and the lit percent with the trend.
// Tapping it calls `openDetail` (the moon detail page).
class MoonPhaseCard : public QWidget {
public:
    explicit MoonPhaseCard(std::function<void()> openDetail, QWidget* parent = nullptr);

    // Reads the clock again.
    void refresh();

    MoonPhasePhotoDisk* disk() const { return m_disk; }

private:
    std::function<void()> m_openDetail;
    MoonPhasePhotoDisk* m_disk = nullptr;
    StyledLabel* m_name = nullptr;
    StyledLabel* m_detail = nullptr;
    std::vector<Subscription> m_numberStyle;
};
