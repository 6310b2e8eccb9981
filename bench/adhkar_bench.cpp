/*
 * Measures how long it takes to open the adhkar database and read everything the repository offers
 * from it. The fixture builds the content and makes the first opening; each timed pass then
 * creates a new repository, loads it all and counts the results, and closes the databases with the
 * clock stopped so that the next pass opens them again.
 */
#include "core/content/test_support/await_task.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "tools/adhkar_db/adhkar_db_builder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// A synthetic content database of 4,000 entries in 100 chapters of 40, with
// texts of about 300 letters, written by the same tool as the shipped one,
// and opened from the databases folder as at every start.
struct AdhkarFixture {
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it, while the folder holding its file still
    // exists.
    std::unique_ptr<Preferences> prefs;

    AdhkarFixture() {
        const QString assets = dir.filePath("bundle");
        QDir().mkpath(assets + "/assets/data");
        QDir().mkpath(dir.filePath("databases"));

        QJsonArray rows;
        const QString word = QStringLiteral("كَلِمَةٌ ");
        // Chapter i / 40 puts entries 0-39 in chapter 0 and 3960-3999 in chapter 99. The word is 9
        // characters long with its marks and space, so 35 of them give 315. The number i in each
        // text keeps any two from being equal.
        for (int i = 0; i < 4000; ++i) {
            QString text = QStringLiteral("نص %1 ").arg(i);
            for (int w = 0; w < 35; ++w) text += word;
            rows.append(QJsonArray{QStringLiteral("باب %1").arg(i / 40), text, QStringLiteral("فائدة %1").arg(i),
                                   (i % 3) + 1, QStringLiteral("مرجع %1").arg(i), QString()});
        }
        QJsonArray columns;
        for (const char* c : {"category", "zekr", "description", "count", "reference", "search"})
            columns.append(QJsonObject{{"name", QString::fromLatin1(c)}});
        write(dir.filePath("hisn.json"), QJsonDocument(QJsonObject{{"columns", columns}, {"rows", rows}}).toJson());
        write(dir.filePath("me.json"),
              QJsonDocument(QJsonArray{QJsonObject{{"order", 1}, {"content", "نص"}, {"count", 1}, {"type", 0}}})
                  .toJson());
        buildAdhkarDatabase({dir.filePath("hisn.json"), dir.filePath("me.json"), assets + "/assets/data/adhkar_v2.db"});

        AssetBundle::setRootFolder(assets);
        Sqlite::setDatabasesPath(dir.filePath("databases"));
        prefs = std::make_unique<Preferences>(dir.filePath("prefs.json"));
        // The first opening copies; the benchmark measures the later ones.
        AdhkarV2Repository first(prefs.get());
        awaitTask(first.database());
        // Without this the first timed pass would find the database already open.
        closeBundledDatabasesForTesting();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

QCoro::Task<int> loadEverything(AdhkarV2Repository& repo) {
    int n = 0;
    const auto categories = co_await repo.getPublicCategories();
    for (const auto& category : categories) n += (co_await repo.getEntriesForCategory(category.id)).size();
    n += (co_await repo.getCollections()).size();
    n += (co_await repo.getSearchableEntries()).size();
    n += (co_await repo.getIdentityMaps()).fingerprintToKey.size();
    co_return n;
}

void BM_AdhkarV2OpenAndFullLoad(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the number
    // of iterations; the database is built once.
    static AdhkarFixture fixture;
    for (auto _ : state) {
        AdhkarV2Repository repo(fixture.prefs.get());
        const int n = awaitTask(loadEverything(repo));
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        // Every entry is counted three times, by chapter, as searchable and by fingerprint, which
        // makes 12,000; collections come on top.
        if (n < 4000 * 3) state.SkipWithError("not everything was loaded");
        closeBundledDatabasesForTesting();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdhkarV2OpenAndFullLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
