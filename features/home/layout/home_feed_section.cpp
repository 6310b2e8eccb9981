/*
 * Maps home sections to their text names and back through one constant table, which also supplies
 * the list of all sections. Name lookup goes by position, while parsing searches the rows.
 */
#include "features/home/layout/home_feed_section.h"

namespace {

struct Named {
    HomeFeedSection section;
    const char* name;
};

// Rows must follow the enum's values, because homeFeedSectionName() uses the value as an index.
constexpr Named kNames[] = {
    {HomeFeedSection::dateRow, "dateRow"},
    {HomeFeedSection::hero, "hero"},
    {HomeFeedSection::prayerGrid, "prayerGrid"},
    {HomeFeedSection::dayNightDeeds, "dayNightDeeds"},
    {HomeFeedSection::hijriCalendar, "hijriCalendar"},
    {HomeFeedSection::hijama, "hijama"},
    {HomeFeedSection::ramadan, "ramadan"},
    {HomeFeedSection::duaOfDay, "duaOfDay"},
    {HomeFeedSection::hadithOfDay, "hadithOfDay"},
    {HomeFeedSection::verseOfDay, "verseOfDay"},
    {HomeFeedSection::qibla, "qibla"},
    {HomeFeedSection::moonPhase, "moonPhase"},
    {HomeFeedSection::quickTools, "quickTools"},
};

// Catches a missing or extra row, but not two rows swapped.
static_assert(std::size(kNames) == kHomeFeedSectionCount);

}  // namespace

const QList<HomeFeedSection>& allHomeFeedSections() {
    // Built on the first call, in table order, and kept.
    static const QList<HomeFeedSection> all = [] {
        QList<HomeFeedSection> list;
        for (const auto& n : kNames) list.append(n.section);
        return list;
    }();
    return all;
}

QString homeFeedSectionName(HomeFeedSection section) {
    return QString::fromLatin1(kNames[static_cast<int>(section)].name);
}

// The match is exact, including case; an unknown name gives nullopt.
std::optional<HomeFeedSection> parseHomeFeedSection(const QString& name) {
    for (const auto& n : kNames) {
        if (name == QLatin1String(n.name)) return n.section;
    }
    return std::nullopt;
}
