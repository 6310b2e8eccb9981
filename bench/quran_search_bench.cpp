#include "core/content/test_support/await_task.h"
#include "data/quran/quran_repository.h"
#include "data/quran/search/quran_query.h"
#include "data/quran/search/quran_search_text.h"
#include "data/quran/search/quran_verse_index.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

QCoro::Task<DatabasePtr> handOver(DatabasePtr db) { co_return db; }

// A search whose indexes are built answers without waiting on anything, and
// the program awaits it from a coroutine of its own. awaitTask spins a
// nested event loop for every call, whose set-up and wake-up would be timed
// as the search's; a search that has answered by the time it returns is
// taken as it is, and only one that is still waiting gets the loop.
template <typename T>
T answerOf(QCoro::Task<T> task) {
    std::optional<T> answer;
    auto take = [](QCoro::Task<T> t, std::optional<T>& out) -> QCoro::Task<void> { out = co_await std::move(t); };
    QCoro::Task<void> taking = take(std::move(task), answer);
    if (!taking.isReady()) awaitTask(std::move(taking));
    return std::move(*answer);
}

// Queries of 2 to 12 letters as users type them: without marks, in everyday
// spelling, single words and phrases, common and rare.
const char16_t* const kQueries[] = {
    u"قل",          u"من",       u"نور",      u"الله",      u"الفيل",    u"الرحمن",      u"الصلاة",
    u"سليمان",      u"ابراهيم",  u"مستقيم",   u"الكتب",     u"يا أيها",  u"والذين",      u"يستطيعون",
    u"الحمد لله",   u"السماوات", u"المستقيم", u"فسبح باسم", u"الصالحات", u"يوم القيامة", u"لا إله إلا",
    u"رب العالمين", u"موسى",     u"رحمة",     u"رحمة الله",
};

struct ShippedSearch {
    ShippedSearch() { prefs.setInt(QStringLiteral("quran_db_asset_version"), QuranRepository::kShippedVersion); }
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("prefs.json"))};
    DatabasePtr db = SqliteDatabase::open(QStringLiteral(SABELUNE_QURAN_DB), SqliteOpenOptions{true, {}});
    QuranRepository repo{[db = db](bool) { return handOver(db); }, &prefs};
};

// The first search of a run, on a repository that has read nothing yet:
// argument 0 as a search right after start-up meets it (the verses read in
// one pass with the search text the build stored beside them, every verse
// matched, the written forms of the query's key read as stored), 1 after
// the preparation start-up runs once the window is idle, 2 a phrase asked
// first, as 0. Timed is the search alone, from the call to its answer.
void BM_FirstSearch(benchmark::State& state) {
    static ShippedSearch shipped;
    const bool prepared = state.range(0) == 1;
    const QString query = state.range(0) == 2 ? QStringLiteral("رب العالمين") : QStringLiteral("نور");
    for (auto _ : state) {
        state.PauseTiming();
        auto repo = std::make_unique<QuranRepository>([db = shipped.db](bool) { return handOver(db); }, &shipped.prefs);
        if (prepared) awaitTask(repo->prepareSearch());
        state.ResumeTiming();
        const QuranVerseSearch found = awaitTask(repo->searchVersesDetailed(query));
        benchmark::DoNotOptimize(found.verses.size());
        state.PauseTiming();
        repo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One search of the shipped text (6,214 verses) through the program's one
// entry, with the canonical index and the near forms index already built,
// as the preparation at idle leaves them: what every search after the first
// costs. Argument: the query's row.
void BM_SearchShippedText(benchmark::State& state) {
    static ShippedSearch shipped;
    const QString query = QString::fromUtf16(kQueries[state.range(0)]);
    if (!shipped.repo.searchPrepared()) awaitTask(shipped.repo.prepareSearch());
    const QuranVerseSearch first = awaitTask(shipped.repo.searchVersesDetailed(query));
    qsizetype verses = 0;
    for (auto _ : state) {
        const QuranVerseSearch found = answerOf(shipped.repo.searchVersesDetailed(query));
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

// The reference: an FTS5 trigram index over the same folded text, built
// once in memory, asked for the verses holding the query's folded form
// through MATCH. A trigram index finds nothing for one or two letters, so
// those go to a scan of the same text in a plain table, as an SQL store
// answers them. It only finds verse numbers; it neither tells whole words
// from partial ones nor accepts everyday spellings.
class Fts5Reference {
public:
    explicit Fts5Reference(const QStringList& canonical) {
        sqlite3_open(":memory:", &m_db);
        exec("CREATE VIRTUAL TABLE verses USING fts5(text, tokenize='trigram')");
        exec("CREATE TABLE plain(text TEXT)");
        exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        for (const char* sql :
             {"INSERT INTO verses(rowid, text) VALUES (?, ?)", "INSERT INTO plain(rowid, text) VALUES (?, ?)"}) {
            sqlite3_prepare_v2(m_db, sql, -1, &insert, nullptr);
            for (qsizetype i = 0; i < canonical.size(); ++i) {
                const QByteArray text = canonical.at(i).toUtf8();
                sqlite3_bind_int64(insert, 1, i);
                sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
        }
        exec("COMMIT");
        sqlite3_prepare_v2(m_db, "SELECT rowid FROM verses WHERE verses MATCH ?", -1, &m_match, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT rowid FROM plain WHERE instr(text, ?) > 0", -1, &m_scan, nullptr);
    }
    ~Fts5Reference() {
        sqlite3_finalize(m_match);
        sqlite3_finalize(m_scan);
        sqlite3_close(m_db);
    }

    std::vector<int> find(const QString& folded) const {
        const bool trigrams = folded.size() >= 3;
        sqlite3_stmt* q = trigrams ? m_match : m_scan;
        const QByteArray arg = (trigrams ? QLatin1Char('"') + folded + QLatin1Char('"') : folded).toUtf8();
        sqlite3_bind_text(q, 1, arg.constData(), int(arg.size()), SQLITE_TRANSIENT);
        std::vector<int> rows;
        while (sqlite3_step(q) == SQLITE_ROW) rows.push_back(sqlite3_column_int(q, 0));
        sqlite3_reset(q);
        return rows;
    }

private:
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_match = nullptr;
    sqlite3_stmt* m_scan = nullptr;
};

void BM_SearchFts5TrigramReference(benchmark::State& state) {
    static ShippedSearch shipped;
    static const Fts5Reference reference = [] {
        QStringList canonical;
        for (const VerseModel& v : *awaitTask(shipped.repo.getAllVerses()))
            canonical.append(QuranSearchText::canonicalOf(v.textAr));
        return Fts5Reference(canonical);
    }();
    const QString query = QString::fromUtf16(kQueries[state.range(0)]);
    const QString folded = QuranSearchText::canonicalOf(cleanQuranQuery(query));
    size_t verses = 0;
    for (auto _ : state) {
        verses = reference.find(folded).size();
        benchmark::DoNotOptimize(verses);
    }
    state.counters["verses"] = double(verses);
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchFts5TrigramReference)->DenseRange(0, int(std::size(kQueries)) - 1)->Unit(benchmark::kMicrosecond);

// The canonical search text of every shipped verse, which the first search
// builds from a database that does not store it.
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

// The verse index of the shipped text (its distinct words, and letters,
// pairs and triples for the verses and for the words), built once per run
// by the preparation at idle, off the interface thread.
void BM_BuildVerseIndex(benchmark::State& state) {
    static ShippedSearch shipped;
    QStringList canonical;
    for (const VerseModel& v : *awaitTask(shipped.repo.getAllVerses()))
        canonical.append(QuranSearchText::canonicalOf(v.textAr));
    for (auto _ : state) {
        QuranVerseIndex index = QuranVerseIndex::build(canonical);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_BuildVerseIndex)->Unit(benchmark::kMillisecond);

// The near forms index of the shipped text, built once per run by the
// preparation at idle, off the interface thread.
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

// The near forms of one query's key alone, which a one-word search asked
// before the preparation at idle gathers on the interface thread from a
// database that does not store the written forms.
void BM_BuildNearFormsOfOneKey(benchmark::State& state) {
    static ShippedSearch shipped;
    QStringList texts;
    for (const VerseModel& v : *awaitTask(shipped.repo.getAllVerses())) texts.append(v.textAr);
    const QString key = alifBlindKey(QStringLiteral("نور"));
    for (auto _ : state) {
        NearFormIndex index = NearFormIndex::buildOfKey(texts, key);
        benchmark::DoNotOptimize(index.keyCount());
    }
}
BENCHMARK(BM_BuildNearFormsOfOneKey)->Unit(benchmark::kMillisecond);

}  // namespace
