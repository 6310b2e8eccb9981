#include "core/content/test_support/await_task.h"
#include "data/quran/quran_repository.h"
#include "data/quran/thumun_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QCoro::Task<DatabasePtr> handOver(DatabasePtr db) { co_return db; }

// The shipped text opened as the program opens its copy, for repositories
// that have read nothing yet.
struct ShippedText {
    ShippedText() { prefs.setInt(QStringLiteral("quran_db_asset_version"), QuranRepository::kShippedVersion); }
    QuranRepository repository() {
        return QuranRepository([db = db](bool) { return handOver(db); }, &prefs);
    }

    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("prefs.json"))};
    DatabasePtr db = SqliteDatabase::open(QStringLiteral(SABELUNE_QURAN_DB), SqliteOpenOptions{true, {}});
};

// The list of all 6,214 verses as the search reads it: the query of three
// columns over the shipped text and the conversion of every row, by a
// repository that has read nothing yet.
void BM_LoadAllVersesForSearch(benchmark::State& state) {
    ShippedText shipped;
    qsizetype verses = 0;
    for (auto _ : state) {
        QuranRepository repo = shipped.repository();
        verses = awaitTask(repo.getAllVerses())->size();
        benchmark::DoNotOptimize(verses);
    }
    if (verses != 6214) state.SkipWithError("the shipped text does not hold 6,214 verses");
    state.counters["verses"] = double(verses);
}
BENCHMARK(BM_LoadAllVersesForSearch)->Unit(benchmark::kMillisecond);

// The index tab captions found in the whole shipped text, as the first call
// of getFahrasTabLabels does on its worker: five walks over every verse.
void BM_ResolveIndexCaptions(benchmark::State& state) {
    ShippedText shipped;
    QuranRepository repo = shipped.repository();
    QStringList texts;
    for (const VerseModel& v : *awaitTask(repo.getAllVerses())) texts.append(v.textAr);
    FahrasTabLabels labels;
    for (auto _ : state) {
        labels = FahrasText::resolveTabLabels(texts);
        benchmark::DoNotOptimize(labels);
    }
    if (texts.size() != 6214 || labels.hizb == QStringLiteral("\u062D\u0632\u0628"))
        state.SkipWithError("the shipped text does not give the captions");
}
BENCHMARK(BM_ResolveIndexCaptions)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The print's divisions loaded as the reading position loads them at
// start-up: the asset read and every thumn converted, by a repository that
// has read nothing yet. The reference is the JSON parse alone.
QString shippedDataRoot() {
    QDir dir = QFileInfo(QStringLiteral(SABELUNE_QURAN_DB)).dir();  // <root>/assets/data
    dir.cdUp();
    dir.cdUp();
    return dir.path();
}

void BM_LoadTheDivisions(benchmark::State& state) {
    ShippedText shipped;  // the application object
    AssetBundle bundle(shippedDataRoot());
    qsizetype thumns = 0;
    for (auto _ : state) {
        ThumunRepository repo(&bundle);
        awaitTask(repo.init());
        thumns = repo.allThumuns().size();
        benchmark::DoNotOptimize(thumns);
    }
    if (thumns != 480) state.SkipWithError("the shipped divisions do not hold 480 thumns");
}
BENCHMARK(BM_LoadTheDivisions)->Unit(benchmark::kMillisecond);

void BM_LoadTheDivisionsReferenceJsonParse(benchmark::State& state) {
    QFile f(shippedDataRoot() + QStringLiteral("/") + QLatin1String(ThumunRepository::kAssetName));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the shipped divisions are missing");
        return;
    }
    const QByteArray bytes = f.readAll();
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).object().size());
}
BENCHMARK(BM_LoadTheDivisionsReferenceJsonParse)->Unit(benchmark::kMillisecond);

}  // namespace
