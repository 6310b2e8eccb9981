/*
 * Converts one tafsir book from 114 compressed JSON files into 114 smaller-format ones, and
 * measures what was dropped. The Qalun-Hafs table comes first: it gives the ayah count against
 * which each source surah is checked. Worker threads then decode, check, convert and re-encode the
 * surahs in memory, each result going to a slot of its own. After the threads are joined, one
 * thread raises the first stored error or builds the report and writes the files. Problems are
 * thrown as std::runtime_error with the place in the message.
 */
#include "tools/tafsir_db/tafsir_db_builder.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// Compared with trimmed text, so spaces or line ends around the filler don't matter, but any other
// difference makes the entry commentary.
const QString kTafsirFillerText = QStringLiteral("لا يوجد تفسير لهذه الأية");

namespace {

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// Splits a field such as "2:255" into {2, 255}. Without exactly one colon neither flag is set, so
// the field is refused. Ranges are left to the caller.
std::pair<int, int> surahAyah(const QByteArray& field, int line) {
    const QList<QByteArray> parts = field.split(':');
    bool ok1 = false;
    bool ok2 = false;
    const int s = parts.size() == 2 ? parts[0].toInt(&ok1) : 0;
    const int a = parts.size() == 2 ? parts[1].toInt(&ok2) : 0;
    if (!ok1 || !ok2)
        fail(QStringLiteral("Qalun-Hafs table line %1: \"%2\" is not surah:ayah")
                 .arg(line)
                 .arg(QString::fromUtf8(field)));
    return {s, a};
}

}  // namespace

QList<QalunHafsSpan> readQalunHafsTable(const QByteArray& csv) {
    QList<QalunHafsSpan> table;
    int lineNumber = 0;
    for (QByteArray line : csv.split('\n')) {
        ++lineNumber;
        line = line.trimmed();
        if (line.isEmpty() || lineNumber == 1) continue;
        const QList<QByteArray> f = line.split(',');
        if (f.size() != 5)
            fail(QStringLiteral("Qalun-Hafs table line %1 has %2 fields, not 5").arg(lineNumber).arg(f.size()));
        QalunHafsSpan span;
        bool ok1 = false;
        bool ok2 = false;
        span.surah = f[0].toInt(&ok1);
        span.qalunAyah = f[1].toInt(&ok2);
        if (!ok1 || !ok2)
            fail(QStringLiteral("Qalun-Hafs table line %1: the Qalun key is not a number").arg(lineNumber));
        const auto [s1, a1] = surahAyah(f[2], lineNumber);
        const auto [s2, a2] = surahAyah(f[3], lineNumber);
        // Both ends must lie in the row's own surah, because the span keeps one surah number for
        // them. "2,1,2:1,2:2,x" becomes surah 2, Qalun ayah 1, Hafs 1..2; the fifth field is not
        // read.
        if (s1 != span.surah || s2 != span.surah || a1 > a2 || a1 < 1)
            fail(QStringLiteral("Qalun-Hafs table line %1: Hafs %2..%3 is not a range of surah %4")
                     .arg(lineNumber)
                     .arg(QString::fromUtf8(f[2]), QString::fromUtf8(f[3]))
                     .arg(span.surah));
        span.hafsFirst = a1;
        span.hafsLast = a2;
        table.append(span);
    }
    if (table.isEmpty()) fail(QStringLiteral("the Qalun-Hafs table is empty"));
    return table;
}

QMap<int, int> hafsAyahCounts(const QList<QalunHafsSpan>& table) {
    QMap<int, int> counts;
    // The highest Hafs ayah reached stands for the count: spans 1..2 and 3..3 give 3. value()
    // answers 0 for a surah not met yet.
    for (const QalunHafsSpan& s : table) counts[s.surah] = std::max(counts.value(s.surah), s.hafsLast);
    return counts;
}

ConvertedSurah convertTafsirSurah(const QByteArray& sourceJson, int surah, int hafsAyahs) {
    const QString where = QStringLiteral("surah %1").arg(surah);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(sourceJson, &error);
    if (error.error != QJsonParseError::NoError) fail(where + QStringLiteral(": ") + error.errorString());
    const QJsonValue list = doc.object().value(QLatin1String("ayahs"));
    if (!list.isArray()) fail(where + QStringLiteral(": no \"ayahs\" array"));

    // The source lists ayahs in text order of their numbers (1, 10, 100, ...):
    // the number decides, never the place in the file.
    QMap<int, QString> byAyah;
    for (const QJsonValue& v : list.toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue ayah = o.value(QLatin1String("ayah"));
        const QJsonValue text = o.value(QLatin1String("text"));
        if (!ayah.isDouble() || !text.isString())
            fail(where + QStringLiteral(": an entry without a numeric ayah and a text"));
        // A number that is not whole, such as 2.5, becomes -1 and is refused by the range check
        // below.
        const int n = ayah.toInt(-1);
        // An entry without a numeric "surah" takes the expected number as its default and passes;
        // a different number is refused.
        if (o.value(QLatin1String("surah")).toInt(surah) != surah)
            fail(where + QStringLiteral(": ayah %1 says surah %2").arg(n).arg(o.value(QLatin1String("surah")).toInt()));
        if (n < 1 || n > hafsAyahs) fail(where + QStringLiteral(": ayah %1 is outside 1..%2").arg(n).arg(hafsAyahs));
        if (byAyah.contains(n)) fail(where + QStringLiteral(": ayah %1 appears twice").arg(n));
        if (text.toString().trimmed().isEmpty()) fail(where + QStringLiteral(": ayah %1 has no text").arg(n));
        byAyah.insert(n, text.toString());
    }
    // The keys are distinct and within 1..hafsAyahs by now, so an equal count proves that no ayah
    // is missing.
    if (byAyah.size() != hafsAyahs)
        fail(where + QStringLiteral(": %1 of its %2 ayahs are there").arg(byAyah.size()).arg(hafsAyahs));

    ConvertedSurah out;
    QString previous;
    for (auto it = byAyah.cbegin(); it != byAyah.cend(); ++it) {
        if (it->trimmed() == kTafsirFillerText) {
            ++out.fillers;
            // Equal texts on both sides of a filler are not neighbours, so they must not count as
            // a repeat.
            previous.clear();
            continue;
        }
        // Compared exactly, spaces included. Three equal texts in a row count two repeats, and all
        // three entries are kept. The first entry can't match the empty start value, since blank
        // texts were refused above.
        if (*it == previous) ++out.repeats;
        previous = *it;
        out.entries.append({it.key(), *it});
    }
    return out;
}

QByteArray tafsirSurahFileJson(const QList<std::pair<int, QString>>& entries) {
    QJsonArray array;
    for (const auto& [ayah, text] : entries) array.append(QJsonArray{ayah, text});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray brotliDecodeAll(const QByteArray& compressed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    QByteArray out;
    size_t availableIn = size_t(compressed.size());
    const auto* next = reinterpret_cast<const uint8_t*>(compressed.constData());
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    char buffer[1 << 16];
    // The unpacked size isn't known beforehand, so the data is drained in 64 KiB pieces. The
    // decoder moves `next` and `availableIn` forward itself; each round only gives it the whole
    // buffer again.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        size_t availableOut = sizeof buffer;
        auto* to = reinterpret_cast<uint8_t*>(buffer);
        result = BrotliDecoderDecompressStream(state, &availableIn, &next, &availableOut, &to, nullptr);
        out.append(buffer, qsizetype(sizeof buffer - availableOut));
    }
    BrotliDecoderDestroyInstance(state);
    // Input that ends early stops the loop asking for more input, and bytes left after a finished
    // stream show in `availableIn`; both are refused. The state is freed first because fail()
    // throws.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || availableIn != 0) fail(QStringLiteral("not whole Brotli data"));
    return out;
}

QByteArray brotliEncodeAll(const QByteArray& plain, int quality) {
    QByteArray out(qsizetype(BrotliEncoderMaxCompressedSize(size_t(plain.size()))), Qt::Uninitialized);
    // Goes in as the buffer's capacity and comes back as the bytes written, to which the buffer is
    // then cut.
    size_t size = size_t(out.size());
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(plain.size()),
                               reinterpret_cast<const uint8_t*>(plain.constData()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        fail(QStringLiteral("Brotli could not compress %1 bytes").arg(plain.size()));
    out.truncate(qsizetype(size));
    return out;
}

TafsirBookReport buildTafsirBook(const QString& sourceDir, const QString& outDir, const QList<QalunHafsSpan>& table,
                                 int quality) {
    const QMap<int, int> counts = hafsAyahCounts(table);
    if (counts.size() != 114) fail(QStringLiteral("the Qalun-Hafs table covers %1 surahs, not 114").arg(counts.size()));

    struct Done {
        ConvertedSurah surah;
        QByteArray file;
    };
    // One slot more than the surahs, so that a surah's number is its index; slot 0 stays empty.
    std::vector<Done> done(115);
    std::vector<std::string> errors(115);
    std::atomic<int> next{1};
    // Compression is most of the time; three workers keep a clean build short
    // without crowding a shared machine.
    const auto work = [&] {
        // The atomic counter hands each surah to one worker, which writes that surah's slots and
        // no others. The vectors are never resized meanwhile, so they need no lock.
        for (int s = next++; s <= 114; s = next++) {
            try {
                const QString path = QDir(sourceDir).filePath(QStringLiteral("%1.json.br").arg(s));
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) fail(path + QStringLiteral(": ") + f.errorString());
                QByteArray json;
                try {
                    json = brotliDecodeAll(f.readAll());
                } catch (const std::exception& e) {
                    fail(path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
                }
                done[size_t(s)].surah = convertTafsirSurah(json, s, counts.value(s));
                done[size_t(s)].file = brotliEncodeAll(tafsirSurahFileJson(done[size_t(s)].surah.entries), quality);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the program, so its message
                // is kept until the threads are joined.
                errors[size_t(s)] = e.what();
            }
        }
    };
    std::vector<std::thread> workers;
    // hardware_concurrency() may answer 0 when it can't tell; the clamp makes that one worker.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned i = 0; i < n; ++i) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    // Goes by surah number, so the lowest failing surah is reported whichever thread finished
    // first.
    for (const std::string& e : errors)
        if (!e.empty()) fail(sourceDir + QStringLiteral(": ") + QString::fromStdString(e));

    TafsirBookReport report;
    QMap<int, QSet<int>> present;
    for (int s = 1; s <= 114; ++s) {
        const ConvertedSurah& c = done[size_t(s)].surah;
        ++report.surahs;
        report.entries += int(c.entries.size());
        report.fillers += c.fillers;
        report.repeats += c.repeats;
        report.entryCounts.insert(s, int(c.entries.size()));
        for (const auto& e : c.entries) present[s].insert(e.first);
    }
    for (const QalunHafsSpan& span : table) {
        bool any = false;
        // One Hafs ayah with commentary is enough: a span 200..201 with an entry at 201 alone is
        // not listed.
        for (int h = span.hafsFirst; h <= span.hafsLast && !any; ++h) any = present[span.surah].contains(h);
        if (!any) report.qalunWithout << QStringLiteral("%1:%2").arg(span.surah).arg(span.qalunAyah);
    }

    if (!QDir().mkpath(outDir)) fail(outDir + QStringLiteral(": cannot be made"));
    for (int s = 1; s <= 114; ++s) {
        // Source names are plain and output names padded: "2.json.br" becomes "002.json.br". Each
        // file is replaced whole on commit, but a failure here leaves the surahs written before it
        // in place.
        QSaveFile out(QDir(outDir).filePath(QStringLiteral("%1.json.br").arg(s, 3, 10, QLatin1Char('0'))));
        if (!out.open(QIODevice::WriteOnly) || out.write(done[size_t(s)].file) != done[size_t(s)].file.size() ||
            !out.commit())
            fail(out.fileName() + QStringLiteral(": ") + out.errorString());
    }
    return report;
}
