#pragma once

#include <QList>
#include <QString>

#include <optional>

// The per-ayah study features that can be browsed surah by surah. Their
// names are stored as the tool of the places that browsing records.
enum class BrowseFeature {
    translation,
    irab,
    wordMeanings,
    sarf,
    balagha,
    topics,
    waqafat,
    qiraat,
    asbab,
    mutashabihat
};

const QList<BrowseFeature>& allBrowseFeatures();
QString browseFeatureName(BrowseFeature feature);
std::optional<BrowseFeature> browseFeatureNamed(const QString& name);
// The feature's title, shown as the second line of its places.
QString browseFeatureTitle(BrowseFeature feature);
