#include "core/content/test_support/await_task.h"
#include "data/quran/quran_repository.h"
#include "data/quran/search/quran_search_text.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

QCoro::Task<DatabasePtr> handOver(DatabasePtr db) { co_return db; }

// Queries of 2 to 12 letters as users type them: without marks, in everyday
// spelling, single words and phrases, common and rare.
const char16_t* const kQueries[] = {
    u"قل",          u"من",           u"نور",          u"الله",          u"الفيل",
    u"الرحمن",      u"الصلاة",       u"سليمان",       u"ابراهيم",       u"مستقيم",
    u"الكتب",       u"يا أيها",      u"والذين",       u"يستطيعون",      u"الحمد لله",
    u"السماوات",    u"المستقيم",     u"فسبح باسم",    u"الصالحات",      u"يوم القيامة",
    u"لا إله إلا",  u"رب العالمين",
};

struct ShippedSearch {
    ShippedSearch() {
        static int argc = 1;
        static char name[] = "sabelune_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        prefs.setInt(QStringLiteral("quran_db_asset_version"), QuranRepository::kShippedVersion);
    }
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("prefs.json"))};
    DatabasePtr db = SqliteDatabase::open(QStringLiteral(SABELUNE_QURAN_DB), SqliteOpenOptions{true, {}});
    QuranRepository repo{[db = db](bool) { return handOver(db); }, &prefs};
};

// One search of the shipped text (6,214 verses) through the program's one
// entry, with the canonical index and the near forms index already built:
// what every search after the first costs. Argument: the query's row.
void BM_SearchShippedText(benchmark::State& state) {
    static ShippedSearch shipped;
    const QString query = QString::fromUtf16(kQueries[state.range(0)]);
    // The first search builds the indexes; it is not measured here.
    const QuranVerseSearch first = awaitTask(shipped.repo.searchVersesDetailed(query));
    qsizetype verses = 0;
    for (auto _ : state) {
        const QuranVerseSearch found = awaitTask(shipped.repo.searchVersesDetailed(query));
        verses = found.verses.size();
        benchmark::DoNotOptimize(verses);
    }
    if (awaitTask(shipped.repo.getAllVerses())->size() != 6214)
        state.SkipWithError("the shipped text does not hold 6,214 verses");
    state.counters["verses"] = double(verses);
    state.counters["near"] = double(first.near.size());
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchShippedText)->DenseRange(0, int(std::size(kQueries)) - 1)->Unit(benchmark::kMicrosecond);

// The canonical search text of every shipped verse, built once per run at
// the first search.
void BM_CanonicaliseShippedText(benchmark::State& state) {
    static ShippedSearch shipped;
    const VerseList verses = awaitTask(shipped.repo.getAllVerses());
    for (auto _ : state) {
        qsizetype units = 0;
        for (const VerseModel& v : *verses) units += QuranSearchText::canonicalOf(v.textAr).size();
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(BM_CanonicaliseShippedText)->Unit(benchmark::kMillisecond);

// The near forms index of the shipped text, built once per run at the first
// one-word search.
void BM_BuildNearForms(benchmark::State& state) {
    static ShippedSearch shipped;
    QStringList texts;
    for (const VerseModel& v : *awaitTask(shipped.repo.getAllVerses())) texts.append(v.textAr);
    for (auto _ : state) {
        NearFormIndex index = NearFormIndex::build(texts);
        benchmark::DoNotOptimize(index.keyCount());
    }
}
BENCHMARK(BM_BuildNearForms)->Unit(benchmark::kMillisecond);

}  // namespace
