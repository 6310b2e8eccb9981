#include "core/content/test_support/await_task.h"
#include "bench/shipped_data.h"
#include "data/hadith/hadith_data_source.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

class NoHadith : public HadithDataSource {
public:
    QCoro::Task<QList<HadithCollection>> getCollections() override { co_return {}; }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64) override { co_return {}; }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }
};

// One installed pack whose surah file is about 1 MB of Brotli: 286 entries
// of synthetic Arabic letters (no real text), drawn at random so that they
// compress as ordinary prose does rather than as repeats.
struct TafsirFixture {
    QTemporaryDir dir;
    std::shared_ptr<LibraryPacks> packs;
    std::unique_ptr<LibraryJsonDataSource> source;
    LibraryBook book;
    qint64 fileBytes = 0;
    QByteArray bytes;

    TafsirFixture() {
        LibraryPacksOptions options;
        options.root = dir.path();
        options.server = [] { return QUrl(); };
        packs = std::make_shared<LibraryPacks>(options);
        const QString folder = packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("bench"));
        QDir().mkpath(folder);
        QRandomGenerator random(57);
        QByteArray compressed;
        QJsonArray entries;
        for (int ayah = 1; compressed.size() < 1024 * 1024; ++ayah) {
            QString text;
            for (int w = 0; w < 900; ++w) {
                const int letters = 2 + int(random.bounded(6));
                for (int l = 0; l < letters; ++l) text += QChar(0x0628 + int(random.bounded(0x064A - 0x0628)));
                text += QLatin1Char(' ');
            }
            entries.append(QJsonArray{ayah, text});
            if (ayah % 20 == 0)
                compressed = Compression::brotliEncode(QJsonDocument(entries).toJson(QJsonDocument::Compact));
        }
        QFile file(QDir(folder).filePath(LibraryPacks::surahFileName(2)));
        file.open(QIODevice::WriteOnly);
        file.write(compressed);
        bytes = compressed;
        fileBytes = compressed.size();
        source = std::make_unique<LibraryJsonDataSource>(
            packs, std::make_shared<HadithRepository>(
                       std::vector<std::shared_ptr<HadithDataSource>>{std::make_shared<NoHadith>()}));
        book.titleAr = QStringLiteral("حزمة");
        book.sourceKind = LibrarySourceKind::download;
        book.asset = folder;
    }
};

// A surah not in the cache: read the file, inflate it, decode the JSON and
// build the entries (a new book id each time, so the cache never answers).
void BM_GetTafsirSurahOneMegabyteBrotli(benchmark::State& state) {
    static TafsirFixture fixture;
    int n = 0;
    for (auto _ : state) {
        LibraryBook book = fixture.book;
        book.id = QStringLiteral("qp_bench_") + QString::number(n++);
        const TafsirSurah surah = awaitTask(fixture.source->getTafsirSurah(book, 2));
        benchmark::DoNotOptimize(surah.ayahs.size());
        if (surah.ayahs.isEmpty()) state.SkipWithError("no entries read");
    }
    state.counters["file_bytes"] = double(fixture.fileBytes);
}
BENCHMARK(BM_GetTafsirSurahOneMegabyteBrotli)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The inflation alone, to tell how much of the read it takes.
void BM_InflateOneMegabyteBrotli(benchmark::State& state) {
    static TafsirFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(Compression::brotliDecode(fixture.bytes).size());
}
BENCHMARK(BM_InflateOneMegabyteBrotli)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The surah read through a whole JSON document, as it was before the
// file's own reader: the reference for the read above.
QList<TafsirAyah> surahThroughJsonDocument(const QByteArray& compressed, const QString& bookId, int surah) {
    const QJsonDocument doc = QJsonDocument::fromJson(Compression::brotliDecode(compressed));
    QList<TafsirAyah> ayahs;
    for (const QJsonValue& v : doc.array()) {
        const QJsonArray pair = v.toArray();
        const int ayah = int(pair.at(0).toDouble());
        ayahs.append(TafsirAyah{QStringLiteral("%1-surah-%2-ayah-%3").arg(bookId).arg(surah).arg(ayah), surah, ayah,
                                pair.at(1).toString()});
    }
    return ayahs;
}

void BM_TafsirSurahThroughJsonDocumentReference(benchmark::State& state) {
    static TafsirFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(surahThroughJsonDocument(fixture.bytes, fixture.book.id, 2).size());
}
BENCHMARK(BM_TafsirSurahThroughJsonDocumentReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

namespace {

// The built-in Ibn Kathir as the program reads it: al-Baqara, its largest
// surah, from the shipped per-surah file.
struct BuiltInTafsir {
    std::unique_ptr<LibraryJsonDataSource> source;
    LibraryBook book;
    QByteArray bytes;
    bool ready = false;

    BuiltInTafsir() {
        const QString data = shippedDataFolder();
        AssetBundle::setRootFolder(data);
        book.id = QStringLiteral("tafsir_ibn_kathir");
        book.titleAr = QStringLiteral("تفسير ابن كثير");
        book.type = LibraryBookType::tafsirBook;
        book.sourceKind = LibrarySourceKind::asset;
        book.asset = QStringLiteral("assets/data/library/tafsir/ibn_kathir/");
        QFile file(QDir(data).filePath(QStringLiteral("assets/data/library/tafsir/ibn_kathir/002.json.br")));
        if (!file.open(QIODevice::ReadOnly)) return;
        bytes = file.readAll();
        LibraryPacksOptions options;
        options.root = QDir::tempPath() + QStringLiteral("/sabelune_bench_no_packs");
        options.server = [] { return QUrl(); };
        source = std::make_unique<LibraryJsonDataSource>(
            std::make_shared<LibraryPacks>(options),
            std::make_shared<HadithRepository>(
                std::vector<std::shared_ptr<HadithDataSource>>{std::make_shared<NoHadith>()}));
        ready = true;
    }
};

// A surah of a built-in book opened as the readers open it: the file read,
// inflated and decoded into entries (a new book id each time, so the cache
// never answers).
void BM_OpenBuiltInIbnKathirBaqara(benchmark::State& state) {
    static BuiltInTafsir fixture;
    if (!fixture.ready) {
        state.SkipWithError("the built-in tafsir is not installed: build the program first");
        return;
    }
    int n = 0;
    qsizetype entries = 0;
    for (auto _ : state) {
        LibraryBook book = fixture.book;
        book.id = QStringLiteral("tafsir_ibn_kathir_") + QString::number(n++);
        const TafsirSurah surah = awaitTask(fixture.source->getTafsirSurah(book, 2));
        entries = surah.ayahs.size();
        benchmark::DoNotOptimize(entries);
        if (entries == 0) state.SkipWithError("no entries read");
    }
    state.counters["file_bytes"] = double(fixture.bytes.size());
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_OpenBuiltInIbnKathirBaqara)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same surah through a whole JSON document: the reference for the read
// above, in the same run.
void BM_BuiltInIbnKathirBaqaraThroughJsonDocumentReference(benchmark::State& state) {
    static BuiltInTafsir fixture;
    if (!fixture.ready) {
        state.SkipWithError("the built-in tafsir is not installed: build the program first");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(surahThroughJsonDocument(fixture.bytes, fixture.book.id, 2).size());
}
BENCHMARK(BM_BuiltInIbnKathirBaqaraThroughJsonDocumentReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
