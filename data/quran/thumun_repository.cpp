/*
 * Reads the list of thumns from a JSON asset and answers which thumn an ayah falls in and which
 * thumn comes first in a hizb, juz or naqza. init() loads the text, parse() checks its outer shape
 * and ThumunModel::fromJson reads one record at a time, with faults of content thrown as
 * ContentFormatError. The list is kept in file order, and the look-ups depend on that order. Until
 * init() has succeeded, they work on an empty list or return nothing.
 */
#include "data/quran/thumun_repository.h"

#include "core/content/content_loader.h"
#include "core/text/arabic_search_normalizer.h"
#include "platform/base/json_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

// Also serves as the fault handler given to JsonFields. A bad opening, for instance, reads: thumn
// key "openingAyah" is not an object.
[[noreturn]] void badKey(const QString& key, const char* expected) {
    throw ContentFormatError(QStringLiteral("thumn key \"%1\" is not %2").arg(key, QLatin1String(expected)));
}

// A thumn's record: a key of another type than the file promises is a
// fault of the content.
JsonFields fieldsOf(const QJsonObject& o) { return JsonFields(o, badKey); }

// Narrower than the repository's matching form: Quranic signs, tatweel,
// format characters and alef maksura stay.
QString normalizeSurahName(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        if ((c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670) continue;
        if (c == 0x0671 || c == 0x0623 || c == 0x0625 || c == 0x0622)
            c = 0x0627;
        else if (c == 0x0624)
            c = 0x0648;
        else if (c == 0x0626)
            c = 0x064A;
        else if (c == 0x0629)
            c = 0x0647;
        else if (c == 0x0621)
            continue;
        if (isEcmaScriptSpace(QChar(c))) continue;
        out.append(QChar(c));
    }
    return out.toLower();
}

// Knows just the few names in the table, compared whole after normalizing; another name gives
// nullopt, which leaves the thumn without a surah number and is no error.
std::optional<int> surahNumberFromName(const QString& name) {
    static const QHash<QString, int> aliases = [] {
        QHash<QString, int> table;
        const std::pair<const char16_t*, int> names[] = {
            {u"ءال عمران", 3}, {u"آل عمران", 3}, {u"سبأ", 34}, {u"النبأ", 78}, {u"اليل", 92}, {u"الليل", 92},
        };
        // The keys go through the same normalizing as the name looked up; stored as written, "سبأ"
        // would not be found, since the look-up turns its last letter into an alif.
        for (auto [n, s] : names) table.insert(normalizeSurahName(QString::fromUtf16(n)), s);
        return table;
    }();
    if (name.isEmpty()) return std::nullopt;
    const auto it = aliases.constFind(normalizeSurahName(name));
    if (it == aliases.cend()) return std::nullopt;
    return *it;
}

}  // namespace

std::optional<ThumunAyahRef> ThumunAyahRef::fromJson(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // An absent or null opening is allowed, but a value of another kind, such as 7, fails the
    // load.
    if (!value.isObject()) badKey("openingAyah", "an object");
    const JsonFields fields = fieldsOf(value.toObject());
    const std::optional<int> surah = fields.optionalInt(QStringLiteral("surah"));
    const std::optional<int> ayah = fields.optionalInt(QStringLiteral("ayah"));
    if (!surah || !ayah) return std::nullopt;
    return ThumunAyahRef{*surah, *ayah};
}

ThumunModel ThumunModel::fromJson(const QJsonObject& o) {
    const JsonFields fields = fieldsOf(o);
    ThumunModel t;
    t.id = fields.requiredInt(QStringLiteral("id"));
    t.name = fields.requiredText(QStringLiteral("name"));
    t.surah = fields.requiredText(QStringLiteral("surah"));
    t.surahNumber = fields.optionalInt(QStringLiteral("surahNumber"));
    // A number given in the list wins; the name is tried only when there is none.
    if (!t.surahNumber) t.surahNumber = surahNumberFromName(t.surah);
    t.page = fields.requiredInt(QStringLiteral("page"));
    t.hizb = fields.requiredInt(QStringLiteral("hizb"));
    t.quarter = fields.requiredInt(QStringLiteral("quarter"));
    t.juz = fields.requiredInt(QStringLiteral("juz"));
    // No list at hand numbers the naqza of this print: a list may leave it out.
    t.naqza = fields.optionalInt(QStringLiteral("naqza")).value_or(0);
    t.openingAyah = ThumunAyahRef::fromJson(o.value(QLatin1String("openingAyah")));
    return t;
}

ThumunRepository::ThumunRepository(AssetBundle* bundle, QString assetName)
    : m_bundle(bundle), m_assetName(std::move(assetName)) {}

// All or nothing: one bad record throws and no part of the list is returned.
QList<ThumunModel> ThumunRepository::parse(const QString& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ContentFormatError(QStringLiteral("the thumn list does not parse: %1").arg(error.errorString()));
    if (!doc.isObject() || !doc.object().value(QLatin1String("thumuns")).isArray())
        throw ContentFormatError(QStringLiteral("the thumn list has no \"thumuns\" array"));
    QList<ThumunModel> list;
    for (const QJsonValue& item : doc.object().value(QLatin1String("thumuns")).toArray()) {
        if (!item.isObject()) throw ContentFormatError(QStringLiteral("a thumn is not an object"));
        list.append(ThumunModel::fromJson(item.toObject()));
    }
    return list;
}

QCoro::Task<void> ThumunRepository::init() {
    if (m_thumuns) co_return;
    const QString json = co_await loadContentString(m_assetName, m_bundle);
    // Assigned only once parsing has succeeded, so a failed load leaves the repository unloaded
    // and a later init() tries again.
    m_thumuns = parse(json);
}

// Finds the last thumn that opens at or before the ayah. With openings at 3:1 and 3:15, asking for
// 3:14 stops at the second and returns the first. An ayah before the first opening gives nullopt.
std::optional<ThumunModel> ThumunRepository::getInfoForAyah(int surah, int ayah) const {
    if (!m_thumuns) return std::nullopt;
    std::optional<ThumunModel> last;
    for (const ThumunModel& t : *m_thumuns) {
        if (!t.openingAyah) continue;
        const ThumunAyahRef& at = *t.openingAyah;
        // Stopping here needs the openings to ascend by surah and ayah; an earlier one placed
        // further down the list would not be reached.
        if (at.surah > surah || (at.surah == surah && at.ayah > ayah)) break;
        last = t;
    }
    return last;
}

// Keeps the first thumn in file order for each value of the chosen field, then sorts by that
// value. Values of 0 or less count as unnumbered and are left out, which is how a list without
// naqza numbers yields an empty result.
QList<ThumunModel> ThumunRepository::firstPer(int ThumunModel::*key) const {
    QList<ThumunModel> kept;
    QSet<int> seen;
    for (const ThumunModel& t : allThumuns())
        if (t.*key > 0 && !seen.contains(t.*key)) {
            seen.insert(t.*key);
            kept.append(t);
        }
    std::stable_sort(kept.begin(), kept.end(),
                     [key](const ThumunModel& a, const ThumunModel& b) { return a.*key < b.*key; });
    return kept;
}

QList<ThumunModel> ThumunRepository::firstThumnPerHizb() const { return firstPer(&ThumunModel::hizb); }
QList<ThumunModel> ThumunRepository::firstThumnPerJuz() const { return firstPer(&ThumunModel::juz); }
QList<ThumunModel> ThumunRepository::firstThumnPerNaqza() const { return firstPer(&ThumunModel::naqza); }
