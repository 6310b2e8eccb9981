/*
 * Loads the study JSON assets on first use and answers lookups from what it then holds. Extras and
 * quiz go through load and readOnce as plain JSON, while tanzilat and readings have loaders that
 * build an index. In each case concurrent callers wait on one shared future, and the result is
 * then kept in a member. A failed load is reported and becomes an empty value, so it is not tried
 * again. A wrongly typed element inside extras or quiz is met only after loading, and its
 * exception reaches the caller.
 */
#include "data/study_json/study_content_repository.h"
#include "platform/base/copy_of.h"

#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "data/study_json/json_fields.h"
#include "platform/base/error_text.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QJsonArray>

using namespace study_json;

namespace {

// The path is taken by value because the coroutine outlives the caller's argument. The bundle and
// the counter are plain pointers and have to stay alive until the load ends.
QCoro::Task<std::shared_ptr<const TanzilIndex>> loadTanzilat(QString path, AssetBundle* bundle, int* reads) {
    // Counts attempts, so a read that fails is included.
    ++*reads;
    try {
        // Parsing happens inside the try as well, so a malformed file ends in the same empty index
        // as a missing one.
        auto index = co_await JsonAsset::load<std::shared_ptr<const TanzilIndex>>(
            path, [](const QJsonValue& v) { return std::make_shared<const TanzilIndex>(TanzilIndex::parse(v)); },
            bundle);
        co_return index;
    } catch (...) {
        reportUnreadable(path, std::current_exception());
    }
    // An empty index instead of a null pointer lets callers use the result without a check.
    co_return std::make_shared<const TanzilIndex>(TanzilIndex::parse(QJsonValue(QJsonValue::Null)));
}

// Built outside the coroutine: GCC 12 mishandles lambda captures that move
// from a coroutine's own variables.
auto readingsJob(QString path, QByteArray bytes) {
    return [path = std::move(path), bytes = std::move(bytes)] {
        QByteArray text = JsonAsset::inflateChecked(path, bytes);
        // A file that is not an object holds no readings at all.
        if (!text.trimmed().startsWith('{'))
            throw ContentFormatError(QStringLiteral("%1 does not hold an object").arg(path));
        return std::make_shared<const WordReadingsIndex>(WordReadingsIndex::fromJson(std::move(text)));
    };
}

// The readings file is read into an index of where its entries lie, which
// decodes them at lookup: building all of it at the first look at a word
// took most of the time of that look. A file that is not there, or does not
// read, is as unusable as none: `unavailable` learns of it.
QCoro::Task<std::shared_ptr<const WordReadingsIndex>> loadReadings(QString path, AssetBundle* bundle, int* reads,
                                                                   QSet<QString>* unavailable) {
    ++*reads;
    try {
        QByteArray bytes = co_await loadContentBytes(path, bundle);
        // Without a worker thread the job is built and run on the spot; both ways share
        // readingsJob, and with it the same checks.
        if (!JsonAsset::offThread()) co_return readingsJob(path, std::move(bytes))();
        auto index =
            co_await runOnNamedWorker(QString::fromLatin1(JsonAsset::kWorkerName), readingsJob(path, std::move(bytes)));
        co_return index;
    } catch (...) {
        unavailable->insert(path);
        reportUnreadable(path, std::current_exception());
    }
    co_return std::make_shared<const WordReadingsIndex>();
}

// Element 0, the surah, is left to the callers, which test it before they ask for the range. The
// notes stay empty here; benefitsIn fills them.
AyahRangeNote rangeOf(const QJsonArray& element, const char* what) {
    AyahRangeNote note;
    note.fromAyah = int(intOf(at(element, 1, what), what));
    note.toAyah = int(intOf(at(element, 2, what), what));
    return note;
}

// The lookups in the decoded extras and quiz files.
std::optional<QString> aimsIn(const QJsonObject& data, int surah) {
    const QJsonValue aims = data.value(QLatin1String("aims"));
    if (aims.isUndefined() || aims.isNull()) return std::nullopt;
    // The surahs are keyed by their decimal text, so surah 2 is looked up as "2". A missing key
    // means no aims, while a value that is not text throws.
    const QJsonValue text = objectOf(aims, "aims").value(QString::number(surah));
    if (text.isUndefined()) return std::nullopt;
    return textOf(text, "surah aims");
}

// Both ends of the range are inclusive, and the first match in file order wins even when a later
// topic covers the ayah too. Topics after the match are not looked at.
std::optional<AyahRangeNote> passageIn(const QJsonObject& data, int surah, int ayah) {
    for (const QJsonValue& t : optionalArray(data.value(QLatin1String("topics")), "topics")) {
        const QJsonArray topic = arrayOf(t, "topic");
        if (intOf(at(topic, 0, "topic"), "topic surah") != surah) continue;
        AyahRangeNote note = rangeOf(topic, "topic");
        if (note.fromAyah <= ayah && ayah <= note.toAyah) return note;
    }
    return std::nullopt;
}

// Unlike passageIn this gathers all the covering groups, in file order. The texts are read only
// once a group is known to cover the ayah.
QList<AyahRangeNote> benefitsIn(const QJsonObject& data, int surah, int ayah) {
    QList<AyahRangeNote> out;
    for (const QJsonValue& b : optionalArray(data.value(QLatin1String("benefits")), "benefits")) {
        const QJsonArray group = arrayOf(b, "benefit group");
        if (intOf(at(group, 0, "benefit group"), "benefit surah") != surah) continue;
        AyahRangeNote note = rangeOf(group, "benefit group");
        if (ayah < note.fromAyah || ayah > note.toAyah) continue;
        for (const QJsonValue& text : arrayOf(at(group, 3, "benefit group"), "benefit texts"))
            note.notes.append(textOf(text, "benefit"));
        out.append(note);
    }
    return out;
}

QList<QuizQuestion> questionsIn(const QJsonValue& value) {
    QList<QuizQuestion> list;
    // A failed load arrives as null and takes the same path as a file without "q": no questions.
    const QJsonValue questions = value.isObject() ? value.toObject().value(QLatin1String("q")) : QJsonValue();
    for (const QJsonValue& q : optionalArray(questions, "quiz questions")) {
        const QJsonArray a = arrayOf(q, "quiz question");
        QuizQuestion question;
        question.surah = int(intOf(at(a, 0, "quiz question"), "quiz surah"));
        question.stage = int(intOf(at(a, 1, "quiz question"), "quiz stage"));
        question.ayah = int(intOf(at(a, 2, "quiz question"), "quiz ayah"));
        question.word = int(intOf(at(a, 3, "quiz question"), "quiz word"));
        question.wordCount = int(intOf(at(a, 4, "quiz question"), "quiz word count"));
        question.phrase = textOf(at(a, 5, "quiz question"), "quiz phrase");
        question.answer = textOf(at(a, 6, "quiz question"), "quiz answer");
        // Elements 7 and 8 are the two wrong meanings, so a question needs nine elements in all.
        question.wrong = {textOf(at(a, 7, "quiz question"), "quiz wrong meaning"),
                          textOf(at(a, 8, "quiz question"), "quiz wrong meaning")};
        list.append(question);
    }
    return list;
}

}  // namespace

QString TanzilGroup::title() const {
    // The stored count decides, not the number of places listed: 3 gives the counted title, 0 and
    // 1 give the other.
    if (count >= 2) return QStringLiteral("تنزيلة ") + formatNumerals(QString::number(count));
    return QStringLiteral("غريبة");
}

TanzilIndex TanzilIndex::parse(const QJsonValue& json) {
    TanzilIndex index;
    if (json.isNull() || json.isUndefined()) return index;
    const QJsonObject root = objectOf(json, "tanzilat file");
    for (const QJsonValue& g : optionalArray(root.value(QLatin1String("groups")), "groups")) {
        const QJsonObject object = objectOf(g, "tanzilat group");
        auto group = std::make_shared<TanzilGroup>();
        group->id = intOf(object.value(QLatin1String("id")), "group id");
        group->count = intOf(object.value(QLatin1String("n")), "group count");
        const QJsonValue lines = object.value(QLatin1String("b"));
        // Stays unset when the key is absent or null, so that callers can tell no lines from empty
        // ones.
        if (!lines.isUndefined() && !lines.isNull()) group->lines = textOf(lines, "group lines");
        for (const QJsonValue& p : optionalArray(object.value(QLatin1String("p")), "group places")) {
            const QJsonArray a = arrayOf(p, "tanzilat place");
            TanzilPlace place;
            place.surah = int(intOf(at(a, 1, "tanzilat place"), "place surah"));
            place.fromAyah = int(intOf(at(a, 2, "tanzilat place"), "place first ayah"));
            place.fromWord = int(intOf(at(a, 3, "tanzilat place"), "place first word"));
            place.toAyah = int(intOf(at(a, 4, "tanzilat place"), "place last ayah"));
            place.toWord = int(intOf(at(a, 5, "tanzilat place"), "place last word"));
            const QJsonArray marks = arrayOf(at(a, 6, "tanzilat place"), "place marks");
            // The marks are a flat list of pairs, and an unpaired last number is skipped: 3, 2, 4,
            // 1, 5 gives (3, 2) and (4, 1).
            for (qsizetype i = 0; i + 1 < marks.size(); i += 2)
                place.marks.append({int(intOf(marks[i], "mark ayah")), int(intOf(marks[i + 1], "mark word"))});
            group->places.append(place);
        }
        index.m_groups.append(group);
    }
    // Runs over the finished groups, so file order carries into each ayah's list. A place from
    // ayah 3 to 5 is entered under 3, 4 and 5, and a group with two places covering one ayah is
    // entered there twice. The hits share the group and copy the place.
    for (const auto& group : std::as_const(index.m_groups))
        for (const TanzilPlace& place : group->places)
            for (int ayah = place.fromAyah; ayah <= place.toAyah; ++ayah)
                index.m_byAyah[{place.surah, ayah}].append(TanzilHit{group, place});
    return index;
}

// An ayah without an entry gives an empty list.
QList<TanzilHit> TanzilIndex::ofAyah(int surah, int ayah) const { return m_byAyah.value({surah, ayah}); }

StudyContentRepository::StudyContentRepository(AssetBundle* bundle) : m_bundle(bundle) {}

StudyContentRepository& StudyContentRepository::instance() {
    Registry& registry = Registry::instance();
    // Registers a default repository only when there is none, so one put in place earlier is kept.
    if (!registry.isRegistered<StudyContentRepository>())
        registry.lazyPut<StudyContentRepository>([] { return std::make_shared<StudyContentRepository>(); });
    return registry.find<StudyContentRepository>();
}

// The path is copied into the coroutine because load passes a reference that may be gone before
// the read ends. Errors are turned into null here, so those who wait on the shared future get a
// value and not an exception.
QCoro::Task<QJsonValue> StudyContentRepository::readOnce(QString path) {
    ++m_reads;
    try {
        QCoro::Task<QJsonValue> loading = JsonAsset::load<QJsonValue>(
            path, [](const QJsonValue& v) { return v; }, m_bundle);
        co_return co_await std::move(loading);
    } catch (...) {
        // A file that is there but does not decode is as unusable as none.
        m_unavailable.insert(path);
        reportUnreadable(path, std::current_exception());
    }
    co_return QJsonValue(QJsonValue::Null);
}

QFuture<QJsonValue> StudyContentRepository::load(const QString& path) {
    // The entry stays for the life of the repository, finished or not: later callers get the same
    // future, and a failed path keeps answering null even if the file appears afterwards.
    auto it = m_loads.constFind(path);
    if (it != m_loads.constEnd()) return *it;
    QFuture<QJsonValue> future = shareTask(readOnce(path));
    m_loads.insert(path, future);
    return future;
}

QCoro::Task<QJsonObject> StudyContentRepository::extrasData() {
    if (m_extras) co_return copyOf(*m_extras);
    const QJsonValue value = co_await load(QString::fromLatin1(kExtrasAsset));
    // Tested again after the wait, since another caller waiting on the same load may have filled
    // it already. Anything but an object becomes an empty one, which the lookups answer with
    // nothing.
    if (!m_extras) m_extras = value.isObject() ? value.toObject() : QJsonObject();
    co_return copyOf(*m_extras);
}

QCoro::Task<std::optional<QString>> StudyContentRepository::surahAims(int surah) {
    // The lookup runs on each call over the held object, so a damaged entry fails only the calls
    // that reach it.
    const QJsonObject data = co_await extrasData();
    co_return aimsIn(data, surah);
}

QCoro::Task<std::optional<AyahRangeNote>> StudyContentRepository::passage(int surah, int ayah) {
    const QJsonObject data = co_await extrasData();
    co_return passageIn(data, surah, ayah);
}

QCoro::Task<QList<AyahRangeNote>> StudyContentRepository::benefits(int surah, int ayah) {
    const QJsonObject data = co_await extrasData();
    co_return benefitsIn(data, surah, ayah);
}

QCoro::Task<std::shared_ptr<const TanzilIndex>> StudyContentRepository::tanzilat() {
    if (m_tanzilat) co_return copyOf(m_tanzilat);
    // The future is stored before anything is awaited, so a second call made during the load finds
    // it and starts no read of its own.
    if (!m_tanzilatLoad)
        m_tanzilatLoad = shareTask(loadTanzilat(QString::fromLatin1(kTanzilatAsset), m_bundle, &m_reads));
    // Awaits its own copy of the future, not the one inside the member.
    QFuture<std::shared_ptr<const TanzilIndex>> pending = *m_tanzilatLoad;
    auto index = co_await pending;
    m_tanzilat = index;
    co_return index;
}

QCoro::Task<QList<QuizQuestion>> StudyContentRepository::quiz() {
    if (m_quiz) co_return copyOf(*m_quiz);
    const QJsonValue value = co_await load(QString::fromLatin1(kQuizAsset));
    // Throws on a malformed question before m_quiz is set, so the next call converts again and
    // throws again, though the file itself is not read a second time.
    QList<QuizQuestion> list = questionsIn(value);
    m_quiz = list;
    co_return list;
}

QCoro::Task<std::shared_ptr<const WordReadingsIndex>> StudyContentRepository::readings() {
    if (m_readings) co_return copyOf(m_readings);
    if (!m_readingsLoad)
        m_readingsLoad =
            shareTask(loadReadings(QString::fromLatin1(kWordReadingsAsset), m_bundle, &m_reads, &m_unavailable));
    QFuture<std::shared_ptr<const WordReadingsIndex>> pending = *m_readingsLoad;
    auto index = co_await pending;
    m_readings = index;
    co_return index;
}
