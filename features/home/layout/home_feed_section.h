#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sections of the home feed. The declaration order is the default feed
// order. A section is stored by its name, never by its index, so sections
// can be added or reordered here without breaking stored layouts.
enum class HomeFeedSection {
    dateRow,
    hero,
    prayerGrid,
    dayNightDeeds,
    hijriCalendar,
    hijama,
    ramadan,
    duaOfDay,
    hadithOfDay,
    verseOfDay,
    qibla,
    moonPhase,
    quickTools,
};

inline constexpr int kHomeFeedSectionCount = 13;

// Every section in declaration order.
const QList<HomeFeedSection>& allHomeFeedSections();

// The stored name of a section, for example "dateRow".
QString homeFeedSectionName(HomeFeedSection section);

// The section with exactly this (case-sensitive) name, or nothing.
std::optional<HomeFeedSection> parseHomeFeedSection(const QString& name);
