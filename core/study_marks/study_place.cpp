/*
 * Builds places for the study tools, turns them into JSON text and back, and words their titles,
 * excerpts and ages for display. The StudyPlaces functions pass through placeNow(), which stamps
 * the current time and leaves the note empty. toJsonText() and fromJson() must agree on the short
 * member names, since stored places are read back through them. Time comes from Clock, so a test
 * can fix both the stamp and the age text.
 */
#include "core/study_marks/study_place.h"

#include "platform/base/json_fields.h"
#include "platform/base/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// The JSON text of one value (QJsonDocument writes only arrays and objects).
QString valueText(const QJsonValue& value) {
    // The number 5 becomes [5], and dropping the first and last byte leaves 5. Cutting bytes works
    // because both brackets are one byte in UTF-8.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Expects `out` to begin with its opening brace, so a length over 1 means that a member precedes
// and a comma is due. The name goes in unescaped and must be plain Latin text.
void member(QString& out, const char* name, const QJsonValue& value) {
    if (out.size() > 1) out += QLatin1Char(',');
    out += QLatin1Char('"') + QLatin1String(name) + QStringLiteral("\":") + valueText(value);
}

QDateTime stamp() {
    // Stored as whole milliseconds, so the place in memory equals the one
    // read back.
    return QDateTime::fromMSecsSinceEpoch(Clock::get().nowMs());
}

// A place visited now, with no note yet.
StudyPlace placeNow(QString tool, QString key, QString title, QString subtitle, QJsonObject args) {
    // The values are matched to the fields by position. Tool, key and title are all strings, so
    // swapping them would still compile.
    return StudyPlace{std::move(tool), std::move(key), std::move(title), std::move(subtitle),
                      std::move(args), stamp(),        std::nullopt};
}

QString ayahLine(const QString& surahName, int ayah) {
    return surahName + QStringLiteral(" · الآية ") + QString::number(ayah);
}

// Gives 2:255 for surah 2, ayah 255.
QString ayahKey(int surah, int ayah) { return QString::number(surah) + QLatin1Char(':') + QString::number(ayah); }

// Picks the Arabic counted form. One and two are words without a number; above that, the last two
// digits choose: 3 to 10 take the plural, the others the singular. So 5 and 103 take the plural,
// 11 and 100 the singular.
QString countWords(qint64 n, const char* one, const char* two, const char* plural, const char* singular) {
    if (n == 1) return QString::fromUtf8(one);
    if (n == 2) return QString::fromUtf8(two);
    const qint64 rest = n % 100;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(rest >= 3 && rest <= 10 ? plural : singular);
}

}  // namespace

// Goes through the text so that both forms hold the same members. A QJsonObject sorts its names,
// so the fixed order exists only in toJsonText().
QJsonObject StudyPlace::toJson() const { return QJsonDocument::fromJson(toJsonText().toUtf8()).object(); }

QString StudyPlace::toJsonText() const {
    QString out = QStringLiteral("{");
    member(out, "t", tool);
    member(out, "k", key);
    member(out, "ti", title);
    // An absent subtitle is left out, but an empty one is written. The arguments and the note are
    // also left out when empty.
    if (subtitle) member(out, "s", *subtitle);
    if (!args.isEmpty()) member(out, "a", args);
    member(out, "at", QJsonValue(at.toMSecsSinceEpoch()));
    if (note && !note->isEmpty()) member(out, "n", *note);
    out += QLatin1Char('}');
    return out;
}

// The tool, key, title and a whole-number time are required; without one of them there is no
// place. The arguments, subtitle and note are optional, and one of the wrong type is ignored
// without refusing the rest.
std::optional<StudyPlace> StudyPlace::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue t = o.value(QLatin1String("t")), k = o.value(QLatin1String("k")),
                     ti = o.value(QLatin1String("ti"));
    const std::optional<qint64> at = exactJsonInteger(o.value(QLatin1String("at")));
    if (!t.isString() || !k.isString() || !ti.isString() || !at) return std::nullopt;
    StudyPlace place;
    place.tool = t.toString();
    place.key = k.toString();
    place.title = ti.toString();
    place.at = QDateTime::fromMSecsSinceEpoch(*at);
    const QJsonValue a = o.value(QLatin1String("a"));
    if (a.isObject()) place.args = a.toObject();
    const QJsonValue s = o.value(QLatin1String("s"));
    if (s.isString()) place.subtitle = s.toString();
    const QJsonValue n = o.value(QLatin1String("n"));
    if (n.isString()) place.note = n.toString();
    return place;
}

StudyPlace StudyPlace::copyWith(std::optional<QString> newNote, bool clearNote) const {
    StudyPlace copy = *this;
    // clearNote wins over a text passed along with it. The time and the other fields are kept, so
    // editing a note does not count as a visit.
    copy.note = clearNote ? std::nullopt : std::move(newNote);
    return copy;
}

std::optional<qint64> studyIntArg(const StudyPlace& place, const QString& name) {
    return exactJsonInteger(place.args.value(name));
}

std::optional<QString> studyTextArg(const StudyPlace& place, const QString& name) {
    // A missing name gives an undefined value, which is not a string and so ends as nothing.
    const QJsonValue v = place.args.value(name);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

QString studyExcerpt(const QString& text) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression marks(QStringLiteral("[\\[\\]{}#*_]"));
    // With this option \s also matches Unicode spaces such as the no-break space.
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString s = text;
    s.remove(tags);
    s.remove(marks);
    // Runs last because the removals can leave gaps: "a * b" becomes "a  b" and then "a b".
    s = s.replace(spaces, QStringLiteral(" ")).trimmed();
    constexpr int kMax = 90;
    // Lengths are in UTF-16 code units. A text of up to 90 is returned whole, without an ellipsis.
    if (s.size() <= kMax) return s;
    QString cut = s.left(kMax);
    // Never leave half of a character made of two code units.
    if (cut.back().isHighSurrogate()) cut.chop(1);
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    // Ends on a whole word unless that would lose too much. With the last space at 80 the text is
    // cut to 80 units; with it at 40 the word is broken and the full cut stays.
    if (space > 54) cut = cut.left(space);
    return cut + QChar(0x2026);
}

namespace StudyPlaces {

StudyPlace tafsir(const QString& bookId, const QString& bookTitleAr, int surah, const QString& surahName, int ayah,
                  const QString& ayahId) {
    // The book is part of the key, so the same ayah in two books makes two places.
    return placeNow(QStringLiteral("tafsir"), bookId + QLatin1Char(':') + ayahKey(surah, ayah), bookTitleAr,
                    ayahLine(surahName, ayah),
                    QJsonObject{{QStringLiteral("book"), bookId},
                                {QStringLiteral("surah"), surah},
                                {QStringLiteral("ayah"), ayah},
                                {QStringLiteral("ayahId"), ayahId}});
}

StudyPlace browse(BrowseFeature feature, int surah, const QString& surahName, int ayah) {
    // The same ayah has the same key in each feature; the tool name keeps the places apart.
    return placeNow(browseFeatureName(feature), ayahKey(surah, ayah), ayahLine(surahName, ayah),
                    browseFeatureTitle(feature),
                    QJsonObject{{QStringLiteral("surah"), surah}, {QStringLiteral("ayah"), ayah}});
}

StudyPlace root(const QString& root) {
    return placeNow(QStringLiteral("roots"), root, QStringLiteral("جذر «") + root + QStringLiteral("»"),
                    QStringLiteral("جذور القرآن"), QJsonObject{{QStringLiteral("root"), root}});
}

StudyPlace name(int id, const QString& name) {
    return placeNow(QStringLiteral("names"), QString::number(id), name, QStringLiteral("أعلام القرآن"),
                    QJsonObject{{QStringLiteral("id"), id}});
}

StudyPlace nahw(int id, const QString& title) {
    // The number may equal one used under names, as ids begin with the tool: nahw|3.
    return placeNow(QStringLiteral("nahw"), QString::number(id), title, QStringLiteral("قواعد النحو"),
                    QJsonObject{{QStringLiteral("id"), id}});
}

StudyPlace qaSet(int setId, const QString& setTitle, int count) {
    // Sets and single questions share the tool qa. The prefixes keep set 5 (set:5) apart from
    // question 5 (q:5).
    return placeNow(QStringLiteral("qa"), QStringLiteral("set:") + QString::number(setId), setTitle,
                    QStringLiteral("القرآن سؤال وجواب"),
                    QJsonObject{{QStringLiteral("set"), setId},
                                {QStringLiteral("title"), setTitle},
                                {QStringLiteral("count"), count}});
}

StudyPlace qaItem(int setId, const QString& setTitle, int count, int itemId, const QString& question) {
    // The question's text is shortened for the title. The arguments repeat those of the set and
    // add the item, while the key uses the item number alone.
    return placeNow(QStringLiteral("qa"), QStringLiteral("q:") + QString::number(itemId), studyExcerpt(question),
                    QStringLiteral("سؤال وجواب · ") + setTitle,
                    QJsonObject{{QStringLiteral("set"), setId},
                                {QStringLiteral("title"), setTitle},
                                {QStringLiteral("count"), count},
                                {QStringLiteral("item"), itemId}});
}

}  // namespace StudyPlaces

QString studyAgoArabic(const QDateTime& time) {
    const QDateTime now = Clock::get().now();
    const qint64 seconds = (now.toMSecsSinceEpoch() - time.toMSecsSinceEpoch()) / 1000;
    // A time in the future gives a negative number and also reads as now.
    if (seconds < 60) return QStringLiteral("الآن");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QStringLiteral("منذ ") + countWords(minutes, "دقيقة", "دقيقتين", "دقائق", "دقيقة");
    const qint64 hours = minutes / 60;
    // Below 24 hours the elapsed time decides, so 23 hours ago stays in hours even when midnight
    // lies between.
    if (hours < 24) return QStringLiteral("منذ ") + countWords(hours, "ساعة", "ساعتين", "ساعات", "ساعة");
    // Calendar days between the local dates, so a daylight-saving day
    // still counts as one.
    const qint64 days = time.toLocalTime().date().daysTo(now.toLocalTime().date());
    // Zero can occur too: on a local day of 25 hours, 24 hours may pass within one date.
    if (days <= 1) return QStringLiteral("أمس");
    if (days == 2) return QStringLiteral("منذ يومين");
    if (days <= 6) return QStringLiteral("منذ ") + QString::number(days) + QStringLiteral(" أيام");
    // Whole weeks, rounded down: 7 to 29 days give 1 to 4, so 20 days read as two weeks.
    if (days <= 29) return QStringLiteral("منذ ") + countWords(days / 7, "أسبوع", "أسبوعين", "أسابيع", "أسبوعًا");
    // A month counts as 30 days, so 364 days give 12 months and the year wording starts at 365.
    if (days <= 364) return QStringLiteral("منذ ") + countWords(days / 30, "شهر", "شهرين", "أشهر", "شهرًا");
    return QStringLiteral("منذ أكثر من سنة");
}
