#include "data/hadith/hadith_model.h"

#include <algorithm>

namespace {

[[noreturn]] void mistyped(const QString& column, const char* wanted) {
    throw HadithTypeError(QStringLiteral("Hadith row: \"%1\" is not %2").arg(column, QLatin1String(wanted)));
}

qint64 requiredInt(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int) mistyped(column, "an integer");
    return v.toLongLong();
}

QString requiredText(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (v.typeId() != QMetaType::QString) mistyped(column, "text");
    return v.toString();
}

std::optional<QString> optionalText(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() != QMetaType::QString) mistyped(column, "text or null");
    return v.toString();
}

}  // namespace

HadithModel HadithModel::fromMap(const SqlRow& row) {
    HadithModel h;
    h.id = requiredInt(row, QStringLiteral("id"));
    h.collectionId = requiredInt(row, QStringLiteral("collection_id"));
    h.number = requiredInt(row, QStringLiteral("number"));
    h.textAr = requiredText(row, QStringLiteral("text_ar"));
    h.chapterAr = optionalText(row, QStringLiteral("chapter_ar"));
    h.titleAr = optionalText(row, QStringLiteral("title_ar"));
    h.narratorAr = optionalText(row, QStringLiteral("narrator_ar"));
    h.gradeAr = optionalText(row, QStringLiteral("grade_ar"));
    h.reference = optionalText(row, QStringLiteral("reference"));
    return h;
}

HadithCollection HadithCollection::fromMap(const SqlRow& row) {
    HadithCollection c;
    c.id = requiredInt(row, QStringLiteral("id"));
    c.nameAr = requiredText(row, QStringLiteral("name_ar"));
    requiredText(row, QStringLiteral("name_en"));
    c.hadithCount = requiredInt(row, QStringLiteral("hadith_count"));
    c.slug = optionalText(row, QStringLiteral("slug")).value_or(defaultSlug(c.id));
    return c;
}

void sortByCollectionAndNumber(QList<HadithModel>& hadiths) {
    std::stable_sort(hadiths.begin(), hadiths.end(), [](const HadithModel& a, const HadithModel& b) {
        return a.collectionId != b.collectionId ? a.collectionId < b.collectionId : a.number < b.number;
    });
}

void sortByNumber(QList<HadithModel>& hadiths) {
    std::stable_sort(hadiths.begin(), hadiths.end(),
                     [](const HadithModel& a, const HadithModel& b) { return a.number < b.number; });
}
