/*
 * Turns loosely structured JSON into hadith and collection records. parseCollectionFile decodes
 * the text and hands the root to hadithsFromTree, whose Walk descends through objects and arrays,
 * passing chapter labels down and building a record from each object that looks like a hadith.
 * Fields are read in two steps: pick chooses the value among alternative key spellings, then
 * asString or asInt converts it or yields nothing, and the builders supply the defaults. Only text
 * that does not decode, or a root that is not an object, raises an error; odd fields do not.
 */
#include "data/hadith/hadith_json_adapter.h"

#include "core/content/content_loader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <limits>

namespace HadithJsonAdapter {

namespace {

QStringList keys(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names) list.append(QString::fromLatin1(n));
    return list;
}

// The order is the priority: pick takes the first key present, so "number" wins over "num" when
// both are there.
const QStringList& numberKeys() {
    static const QStringList k = keys({"number", "hadith_number", "num"});
    return k;
}

// A number's text as a reader expects it: whole values without a fraction.
QString numberText(double d) {
    // Below 1e15 a whole double converts to qint64 exactly, so 12.0 gives "12" and not an exponent
    // form. Other values get 17 significant digits, enough to read back the same double.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

QString textForm(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // QJsonValue reports integers as Double too, but its variant tells them apart. Taking them
        // as qint64 keeps digits a double would lose: 9007199254740993 would otherwise end in 2.
        if (v.toVariant().typeId() == QMetaType::LongLong) return QString::number(v.toInteger());
        return numberText(v.toDouble());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    // Null and undefined have no text.
    default:
        return {};
    }
}

bool isNone(const std::optional<QJsonValue>& v) { return !v || v->isNull() || v->isUndefined(); }

// Unlike the field lookups through pick, this ignores case, so "Chapters" opens a section as
// "chapters" does.
bool isSectionKey(const QString& key) {
    static const QSet<QString> section{QStringLiteral("chapters"), QStringLiteral("chapter"), QStringLiteral("abwab"),
                                       QStringLiteral("bab"),      QStringLiteral("books"),   QStringLiteral("book"),
                                       QStringLiteral("sections"), QStringLiteral("section"), QStringLiteral("topics"),
                                       QStringLiteral("topic")};
    return section.contains(key.toLower());
}

// One walk over one tree. out is both the result and the counter for fallback numbers, so a Walk
// must start with it empty.
struct Walk {
    qint64 collectionId;
    QList<HadithModel> out;

    // An array hands its elements the label it received unchanged. Scalars end the descent.
    void node(const QJsonValue& value, const std::optional<QString>& chapter) {
        if (value.isArray()) {
            for (const QJsonValue& element : value.toArray()) node(element, chapter);
        } else if (value.isObject()) {
            object(value.toObject(), chapter);
        }
    }

    // The object's own label goes only to children under a section key, and other children keep
    // the inherited one. With {"name": "A", "sections": [...], "notes": [...]} under label "B",
    // hadiths in "sections" get "A" and those in "notes" get "B". An object taken as a hadith is
    // still descended into, so hadiths nested in it are found as well.
    void object(const QJsonObject& o, const std::optional<QString>& chapter) {
        const std::optional<QString> own = chapterLabelFromMap(o);
        // A hadith takes the label it inherits, not its own.
        if (looksLikeHadithMap(o)) out.append(hadithFromJson(o, collectionId, out.size() + 1, chapter));
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QJsonValue child = it.value();
            if (!child.isObject() && !child.isArray()) continue;
            node(child, isSectionKey(it.key()) ? (own ? own : chapter) : chapter);
        }
    }
};

}  // namespace

// The key list decides which value wins, not the order of keys in the object.
std::optional<QJsonValue> pick(const QJsonObject& object, const QStringList& keys) {
    for (const QString& key : keys) {
        const auto it = object.constFind(key);
        if (it != object.constEnd()) return it.value();
    }
    return std::nullopt;
}

std::optional<QString> asString(const std::optional<QJsonValue>& value) {
    if (isNone(value)) return std::nullopt;
    const QString text = textForm(*value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A JSON number 12.9 becomes 12 and -2.7 becomes -2, but the text "12.9" gives nothing because
// text must be digits throughout. Booleans fail the same test through their text form.
std::optional<qint64> asInt(const std::optional<QJsonValue>& value) {
    if (isNone(value)) return std::nullopt;
    if (value->isDouble()) {
        if (value->toVariant().typeId() == QMetaType::LongLong) return value->toInteger();
        const double d = std::trunc(value->toDouble());
        // The limits sit just inside the qint64 range of about 9.22e18, since casting a double
        // outside that range is undefined.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return std::nullopt;
        return static_cast<qint64>(d);
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+\\z"));
    const QString text = textForm(*value).trimmed();
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Digits alone do not guarantee a fit: a 30-digit text matches the pattern and overflows here.
    if (!ok) return std::nullopt;
    return n;
}

HadithModel hadithFromJson(const QJsonObject& object, qint64 collectionId, qint64 fallbackNumber,
                           const std::optional<QString>& chapterLabel) {
    HadithModel h;
    h.collectionId = collectionId;
    h.number = asInt(pick(object, numberKeys())).value_or(fallbackNumber);
    // The number must be settled first, as the derived id uses it: collection 3 and number 7 give
    // 300007. Derived ids of different collections stay apart while numbers lie in 0 to 99999.
    h.id = asInt(pick(object, {QStringLiteral("id")})).value_or(collectionId * 100000 + h.number);
    h.titleAr = asString(pick(object, keys({"title_ar", "titleAr", "title"})));
    // An inherited label wins over the record's own chapter keys, which are read only when the
    // walk passed none.
    h.chapterAr = chapterLabel ? chapterLabel
                               : asString(pick(object, keys({"chapter_ar", "chapterAr", "chapter", "chapter_title",
                                                             "chapterTitle", "bab", "book", "section"})));
    h.textAr = asString(pick(object, keys({"text_ar", "textAr", "text", "arab", "hadithArabic", "hadees", "body"})))
                   .value_or(QString());
    h.narratorAr = asString(pick(object, keys({"narrator_ar", "narratorAr", "narrator", "rawi"})));
    h.gradeAr = asString(pick(object, keys({"grade_ar", "gradeAr", "grade"})));
    h.reference = asString(pick(object, keys({"reference", "ref", "source", "hadithReference"})));
    return h;
}

// Absent or unreadable fields fall back to 0 or empty text. The slug's default is built from the
// id, so the id is read before it.
HadithCollection collectionFromJson(const QJsonObject& object) {
    HadithCollection c;
    c.id = asInt(pick(object, keys({"id", "collection_id"}))).value_or(0);
    c.nameAr = asString(pick(object, keys({"name_ar", "nameAr", "title_ar"}))).value_or(QString());
    c.hadithCount = asInt(pick(object, keys({"hadith_count", "hadithCount"}))).value_or(0);
    c.slug = asString(pick(object, keys({"slug", "key"}))).value_or(HadithCollection::defaultSlug(c.id));
    return c;
}

// Unlike pick, this passes over null and blank values and tries the next key: {"chapter": "",
// "title": "Prayer"} gives "Prayer".
std::optional<QString> chapterLabelFromMap(const QJsonObject& object) {
    static const QStringList labelKeys =
        keys({"chapter_ar", "chapterAr", "chapter", "chapter_title", "chapterTitle", "bab", "book", "book_title",
              "bookTitle", "section", "section_title", "sectionTitle", "title", "name", "name_ar", "title_ar"});
    for (const QString& key : labelKeys) {
        const auto it = object.constFind(key);
        if (it == object.constEnd() || it.value().isNull()) continue;
        const QString text = textForm(it.value()).trimmed();
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

bool looksLikeHadithMap(const QJsonObject& object) {
    // Keys are lowered before the lookup, so the entries here must be in lower case to match. Only
    // the presence of a key counts, not its value.
    static const QSet<QString> textKeys{
        QStringLiteral("text_ar"),      QStringLiteral("textar"), QStringLiteral("text"), QStringLiteral("arab"),
        QStringLiteral("haditharabic"), QStringLiteral("hadees"), QStringLiteral("body")};
    static const QSet<QString> numKeys{QStringLiteral("number"), QStringLiteral("hadith_number"), QStringLiteral("num"),
                                       QStringLiteral("id")};
    bool text = false, number = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key().toLower();
        text = text || textKeys.contains(key);
        number = number || numKeys.contains(key);
    }
    return text && number;
}

QList<HadithModel> hadithsFromTree(const QJsonValue& root, qint64 collectionId) {
    Walk walk{collectionId, {}};
    walk.node(root, std::nullopt);
    // The sort is stable, so hadiths with equal numbers stay in walk order.
    sortByNumber(walk.out);
    // A member of a local is not moved on return by itself; without std::move the list would be
    // copied.
    return std::move(walk.out);
}

QList<HadithModel> parseCollectionFile(const QString& json, qint64 collectionId, const QString& what) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw ContentFormatError(QStringLiteral("%1 is not valid JSON: %2").arg(what, error.errorString()));
    // An array at the root is refused here, although the walk itself could handle one.
    if (!doc.isObject()) throw ContentFormatError(QStringLiteral("%1: the root is not an object").arg(what));
    return hadithsFromTree(doc.object(), collectionId);
}

}  // namespace HadithJsonAdapter
