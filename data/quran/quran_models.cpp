/*
 * Turns rows of the Quran text database into surah and verse values. Both conversions go through
 * the column readers, which compare the value's stored type first, so text in an integer column
 * throws instead of quietly becoming 0. The optional readers do that check; the required ones
 * build on them and refuse an absent value too.
 */
#include "data/quran/quran_models.h"

#include <QCoreApplication>
#include <QMetaType>

namespace quran_rows {

namespace {

[[noreturn]] void wrongType(const QString& column, const char* expected) {
    throw SqliteError(QStringLiteral("column \"%1\" does not hold %2").arg(column, QLatin1String(expected)));
}

}  // namespace

// A column missing from the row and a NULL both give nullopt; only a present value of another type
// throws.
std::optional<int> optionalInt(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType().id() != QMetaType::LongLong) wrongType(column, "an integer");
    return static_cast<int>(v.toLongLong());
}

int requiredInt(const SqlRow& row, const QString& column) {
    const std::optional<int> value = optionalInt(row, column);
    // Absence is reported with the same message as a wrong type.
    if (!value) wrongType(column, "an integer");
    return *value;
}

std::optional<QString> optionalText(const SqlRow& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType().id() != QMetaType::QString) wrongType(column, "text");
    return v.toString();
}

QString requiredText(const SqlRow& row, const QString& column) {
    const std::optional<QString> value = optionalText(row, column);
    if (!value) wrongType(column, "text");
    return *value;
}

}  // namespace quran_rows

using namespace quran_rows;

QString surahNameAsPrinted(int num, const QString& name) {
    // A name already ending in alef maksura passes unchanged, so applying this twice is harmless.
    if (num == 42 && name.endsWith(QChar(0x064A))) return name.left(name.size() - 1) + QChar(0x0649);
    return name;
}

// Any type other than "M" gets the second label.
QString SurahModel::revelationLabel() const {
    return isMakki() ? QCoreApplication::translate("SurahModel", "مكية")
                     : QCoreApplication::translate("SurahModel", "مدنية");
}

SurahModel SurahModel::fromMap(const SqlRow& row) {
    SurahModel s;
    s.num = requiredInt(row, QStringLiteral("num"));
    // Needs `num` read first, since the spelling depends on it.
    s.nameAr = surahNameAsPrinted(s.num, requiredText(row, QStringLiteral("name_ar")));
    s.nameEn = requiredText(row, QStringLiteral("name_en"));
    s.ayahCount = requiredInt(row, QStringLiteral("ayah_count"));
    // The default covers a missing or NULL type; a number here still throws.
    s.revelationType = optionalText(row, QStringLiteral("revelation_type")).value_or(QStringLiteral("M"));
    return s;
}

VerseModel VerseModel::fromMap(const SqlRow& row) {
    VerseModel v;
    v.surahNum = requiredInt(row, QStringLiteral("surah_num"));
    v.ayahNum = requiredInt(row, QStringLiteral("ayah_num"));
    v.textAr = requiredText(row, QStringLiteral("text_ar"));
    v.kfgqpcPage = optionalInt(row, QStringLiteral("kfgqpc_page"));
    // Read with every full row; only their type matters here.
    if (row.contains(QStringLiteral("line_start"))) optionalInt(row, QStringLiteral("line_start"));
    if (row.contains(QStringLiteral("line_end"))) optionalInt(row, QStringLiteral("line_end"));
    return v;
}
