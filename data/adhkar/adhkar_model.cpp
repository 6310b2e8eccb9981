#include "data/adhkar/adhkar_model.h"

#include <QMetaType>

namespace {

const QVariant& column(const SqlRow& row, const char* name) {
    static const QVariant missing;
    const auto it = row.constFind(QString::fromLatin1(name));
    return it == row.constEnd() ? missing : it.value();
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isInteger(const QVariant& v) {
    const int type = v.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong ||
           type == QMetaType::UInt;
}

[[noreturn]] void refuse(const char* name, const char* what) {
    throw AdhkarRowError(QStringLiteral("adhkar row: column %1 %2").arg(QLatin1String(name), QLatin1String(what)));
}

qint64 requireInt(const SqlRow& row, const char* name) {
    const QVariant& v = column(row, name);
    if (isNull(v)) refuse(name, "is missing");
    if (!isInteger(v)) refuse(name, "is not an integer");
    return v.toLongLong();
}

std::optional<qint64> optionalInt(const SqlRow& row, const char* name) {
    const QVariant& v = column(row, name);
    if (isNull(v)) return std::nullopt;
    if (!isInteger(v)) refuse(name, "is not an integer");
    return v.toLongLong();
}

QString requireText(const SqlRow& row, const char* name) {
    const QVariant& v = column(row, name);
    if (isNull(v)) refuse(name, "is missing");
    if (v.typeId() != QMetaType::QString) refuse(name, "is not text");
    return v.toString();
}

std::optional<QString> optionalText(const SqlRow& row, const char* name) {
    const QVariant& v = column(row, name);
    if (isNull(v)) return std::nullopt;
    if (v.typeId() != QMetaType::QString) refuse(name, "is not text");
    return v.toString();
}

}  // namespace

DhikrItem DhikrItem::fromMap(const SqlRow& row) {
    DhikrItem item;
    item.id = requireInt(row, "id");
    item.categoryId = requireInt(row, "category_id");
    item.textAr = requireText(row, "text_ar");
    item.count = static_cast<int>(optionalInt(row, "count").value_or(1));
    item.source = optionalText(row, "source").value_or(QString());
    item.grade = optionalText(row, "grade").value_or(QString());
    item.reference = optionalText(row, "reference").value_or(QString());
    // Read only to refuse a row of the wrong shape; the item keeps none.
    for (const char* name : {"occasion_tags", "benefit", "source_type", "text_norm"}) optionalText(row, name);
    for (const char* name : {"is_bookmarked", "order_index"}) optionalInt(row, name);
    return item;
}

DhikrCategory DhikrCategory::fromMap(const SqlRow& row) {
    DhikrCategory c;
    c.id = requireInt(row, "id");
    c.nameAr = requireText(row, "name_ar");
    c.slug = requireText(row, "slug");
    c.icon = optionalText(row, "icon").value_or(QString());
    c.section = optionalText(row, "section").value_or(QStringLiteral("main"));
    c.itemCount = static_cast<int>(optionalInt(row, "item_count").value_or(0));
    optionalInt(row, "order_index");
    return c;
}
