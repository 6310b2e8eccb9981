/*
 * Measures how long the first opening of a bundled database takes when it must be unpacked from a
 * gzip or Brotli asset, next to command-line decoders working on the same files. One fixture,
 * shared by the whole process, generates the database, compresses it both ways and keeps its
 * uncompressed size, on which the throughput figures rest. The in-process runs delete the unpacked
 * copy between iterations with the timer stopped; the command runs overwrite one output file.
 */
#include "platform/assets/asset_bundle.h"
#include "core/content/test_support/await_task.h"
#include "data/database/bundled_database.h"
#include "platform/compress/compression.h"
#include "platform/sqlite/sqlite.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A 50 MB database of prayer-table-like rows (text with repetition, as the
// shipped tables have), shipped as ".gz" and ".br" in a temporary bundle.
struct CopyFixture {
    QTemporaryDir dir;
    QString assets;
    QString databases;
    qint64 databaseBytes = 0;

    CopyFixture() {
        assets = dir.filePath("bundle");
        databases = dir.filePath("databases");
        QDir().mkpath(assets + "/assets/data");
        QDir().mkpath(databases);

        const QString source = dir.filePath("source.db");
        {
            auto db = SqliteDatabase::open(source);
            db->execute("CREATE TABLE prayer_times (id INTEGER PRIMARY KEY, city_id INTEGER, month INTEGER, "
                        "day INTEGER, fajr TEXT, shurouq TEXT, dhuhr TEXT, asr TEXT, maghrib TEXT, isha TEXT, "
                        "note TEXT)");
            // One transaction around the 550,000 inserts: in SQLite's autocommit mode each would
            // be a commit of its own.
            db->transaction([](SqliteDatabase& d) {
                for (int i = 0; i < 550000; ++i) {
                    // Shifts a base minute by 0 to 89 with the row and prints it as a time: for
                    // row 13 and base 300, 13 * 7 % 90 is 1, so minute 301 gives "05:01".
                    auto t = [i](int base) {
                        const int m = (base + (i * 7) % 90) % 1440;
                        return QString::asprintf("%02d:%02d", m / 60, m % 60);
                    };
                    // The checksum is a 32-bit unsigned product that wraps: row 1 gives
                    // 2654435761, row 2 gives 1013904226. The odd multiplier keeps it distinct
                    // from row to row.
                    d.execute("INSERT INTO prayer_times VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              {i, i / 366, (i / 31) % 12 + 1, i % 31 + 1, t(300), t(400), t(740), t(930), t(1100),
                               t(1180),
                               QString("city %1 row %2 checksum %3").arg(i / 366).arg(i).arg(i * 2654435761u)});
                }
            });
            // Closed before the file is read back as raw bytes, so that the compressed assets hold
            // the finished database.
            db->close();
        }
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        databaseBytes = bytes.size();
        write(assets + "/assets/data/gz.db.gz", Compression::gzip(bytes));
        // Quality 9: the shipped quality 11 takes minutes on 50 MB; decoding
        // speed hardly depends on it.
        write(assets + "/assets/data/br.db.br", Compression::brotliEncode(bytes, 9));
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    // Built on the first call only: the library may enter a benchmark function several times while
    // it settles the iteration count, and the costly generation must not repeat.
    static CopyFixture& get() {
        static CopyFixture fixture;
        return fixture;
    }
};

// The asset name carries no compression suffix: gz.db exists only as gz.db.gz and br.db only as
// br.db.br, so the name settles which format is decoded.
void firstUseCopy(benchmark::State& state, const char* asset, const char* file) {
    CopyFixture& fx = CopyFixture::get();
    AssetBundle::setRootFolder(fx.assets);
    Sqlite::setDatabasesPath(fx.databases);
    for (auto _ : state) {
        state.PauseTiming();
        // Without these two steps the second iteration would find the copy the first one left.
        // Connections are closed before the file under them is deleted.
        closeBundledDatabasesForTesting();
        Sqlite::deleteDatabase(QDir(fx.databases).filePath(file));
        state.ResumeTiming();
        BundledDatabaseOptions options;
        options.readOnly = true;
        DatabasePtr db = awaitTask(openBundledDatabase(asset, file, options));
        benchmark::DoNotOptimize(db.get());
    }
    closeBundledDatabasesForTesting();
    state.SetBytesProcessed(state.iterations() * fx.databaseBytes);
    state.counters["db_MB"] = double(fx.databaseBytes) / 1e6;
}

void externalDecoder(benchmark::State& state, const char* command, const char* asset, bool sync = false) {
    CopyFixture& fx = CopyFixture::get();
    const QString out = QDir(fx.databases).filePath("external.db");
    QString shell = QString("%1 '%2/assets/data/%3' > '%4'").arg(command, fx.assets, asset, out);
    // With && the sync runs only after a successful decode, and the exit status checked below
    // covers both.
    if (sync) shell += QString(" && sync '%1'").arg(out);
    const QByteArray line = shell.toLocal8Bit();
    for (auto _ : state) {
        if (std::system(line.constData()) != 0) state.SkipWithError("decoder failed");
    }
    QFile::remove(out);
    state.SetBytesProcessed(state.iterations() * fx.databaseBytes);
}

void BM_FirstUseCopyFromGzip(benchmark::State& state) { firstUseCopy(state, "assets/data/gz.db", "gz.db"); }
void BM_FirstUseCopyFromBrotli(benchmark::State& state) { firstUseCopy(state, "assets/data/br.db", "br.db"); }
void BM_ZcatSameFile(benchmark::State& state) { externalDecoder(state, "zcat", "gz.db.gz"); }
void BM_BrotliDecodeSameFile(benchmark::State& state) { externalDecoder(state, "brotli -d -c", "br.db.br"); }
// The command with the one thing the copy adds for its atomic replace: the
// file on the disk before the rename (sync FILE is fsync of that file).
void BM_BrotliDecodeSameFileThenSync(benchmark::State& state) {
    externalDecoder(state, "brotli -d -c", "br.db.br", true);
}
void BM_ZcatSameFileThenSync(benchmark::State& state) { externalDecoder(state, "zcat", "gz.db.gz", true); }

// Wall time, because the commands work in child processes, whose processor time this thread's
// clock would not show.
BENCHMARK(BM_FirstUseCopyFromGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ZcatSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ZcatSameFileThenSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FirstUseCopyFromBrotli)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BrotliDecodeSameFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BrotliDecodeSameFileThenSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
