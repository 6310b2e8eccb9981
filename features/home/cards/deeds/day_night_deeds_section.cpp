/*
 * Stacks the travel prompt above the deeds card without margins or spacing, so a child that hides
 * itself leaves no gap, and hands both the same controller and navigation callback.
 */
#include "features/home/cards/deeds/day_night_deeds_section.h"

#include "features/home/cards/deeds/day_night_deeds_card.h"
#include "features/home/cards/travel/travel_adhkar_prompt.h"

#include <QVBoxLayout>

DayNightDeedsSection::DayNightDeedsSection(PrayerTimesController& controller, PushNamed pushNamed, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_travel = new TravelAdhkarPrompt(controller, pushNamed);
    m_deeds = new DayNightDeedsCard(controller, pushNamed);
    column->addWidget(m_travel);
    column->addWidget(m_deeds);
}
