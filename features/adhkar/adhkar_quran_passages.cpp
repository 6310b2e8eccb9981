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

bool inRange(char16_t u, char16_t from, char16_t to) { return u >= from && u <= to; }

// Marks and tatweel that neither folding keeps.
bool isMark(char16_t u) {
    return inRange(u, 0x0610, 0x061A) || inRange(u, 0x064B, 0x065F) || u == 0x0670 || u == 0x0640;
}

// The skeleton letter of one character, or none.
std::optional<QChar> skeletonOf(QChar c) {
    const char16_t u = c.unicode();
    if (isMark(u) || inRange(u, 0x06D6, 0x06ED)) return std::nullopt;
    switch (u) {
    case 0x0621:
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0627:
    case 0x0671:
        return std::nullopt;
    case 0x0624:
        return QChar(0x0648);
    case 0x0626:
    case 0x0649:
    case 0x06CC:
    case 0x06D2:
        return QChar(0x064A);
    case 0x0629:
        return QChar(0x0647);
    case 0x06A9:
        return QChar(0x0643);
    default:
        break;
    }
    if (!inRange(u, 0x0628, 0x064A)) return std::nullopt;
    return c;
}

struct Bare {
    QString text;
    QList<qsizetype> source;  // input position of every bare position, then the input's length
};

// The form labels and citations are matched in: marks dropped, alef forms
// made plain alef.
Bare bare(const QString& text) {
    Bare out;
    out.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isMark(u) || inRange(u, 0x06D6, 0x06DC) || inRange(u, 0x06DF, 0x06ED)) continue;
        out.text += (u == 0x0622 || u == 0x0623 || u == 0x0625 || u == 0x0671) ? QChar(0x0627) : text[i];
        out.source << i;
    }
    out.source << text.size();
    return out;
}

const QString& basmalaSkeleton() {
    static const QString skeleton = adhkarQuranSkeleton(QStringLiteral("بسم الله الرحمن الرحيم"));
    return skeleton;
}

bool isSeparator(QChar c) {
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case 0x00A0:
    case u'*':
    case u',':
    case u'.':
    case u':':
    case 0x060C:
    case 0x061B:
        return true;
    default:
        return false;
    }
}

QRegularExpression pattern(const QString& source) {
    return QRegularExpression(source, QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& quranLabel() {
    static const QRegularExpression re = pattern(QStringLiteral(
        "\\A\\s*(?:اية الكرسي|(?:قراءة\\s+)?سورة\\s+[ء-ي]+(?:\\s+[ء-ي]+)?|(?:اخر|خواتيم)\\s+[ء-ي ]{0,24}?سورة\\s+"
        "البقرة)\\s*:\\s*"));
    return re;
}

const QRegularExpression& istiadha() {
    static const QRegularExpression re =
        pattern(QStringLiteral("\\G\\s*اعوذ\\s+بالله\\s+من\\s+الشيطان\\s+الرجيم\\s*[،,.:]?\\s*"));
    return re;
}

const QRegularExpression& ayahNumber() {
    static const QRegularExpression re = pattern(QStringLiteral(
        "[\\x{0621}-\\x{064A}\\x{064B}-\\x{065F}\\x{0670}\\x{06D6}-\\x{06ED}]\\s*(?:\\(\\s*[0-9]{1,3}\\s*\\)|"
        "[\\x{0660}-\\x{0669}]{1,3}(?=\\s|\\z)|\\x{06DD})"));
    return re;
}

const QRegularExpression& quranCitation() {
    static const QRegularExpression re =
        pattern(QStringLiteral("القران الكريم|سورة\\s+[ء-ي]+(?:\\s+[ء-ي]+)?\\s*[،,]?\\s*(?:ال)?اية\\s*:?\\s*[0-9٠-٩]"));
    return re;
}

qsizetype proseHeadEnd(const QString& text) {
    const Bare b = bare(text);
    qsizetype end = 0;
    if (const auto m = quranLabel().match(b.text); m.hasMatch()) end = m.capturedEnd();
    if (const auto m = istiadha().match(b.text, end); m.hasMatch()) end = m.capturedEnd();
    return b.source.value(end, text.size());
}

QList<AdhkarTextRun> trimRuns(QList<AdhkarTextRun> runs) {
    static const QRegularExpression head = pattern(QStringLiteral("^[\\s،,.*؛]+"));
    static const QRegularExpression tail = pattern(QStringLiteral("[\\s،,.*؛]+\\z"));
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

QCoro::Task<std::shared_ptr<const AdhkarQuranPassages>> readTable() {
    try {
        const QString text = co_await loadContentString(QString::fromLatin1(AdhkarQuranPassages::kAssetName));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) badFormat(error.errorString());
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

QString AdhkarTextRun::debugText() const {
    return QStringLiteral("%1(%2)").arg(isQuran ? QLatin1Char('Q') : QLatin1Char('T')).arg(text.size());
}

QString AdhkarProsePiece::text() const {
    QString out;
    for (const AdhkarTextRun& r : runs) out += r.text;
    return out;
}

AdhkarQuranPassages AdhkarQuranPassages::fromJson(const QJsonValue& json) {
    if (!json.isObject()) badFormat(QStringLiteral("not a JSON object"));
    const QJsonObject root = json.toObject();
    AdhkarQuranPassages table;
    const QJsonObject passages = requireObject(root, "passages");
    for (auto it = passages.begin(); it != passages.end(); ++it) {
        if (!it.value().isObject()) badFormat(QStringLiteral("passage %1 is not an object").arg(it.key()));
        const QJsonObject p = it.value().toObject();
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
            records << Record{r.value(QLatin1String("b")) == QJsonValue(true), requireString(r, "k", it.key()),
                              requireString(r, "p", it.key()), requireInteger(r, "i", it.key())};
        }
        table.entries.insert(it.key(), std::move(records));
    }
    if (root.contains(QLatin1String("basmala"))) {
        if (!root.value(QLatin1String("basmala")).isString()) badFormat(QStringLiteral("\"basmala\" is not text"));
        table.basmala = root.value(QLatin1String("basmala")).toString();
    }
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
    if (!l.pending) l.pending = shareTask(readTable());
    QFuture<std::shared_ptr<const AdhkarQuranPassages>> pending = *l.pending;
    auto table = co_await pending;
    if (!l.cached) {
        l.cached = table;
        l.loaded.set(table);
    }
    auto kept = l.cached;
    co_return kept;
}

std::shared_ptr<const AdhkarQuranPassages> AdhkarQuranPassages::cached() { return loader().cached; }

Observable<std::shared_ptr<const AdhkarQuranPassages>>& AdhkarQuranPassages::loaded() { return loader().loaded; }

void AdhkarQuranPassages::resetForTesting() {
    loader().cached.reset();
    loader().pending.reset();
    loader().loaded.set(nullptr);
}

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

QString adhkarQuranSkeleton(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (const auto s = skeletonOf(c)) out += *s;
    return out;
}

QString adhkarRunKey(const QString& text) {
    // FNV-1a over the skeleton's UTF-16 code units, 32 bits.
    quint32 hash = 0x811c9dc5u;
    for (const QChar c : adhkarQuranSkeleton(text)) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

bool hasQuranicSpan(const QString& text) { return text.contains(QLatin1Char('{')) || text.contains(QChar(0xFD3F)); }

QList<AdhkarTextRun> splitQuranicSpans(const QString& text) {
    QList<AdhkarTextRun> runs;
    QString current;
    bool inQuran = false;
    const auto end = [&](bool quran) {
        if (!current.trimmed().isEmpty()) {
            runs << AdhkarTextRun{current, quran};
        } else if (!runs.isEmpty()) {
            runs.last().text += current;
        }
        current.clear();
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!inQuran && (u == u'{' || u == 0xFD3F)) {
            end(false);
            inQuran = true;
        } else if (inQuran && (u == u'}' || u == 0xFD3E)) {
            end(true);
            inQuran = false;
        } else {
            current += c;
        }
    }
    end(inQuran);
    return runs;
}

QList<AdhkarTextRun> adhkarQuranRuns(const QString& text, bool wholeQuran) {
    if (text.isEmpty()) return {};
    if (hasQuranicSpan(text)) return splitQuranicSpans(text);
    if (!wholeQuran && !ayahNumber().match(text).hasMatch() && !quranLabel().match(bare(text).text).hasMatch())
        return {AdhkarTextRun{text, false}};
    const qsizetype head = proseHeadEnd(text);
    if (head >= text.size()) return {AdhkarTextRun{text, false}};
    QList<AdhkarTextRun> runs;
    if (head > 0) runs << AdhkarTextRun{text.left(head), false};
    runs << AdhkarTextRun{text.mid(head), true};
    return runs;
}

std::optional<qsizetype> adhkarBasmalaEnd(const QString& text) {
    const QString& letters = basmalaSkeleton();
    qsizetype i = 0, matched = 0;
    for (; i < text.size() && matched < letters.size(); ++i) {
        const auto s = skeletonOf(text[i]);
        if (!s) continue;
        if (*s != letters[matched]) return std::nullopt;
        ++matched;
    }
    if (matched < letters.size()) return std::nullopt;
    // The marks and alefs of the last word belong to it.
    while (i < text.size() && !isSeparator(text[i]) && !skeletonOf(text[i])) ++i;
    return i;
}

std::optional<qsizetype> adhkarTrailingBasmalaStart(const QString& text) {
    const QString& letters = basmalaSkeleton();
    qsizetype matched = 0;
    for (qsizetype j = text.size() - 1; j >= 0; --j) {
        const auto s = skeletonOf(text[j]);
        if (!s) continue;
        if (*s != letters[letters.size() - 1 - matched]) return std::nullopt;
        if (++matched == letters.size()) {
            if (j == 0 || isSeparator(text[j - 1])) return j;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QList<AdhkarPiece> adhkarPieces(const QString& text, const std::optional<QString>& entryKey,
                                const AdhkarQuranPassages* table, bool wholeQuran) {
    const QList<AdhkarTextRun> runs = adhkarQuranRuns(text, wholeQuran);
    QList<AdhkarPiece> pieces;
    QList<AdhkarTextRun> pending;
    const auto flush = [&] {
        QString joined;
        for (const AdhkarTextRun& r : pending) joined += r.text;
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
        if (!withBasmala && !pending.isEmpty() && !pending.last().isQuran) {
            if (const auto start = adhkarTrailingBasmalaStart(pending.last().text)) {
                pending.last().text.truncate(*start);
                withBasmala = true;
            }
        }
        flush();
        QString source = run.text.trimmed();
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

QString adhkarAyahForMushafFace(const QString& ayah) {
    static const QRegularExpression number = pattern(QStringLiteral("\\s+([٠-٩]+)\\s*\\z"));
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
                if (r + 1 == prose->runs.size() && !last) run.text += QLatin1Char('\n');
                out << run;
            }
            continue;
        }
        const auto& quran = std::get<AdhkarQuranPiece>(pieces[i]);
        if (quran.basmala) out << AdhkarTextRun{*quran.basmala + QLatin1Char('\n'), true};
        QStringList ayahs;
        for (const QString& a : quran.passage.ayahs) ayahs << adhkarAyahForMushafFace(a);
        out << AdhkarTextRun{ayahs.join(QLatin1Char(' ')) + (last ? QString() : QStringLiteral("\n")), true};
    }
    return out;
}

bool adhkarCitationIsQuran(const std::optional<QString>& citation) {
    return citation && quranCitation().match(bare(*citation).text).hasMatch();
}

bool adhkarEntryIsWholeQuran(const std::optional<QString>& citation, const std::optional<QString>& entryKey,
                             const std::optional<QString>& sourceType) {
    if (sourceType == QStringLiteral("quran") || sourceType == QStringLiteral("harvello_quran")) return true;
    static const QStringList keys{QStringLiteral("re_000456"), QStringLiteral("re_000457"),
                                  QStringLiteral("re_000458"), QStringLiteral("re_000540"),
                                  QStringLiteral("re_000541"), QStringLiteral("re_000542")};
    if (entryKey && keys.contains(*entryKey)) return true;
    return adhkarCitationIsQuran(citation);
}

std::optional<QString> adhkarCitationOf(const AdhkarV2EntrySource* source) {
    if (!source) return std::nullopt;
    return source->sourceCitationRaw.value_or(QString()) + QLatin1Char(' ') + source->referenceRaw.value_or(QString());
}
