/*
 * Builds the item and category records from rows of the adhkar store. Every column is read through
 * a field reader whose callback throws AdhkarRowError, so a refused column ends fromMap before a
 * record is returned. Optional values that are absent take the same defaults the records declare.
 */
#include "data/adhkar/adhkar_model.h"

#include "platform/sqlite/sql_row_fields.h"

#include <QMetaType>

namespace {

SqlRowFields fieldsOf(const SqlRow& row) {
    return SqlRowFields(row, [](const QString& column, const char* expected) {
        throw AdhkarRowError(QStringLiteral("adhkar row: column %1 is not %2").arg(column, QLatin1String(expected)));
    });
}

}  // namespace

DhikrItem DhikrItem::fromMap(const SqlRow& row) {
    const SqlRowFields fields = fieldsOf(row);
    DhikrItem item;
    item.id = fields.requiredInt(QStringLiteral("id"));
    item.categoryId = fields.requiredInt(QStringLiteral("category_id"));
    item.textAr = fields.requiredText(QStringLiteral("text_ar"));
    // An absent count reads as 1, the same target the repository's progress queries use.
    item.count = static_cast<int>(fields.optionalInt(QStringLiteral("count")).value_or(1));
    item.source = fields.optionalText(QStringLiteral("source")).value_or(QString());
    item.grade = fields.optionalText(QStringLiteral("grade")).value_or(QString());
    item.reference = fields.optionalText(QStringLiteral("reference")).value_or(QString());
    // Stays optional, so an absent key can be told from an empty one.
    item.entryKey = fields.optionalText(QStringLiteral("entry_key"));
    item.sourceType = fields.optionalText(QStringLiteral("source_type")).value_or(QString());
    // Read only to refuse a row of the wrong shape; the item keeps none.
    for (const char* name : {"occasion_tags", "benefit", "text_norm"}) fields.optionalText(QLatin1String(name));
    for (const char* name : {"is_bookmarked", "order_index"}) fields.optionalInt(QLatin1String(name));
    return item;
}

DhikrCategory DhikrCategory::fromMap(const SqlRow& row) {
    const SqlRowFields fields = fieldsOf(row);
    DhikrCategory c;
    c.id = fields.requiredInt(QStringLiteral("id"));
    c.nameAr = fields.requiredText(QStringLiteral("name_ar"));
    c.slug = fields.requiredText(QStringLiteral("slug"));
    c.icon = fields.optionalText(QStringLiteral("icon")).value_or(QString());
    c.section = fields.optionalText(QStringLiteral("section")).value_or(QStringLiteral("main"));
    // Counted by the query in getAllCategories; a row read without that column gives 0.
    c.itemCount = static_cast<int>(fields.optionalInt(QStringLiteral("item_count")).value_or(0));
    // Read only for its type; the order comes from the query.
    fields.optionalInt(QStringLiteral("order_index"));
    return c;
}
