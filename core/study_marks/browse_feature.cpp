/*
 * Keeps the study features in one table, from which the list, the names and the Arabic titles are
 * all taken. The order of the rows is the order of allBrowseFeatures().
 */
#include "core/study_marks/browse_feature.h"

namespace {

struct Row {
    BrowseFeature feature;
    const char* name;
    const char* title;
};

const Row kRows[] = {
    {BrowseFeature::translation, "translation", "الترجمة"},
    {BrowseFeature::irab, "irab", "الإعراب"},
    {BrowseFeature::wordMeanings, "wordMeanings", "معاني الكلمات"},
    {BrowseFeature::sarf, "sarf", "مشكل الإعراب"},
    {BrowseFeature::balagha, "balagha", "البلاغة"},
    {BrowseFeature::topics, "topics", "موضوع الآية"},
    {BrowseFeature::waqafat, "waqafat", "وقفات"},
    {BrowseFeature::qiraat, "qiraat", "القراءات"},
    {BrowseFeature::asbab, "asbab", "أسباب النزول"},
    {BrowseFeature::mutashabihat, "mutashabihat", "المتشابهات"},
};

const Row& rowOf(BrowseFeature feature) {
    for (const Row& row : kRows)
        if (row.feature == feature) return row;
    // Reached only by a value that has no row. It would pass for translation in both name and
    // title, so a new enumerator needs its row here.
    return kRows[0];
}

}  // namespace

const QList<BrowseFeature>& allBrowseFeatures() {
    static const QList<BrowseFeature> all = [] {
        QList<BrowseFeature> out;
        for (const Row& row : kRows) out.append(row.feature);
        return out;
    }();
    return all;
}

QString browseFeatureName(BrowseFeature feature) { return QString::fromLatin1(rowOf(feature).name); }

std::optional<BrowseFeature> browseFeatureNamed(const QString& name) {
    // The comparison is exact, case included: "irab" finds its row, "Irab" gives nullopt.
    for (const Row& row : kRows)
        if (name == QLatin1String(row.name)) return row.feature;
    return std::nullopt;
}

QString browseFeatureTitle(BrowseFeature feature) { return QString::fromUtf8(rowOf(feature).title); }
