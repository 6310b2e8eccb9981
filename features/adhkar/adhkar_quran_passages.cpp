/*
 * Cuts a dhikr's text into prose and Quran pieces, then flattens those into runs that can be drawn
 * as mushaf ayahs. The known passages come from a JSON table that is read once, checked strictly
 * and shared through a process-wide holder; if reading or checking fails, an empty table takes its
 * place. adhkarPieces asks that table about each Quran run by entry key, run position and wording
 * hash, and a run without a match stays inside the prose around it. adhkarMushafRuns then adds the
 * line breaks and basmala lines and ties the ayah numbers to their words.
 */
#include "features/adhkar/adhkar_quran_passages.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "data/adhkar/adhkar_v2_model.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The Unicode option widens \s beyond ASCII, so a no-break space also counts as white space in
// these patterns.
QRegularExpression passagePattern(const QString& source) {
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

// Trims only the start of the first run and the end of the last one; punctuation at inner
// boundaries stays. Blank runs are dropped afterwards because the trimming itself can empty one.
// "اقرأ، " becomes "اقرأ".
QList<AdhkarTextRun> trimRuns(QList<AdhkarTextRun> runs) {
    static const QRegularExpression head = passagePattern(QStringLiteral("^[\\s،,.*؛]+"));
    static const QRegularExpression tail = passagePattern(QStringLiteral("[\\s،,.*؛]+\\z"));
    if (!runs.isEmpty()) {
        runs.first().text.remove(head);
        runs.last().text.remove(tail);
    }
    runs.removeIf([](const AdhkarTextRun& r) { return r.text.trimmed().isEmpty(); });
    return runs;
}

[[noreturn]] void badFormat(const QString& what) { throw AppError(QStringLiteral("bad passages table: ") + what); }

QJsonObject requireObject(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isObject()) badFormat(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
    return v.toObject();
}

qint64 requireInteger(const QJsonObject& o, const char* key, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble() || v.toDouble() != static_cast<double>(static_cast<qint64>(v.toDouble())))
        badFormat(QStringLiteral("%1: \"%2\" is not an integer").arg(where, QLatin1String(key)));
    return static_cast<qint64>(v.toDouble());
}

QString requireString(const QJsonObject& o, const char* key, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) badFormat(QStringLiteral("%1: \"%2\" is not text").arg(where, QLatin1String(key)));
    return v.toString();
}

}  // namespace

// Named outside the anonymous namespace: the loading coroutine's frame, a
// class of the program, holds a reference to it.
namespace adhkar_passages_loading {

// `cached` is the finished table, `pending` the read that callers share, and `loaded` repeats
// `cached` for observers. `pending` stays set after the read ends; only resetForTesting clears it.
struct Loader {
    std::shared_ptr<const AdhkarQuranPassages> cached;
    std::optional<QFuture<std::shared_ptr<const AdhkarQuranPassages>>> pending;
    Observable<std::shared_ptr<const AdhkarQuranPassages>> loaded;
};

Loader& loader() {
    static Loader l;
    return l;
}

}  // namespace adhkar_passages_loading

using adhkar_passages_loading::Loader;
using adhkar_passages_loading::loader;

namespace {

// Failures derived from std::exception end here as an empty table, so the callers sharing this
// read receive a value and need no error handling of their own.
QCoro::Task<std::shared_ptr<const AdhkarQuranPassages>> readTable() {
    try {
        const QString text = co_await loadContentString(QString::fromLatin1(AdhkarQuranPassages::kAssetName));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) badFormat(error.errorString());
        // A document that is not an object, such as "[1, 2]", is passed on as null, which fromJson
        // rejects with its own message.
        co_return std::make_shared<const AdhkarQuranPassages>(
            AdhkarQuranPassages::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue()));
    } catch (const std::exception& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        qDebug().noquote() << QStringLiteral("adhkar quran passages: none (%1)")
                                  .arg(app ? app->message() : QString::fromUtf8(e.what()));
        co_return std::make_shared<const AdhkarQuranPassages>();
    }
}

}  // namespace

QString AdhkarProsePiece::text() const {
    QString out;
    for (const AdhkarTextRun& r : runs) out += r.text;
    return out;
}

// Stops at the first violation, and the table is local until the return, so no caller sees a
// half-filled one. A record may name a passage that does not exist: that is accepted here and
// simply finds no match in passageFor.
AdhkarQuranPassages AdhkarQuranPassages::fromJson(const QJsonValue& json) {
    if (!json.isObject()) badFormat(QStringLiteral("not a JSON object"));
    const QJsonObject root = json.toObject();
    AdhkarQuranPassages table;
    const QJsonObject passages = requireObject(root, "passages");
    for (auto it = passages.begin(); it != passages.end(); ++it) {
        if (!it.value().isObject()) badFormat(QStringLiteral("passage %1 is not an object").arg(it.key()));
        const QJsonObject p = it.value().toObject();
        // These three must be integers for the table to be accepted, but their values are not
        // kept.
        for (const char* key : {"s", "a", "z"}) requireInteger(p, key, it.key());
        if (!p.value(QLatin1String("t")).isArray()) badFormat(QStringLiteral("%1: \"t\" is not a list").arg(it.key()));
        AdhkarQuranPassage passage{it.key(), {}};
        for (const QJsonValue& ayah : p.value(QLatin1String("t")).toArray()) {
            if (!ayah.isString()) badFormat(QStringLiteral("%1: an ayah is not text").arg(it.key()));
            passage.ayahs << ayah.toString();
        }
        table.passages.insert(it.key(), std::move(passage));
    }
    const QJsonObject entries = requireObject(root, "entries");
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.value().isArray()) badFormat(QStringLiteral("entry %1 is not a list").arg(it.key()));
        QList<Record> records;
        for (const QJsonValue& value : it.value().toArray()) {
            if (!value.isObject())
                badFormat(QStringLiteral("entry %1 holds a record that is not an object").arg(it.key()));
            const QJsonObject r = value.toObject();
            // A missing "b" compares unequal to true and so means no basmala; the other three
            // fields are mandatory.
            records << Record{r.value(QLatin1String("b")) == QJsonValue(true), requireString(r, "k", it.key()),
                              requireString(r, "p", it.key()), requireInteger(r, "i", it.key())};
        }
        table.entries.insert(it.key(), std::move(records));
    }
    // Optional: when absent, the text stays empty and adhkarPieces gives its passages no basmala
    // line.
    if (root.contains(QLatin1String("basmala"))) {
        if (!root.value(QLatin1String("basmala")).isString()) badFormat(QStringLiteral("\"basmala\" is not text"));
        table.basmala = root.value(QLatin1String("basmala")).toString();
    }
    // Checked for format only; nothing from it enters the table.
    if (root.contains(QLatin1String("fallbacks"))) {
        const QJsonObject fallbacks = requireObject(root, "fallbacks");
        for (auto it = fallbacks.begin(); it != fallbacks.end(); ++it)
            if (!it.value().isString()) badFormat(QStringLiteral("fallback %1 is not text").arg(it.key()));
    }
    return table;
}

QCoro::Task<std::shared_ptr<const AdhkarQuranPassages>> AdhkarQuranPassages::load() {
    Loader& l = loader();
    // Copies: a returned lvalue would be moved out of the holder.
    if (l.cached) {
        auto kept = l.cached;
        co_return kept;
    }
    // Nothing suspends between this test and the assignment, so a call arriving during the read
    // finds the future and joins it.
    if (!l.pending) l.pending = shareTask(readTable());
    // The local copy keeps the future alive across the await even if the holder's one is reset
    // meanwhile.
    QFuture<std::shared_ptr<const AdhkarQuranPassages>> pending = *l.pending;
    auto table = co_await pending;
    // Every waiter resumes here, but only the first stores and announces the table, so observers
    // hear of it once. `cached` is set first so that an observer calling cached() already gets it.
    if (!l.cached) {
        l.cached = table;
        l.loaded.set(table);
    }
    auto kept = l.cached;
    co_return kept;
}

std::shared_ptr<const AdhkarQuranPassages> AdhkarQuranPassages::cached() { return loader().cached; }

Observable<std::shared_ptr<const AdhkarQuranPassages>>& AdhkarQuranPassages::loaded() { return loader().loaded; }

// `pending` has to go along with `cached`; otherwise the next load would await the finished read
// and return the old table.
void AdhkarQuranPassages::resetForTesting() {
    loader().cached.reset();
    loader().pending.reset();
    loader().loaded.set(nullptr);
}

// `runIndex` counts all runs of the text, prose included: with a heading as run 0, the verse after
// it is looked up as run 1. The match holds a copy of the passage, independent of the table.
std::optional<AdhkarQuranPassages::Match>
AdhkarQuranPassages::passageFor(const std::optional<QString>& entryKey, qint64 runIndex, const QString& runText) const {
    if (!entryKey) return std::nullopt;
    const auto records = entries.constFind(*entryKey);
    if (records == entries.constEnd()) return std::nullopt;
    for (const Record& r : *records) {
        if (r.run != runIndex) continue;
        // Only the first record of the run counts; a changed wording has
        // another key and is drawn inline.
        const auto passage = passages.constFind(r.passage);
        if (r.key != adhkarRunKey(runText) || passage == passages.constEnd()) return std::nullopt;
        return Match{*passage, r.basmala};
    }
    return std::nullopt;
}

// `table` may be null; every Quran run then stays inline. Runs collect in `pending` until a
// matched passage or the end of the text flushes them as one prose piece.
QList<AdhkarPiece> adhkarPieces(const QString& text, const std::optional<QString>& entryKey,
                                const AdhkarQuranPassages* table, bool wholeQuran) {
    const QList<AdhkarTextRun> runs = adhkarQuranRuns(text, wholeQuran);
    QList<AdhkarPiece> pieces;
    QList<AdhkarTextRun> pending;
    const auto flush = [&] {
        QString joined;
        for (const AdhkarTextRun& r : pending) joined += r.text;
        // Text without letters, such as a comma between two passages, has an empty skeleton and
        // produces no piece.
        if (!adhkarQuranSkeleton(joined).isEmpty()) pieces << AdhkarProsePiece{trimRuns(pending)};
        pending.clear();
    };
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const AdhkarTextRun& run = runs[i];
        const auto match = run.isQuran && table ? table->passageFor(entryKey, i, run.text) : std::nullopt;
        if (!match) {
            pending << run;
            continue;
        }
        bool withBasmala = match->basmala;
        // When the record has no basmala of its own, one that ends the prose just before is moved
        // to the passage. This must precede the flush: in "اقرأ، بسم الله الرحمن الرحيم" the start
        // is 6, the cut leaves "اقرأ، ", and the flush trims that to "اقرأ".
        if (!withBasmala && !pending.isEmpty() && !pending.last().isQuran) {
            if (const auto start = adhkarTrailingBasmalaStart(pending.last().text)) {
                pending.last().text.truncate(*start);
                withBasmala = true;
            }
        }
        flush();
        QString source = run.text.trimmed();
        // Here the basmala opens the run itself, so it is cut from the wording and not shown
        // twice.
        if (match->basmala) {
            if (const auto end = adhkarBasmalaEnd(source)) source = source.mid(*end).trimmed();
        }
        pieces << AdhkarQuranPiece{match->passage, source,
                                   withBasmala && !table->basmala.isEmpty() ? std::optional<QString>(table->basmala)
                                                                            : std::nullopt};
    }
    flush();
    return pieces;
}

// The mark is removed before matching because the match offsets are applied to `out`. White space
// before a final number becomes one no-break space, so a line cannot wrap between them, and white
// space after it is dropped. Without a final number only the mark goes.
QString adhkarAyahForMushafFace(const QString& ayah) {
    static const QRegularExpression number = passagePattern(QStringLiteral("\\s+([٠-٩]+)\\s*\\z"));
    QString out = ayah;
    out.remove(QChar(0x06ED));
    const auto m = number.match(out);
    if (m.hasMatch()) out.replace(m.capturedStart(), m.capturedLength(), QChar(0x00A0) + m.captured(1));
    return out;
}

QList<AdhkarTextRun> adhkarMushafRuns(const QList<AdhkarPiece>& pieces) {
    QList<AdhkarTextRun> out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        if (const auto* prose = std::get_if<AdhkarProsePiece>(&pieces[i])) {
            for (qsizetype r = 0; r < prose->runs.size(); ++r) {
                AdhkarTextRun run = prose->runs[r];
                // Only the last run of a piece gets the line break, and the last piece gets none,
                // so the result has no trailing empty line.
                if (r + 1 == prose->runs.size() && !last) run.text += QLatin1Char('\n');
                out << run;
            }
            continue;
        }
        const auto& quran = std::get<AdhkarQuranPiece>(pieces[i]);
        if (quran.basmala) out << AdhkarTextRun{*quran.basmala + QLatin1Char('\n'), true};
        QStringList ayahs;
        for (const QString& a : quran.passage.ayahs) ayahs << adhkarAyahForMushafFace(a);
        // Ordinary spaces join the ayahs, so lines may still wrap between one ayah and the next.
        out << AdhkarTextRun{ayahs.join(QLatin1Char(' ')) + (last ? QString() : QStringLiteral("\n")), true};
    }
    return out;
}

// The space is added even when a part is missing: a reference alone comes out as " البخاري". Only
// a null source gives no citation.
std::optional<QString> adhkarCitationOf(const AdhkarV2EntrySource* source) {
    if (!source) return std::nullopt;
    return source->sourceCitationRaw.value_or(QString()) + QLatin1Char(' ') + source->referenceRaw.value_or(QString());
}
