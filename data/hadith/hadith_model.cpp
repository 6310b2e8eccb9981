/*
 * Builds hadith and collection records from database rows and defines the orders in which hadiths
 * are listed. Both fromMap functions read their columns through SqlRowFields, which is given
 * mistyped to report a bad column.
 */
#include "data/hadith/hadith_model.h"

#include "platform/sqlite/sql_row_fields.h"

#include <algorithm>

namespace {

// Does not return, so a bad column ends the conversion and no half-filled record reaches the
// caller.
[[noreturn]] void mistyped(const QString& column, const char* wanted) {
    throw HadithTypeError(QStringLiteral("Hadith row: \"%1\" is not %2").arg(column, QLatin1String(wanted)));
}

SqlRowFields fieldsOf(const SqlRow& row) { return SqlRowFields(row, mistyped); }

}  // namespace

HadithModel HadithModel::fromMap(const SqlRow& row) {
    const SqlRowFields fields = fieldsOf(row);
    HadithModel h;
    h.id = fields.requiredInt(QStringLiteral("id"));
    h.collectionId = fields.requiredInt(QStringLiteral("collection_id"));
    h.number = fields.requiredInt(QStringLiteral("number"));
    h.textAr = fields.requiredText(QStringLiteral("text_ar"));
    h.chapterAr = fields.optionalText(QStringLiteral("chapter_ar"));
    h.titleAr = fields.optionalText(QStringLiteral("title_ar"));
    h.narratorAr = fields.optionalText(QStringLiteral("narrator_ar"));
    h.gradeAr = fields.optionalText(QStringLiteral("grade_ar"));
    h.reference = fields.optionalText(QStringLiteral("reference"));
    return h;
}

HadithCollection HadithCollection::fromMap(const SqlRow& row) {
    const SqlRowFields fields = fieldsOf(row);
    HadithCollection c;
    c.id = fields.requiredInt(QStringLiteral("id"));
    c.nameAr = fields.requiredText(QStringLiteral("name_ar"));
    // Read for its check alone: a row without a usable name_en is rejected although the value is
    // not kept.
    fields.requiredText(QStringLiteral("name_en"));
    c.hadithCount = fields.requiredInt(QStringLiteral("hadith_count"));
    // With no slug, id 5 gives "collection_5".
    c.slug = fields.optionalText(QStringLiteral("slug")).value_or(defaultSlug(c.id));
    return c;
}

// As (collection, number), the list (2,1), (1,9), (1,3) becomes (1,3), (1,9), (2,1). Equal pairs
// keep their order.
void sortByCollectionAndNumber(QList<HadithModel>& hadiths) {
    std::stable_sort(hadiths.begin(), hadiths.end(), [](const HadithModel& a, const HadithModel& b) {
        return a.collectionId != b.collectionId ? a.collectionId < b.collectionId : a.number < b.number;
    });
}

// Ignores the collection, so it suits lists drawn from a single one.
void sortByNumber(QList<HadithModel>& hadiths) {
    std::stable_sort(hadiths.begin(), hadiths.end(),
                     [](const HadithModel& a, const HadithModel& b) { return a.number < b.number; });
}
