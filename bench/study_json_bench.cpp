#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/test_support/await_task.h"
#include "data/study_json/study_content_repository.h"
#include "data/study_json/word_readings.h"
#include "platform/assets/asset_bundle.h"
#include "testing/temp_dir.h"
#include "platform/compress/compression.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

// A word-readings file shaped like the shipped one: per-ayah word entries
// indexing shared tables of rows, rules and texts. The texts are random
// Arabic letters so that gzip cannot squeeze them far below a real text's
// ratio; the file is grown until its gzip form reaches 5 MB.
struct ReadingsFixture {
    QByteArray gz;
    qint64 rawBytes = 0;

    ReadingsFixture() {
        int groups = 20000;
        for (;;) {
            const QByteArray raw = build(groups);
            gz = Compression::gzip(raw);
            rawBytes = raw.size();
            if (gz.size() >= 5'000'000) break;
            groups = int(groups * 5'000'000.0 / double(gz.size())) + 1;
        }
    }

    static QString text(QRandomGenerator& random, int letters) {
        QString s;
        s.reserve(letters + letters / 5);
        for (int i = 0; i < letters; ++i) {
            s.append(QChar(0x0628 + int(random.bounded(26))));
            if (i % 5 == 4) s.append(QLatin1Char(' '));
        }
        return s;
    }

    static QByteArray build(int groups) {
        QRandomGenerator random(55);
        QJsonArray notes, texts, rules, why;
        for (int g = 0; g < groups; ++g) {
            QJsonArray rows;
            for (int r = 0; r < 3; ++r)
                rows.append(QJsonArray{text(random, 12), int(random.bounded(4)), text(random, 40)});
            notes.append(rows);
            texts.append(text(random, 30));
        }
        for (int i = 0; i < 200; ++i) rules.append(text(random, 10));
        for (int i = 0; i < groups / 4; ++i) why.append(text(random, 60));
        QJsonObject ayahs;
        int group = 0;
        for (int surah = 1; surah <= 114 && group < groups; ++surah) {
            for (int ayah = 1; ayah <= 60 && group < groups; ++ayah) {
                QJsonArray entries;
                for (int word = 1; word <= 4 && group < groups; ++word, ++group) {
                    entries.append(
                        QJsonArray{word, int(random.bounded(1, 5)), 0, 0, group, word == 4 ? -1 : group,
                                   group % 4 == 0 ? group / 4 : -1, 0,
                                   QJsonArray{QJsonArray{2, 0, QJsonArray{int(random.bounded(200))}, group, -1}}});
                }
                ayahs.insert(QStringLiteral("%1:%2").arg(surah).arg(ayah), entries);
            }
        }
        // Past 114 × 60 ayahs the extra groups stay in the tables only.
        return QJsonDocument(QJsonObject{{QStringLiteral("ayahs"), ayahs},
                                         {QStringLiteral("notes"), notes},
                                         {QStringLiteral("texts"), texts},
                                         {QStringLiteral("rules"), rules},
                                         {QStringLiteral("why"), why},
                                         {QStringLiteral("raw"), QJsonArray()}})
            .toJson(QJsonDocument::Compact);
    }

    static ReadingsFixture& get() {
        static ReadingsFixture fixture;
        return fixture;
    }
};

// The first look at a word's readings in a fresh repository: the file read,
// inflated, checked and indexed on the JSON worker, then the word's entries
// decoded, as the readings card does.
void BM_WordReadingsDecodeOnWorker(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    JsonAsset::setOffThread(true);
    TempDir root;
    root.write(QString::fromLatin1(StudyContentRepository::kWordReadingsAsset), fx.gz);
    AssetBundle bundle{root.path()};
    for (auto _ : state) {
        StudyContentRepository repository{&bundle};
        const auto index = awaitTask(repository.readings());
        benchmark::DoNotOptimize(index->reading(2, 5, 2));
    }
    state.counters["gz_MB"] = double(fx.gz.size()) / 1e6;
    state.counters["json_MB"] = double(fx.rawBytes) / 1e6;
}

// The index alone: one checking pass over the inflated text.
void BM_WordReadingsIndex(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    const QByteArray raw = JsonAsset::inflateChecked(QStringLiteral("word_readings.json.gz"), fx.gz);
    for (auto _ : state) {
        WordReadingsIndex index = WordReadingsIndex::fromJson(raw);
        benchmark::DoNotOptimize(index);
    }
}

BENCHMARK(BM_WordReadingsDecodeOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WordReadingsIndex)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The decode's stages one by one, to see where its time goes.
void BM_WordReadingsStageInflate(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    for (auto _ : state) benchmark::DoNotOptimize(Compression::gunzip(fx.gz));
}
// The same inflate streamed through zlib, as every gzip was read before:
// the reference for the whole-buffer inflate above.
void BM_WordReadingsStageInflateStreamingReference(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    for (auto _ : state) {
        QByteArray out;
        StreamDecoder decoder(CompressionFormat::gzip);
        decoder.push(fx.gz, [&](const char* data, qsizetype size) { out.append(data, size); });
        decoder.finish();
        benchmark::DoNotOptimize(out);
    }
}
void BM_WordReadingsStageParse(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    const QByteArray raw = Compression::gunzip(fx.gz);
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(raw));
}
void BM_WordReadingsStageUtf8(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    const QByteArray raw = Compression::gunzip(fx.gz);
    for (auto _ : state) benchmark::DoNotOptimize(content::decodeUtf8Strict(raw, QString()));
}
// What the decode does now in place of the stage above: check the bytes
// and leave the text to the JSON parser.
void BM_WordReadingsStageUtf8Check(benchmark::State& state) {
    ReadingsFixture& fx = ReadingsFixture::get();
    const QByteArray raw = Compression::gunzip(fx.gz);
    for (auto _ : state) {
        content::checkUtf8Strict(raw, QString());
        benchmark::DoNotOptimize(raw.constData());
    }
}
BENCHMARK(BM_WordReadingsStageInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordReadingsStageInflateStreamingReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordReadingsStageParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordReadingsStageUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordReadingsStageUtf8Check)->Unit(benchmark::kMillisecond);

}  // namespace
