#include "data/library/library_packs.h"

#include "platform/base/errors.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace std::chrono_literals;

QString surahPath(const QString& id, int surah) {
    return QStringLiteral("/divuvaveza/tafsir/%1/%2").arg(id, LibraryPacks::surahFileName(surah));
}

QByteArray surahBody(int surah) { return QByteArray("surah-") + QByteArray::number(surah); }

LibraryPackInfo pack(const QString& id, LibraryPackKind kind = LibraryPackKind::tafsir) {
    LibraryPackInfo info;
    info.id = id;
    info.title = id;
    info.kind = kind;
    return info;
}

class LibraryPacksTest : public ::testing::Test {
protected:
    LibraryPacksTest() {
        LibraryPacksOptions options;
        options.root = dir.path();
        options.server = [this] { return server.url(QStringLiteral("/")); };
        options.retryDelayUnit = 5ms;
        options.surahTimeout = 400ms;
        options.catalogTimeout = 400ms;
        packs = std::make_unique<LibraryPacks>(options);
        // Every surah of every pack answers 200 unless a test says otherwise.
        server.onRequest([this](const LocalHttpRequest& request) -> std::optional<LocalHttpResponse> {
            ++hits[request.path];
            if (answer) return answer(request);
            return std::nullopt;
        });
    }
    void serveAll(const QString& id) {
        for (int s = 1; s <= 114; ++s) server.on(surahPath(id, s), 200, surahBody(s));
    }
    QString kindDir() const { return dir.file(QStringLiteral("tafsir")); }
    int surahHits(const QString& id) const {
        int n = 0;
        for (int s = 1; s <= 114; ++s) n += hits.value(surahPath(id, s));
        return n;
    }

    TempDir dir;
    LocalHttpServer server;
    QHash<QString, int> hits;
    std::function<std::optional<LocalHttpResponse>(const LocalHttpRequest&)> answer;
    std::unique_ptr<LibraryPacks> packs;
};

TEST(LibraryPackIdTest, OnlyPlainNamesAreTaken) {
    const struct {
        const char* id;
        bool valid;
    } cases[] = {{"baghawi", true}, {"A1_b-2", true},   {"9", true},     {"", false},      {"..", false},
                 {"../x", false},   {"a/b", false},     {"a\\b", false}, {"_x", false},    {"-x", false},
                 {"x.part", false}, {"x\n", false},     {"ب", false},    {"a b", false},   {"%2e%2e", false}};
    for (const auto& c : cases) EXPECT_EQ(isValidLibraryPackId(QString::fromUtf8(c.id)), c.valid) << c.id;
    EXPECT_TRUE(isValidLibraryPackId(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(isValidLibraryPackId(QString(65, QLatin1Char('a'))));
}

TEST(LibraryPackServerTest, OnlyHttpsOrThisComputer) {
    EXPECT_EQ(libraryPacksBaseUrlFor(QStringLiteral("https://packs.example")).host(), QStringLiteral("packs.example"));
    EXPECT_FALSE(libraryPacksBaseUrlFor(QStringLiteral("http://127.0.0.1:8080")).isEmpty());
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("http://packs.example")).isEmpty());
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("ftp://packs.example")).isEmpty());
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("  ")).isEmpty());
}

TEST_F(LibraryPacksTest, CatalogDecodesEntriesAndKeepsTheListForOffline) {
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200,
              fixtures::readSource(QStringLiteral("data/library/pack_catalog_fixture.json")));
    const QList<LibraryPackInfo> list = awaitTask(packs->catalog(LibraryPackKind::tafsir));
    ASSERT_EQ(list.size(), 3);  // the climbing id is refused
    EXPECT_EQ(list[0].title, QStringLiteral("معالم التنزيل"));
    EXPECT_EQ(list[0].deathYear, 516);
    EXPECT_TRUE(list[0].vocalised);
    EXPECT_EQ(list[0].bytes, 1572864);
    EXPECT_EQ(list[1].author, QStringLiteral("A. Translator"));
    EXPECT_FALSE(list[1].vocalised);  // only the JSON true counts
    EXPECT_EQ(list[2].title, QStringLiteral("no_title"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("tafsir/catalog.json"))));

    // Failures of every kind fall back to the list kept last time; a 200
    // that does not decode never replaces it.
    const QByteArray kept = dir.read(QStringLiteral("tafsir/catalog.json"));
    const struct {
        const char* name;
        LocalHttpResponse response;
    } failures[] = {{"404", {404, {}, "[]"}},
                    {"500", {500, {}, "oops"}},
                    {"undecodable 200", {200, {}, "[{\"id\": 3}"}},
                    {"dropped", {200, {}, QByteArray(200, '['), true, 0, 0, 0, 10}},
                    {"slow", {200, {}, "[]", true, 2000}}};
    for (const auto& f : failures) {
        answer = [&](const LocalHttpRequest&) { return std::optional<LocalHttpResponse>(f.response); };
        const QList<LibraryPackInfo> again = awaitTask(packs->catalog(LibraryPackKind::tafsir));
        EXPECT_EQ(again.size(), 3) << f.name;
        EXPECT_EQ(dir.read(QStringLiteral("tafsir/catalog.json")), kept) << f.name;
    }
}

TEST_F(LibraryPacksTest, CatalogWithoutServerOrCopyIsEmpty) {
    LibraryPacksOptions options;
    options.root = dir.path();
    options.server = [] { return QUrl(); };
    LibraryPacks offline(options);
    EXPECT_FALSE(offline.hasServer());
    EXPECT_TRUE(awaitTask(offline.catalog(LibraryPackKind::translation)).isEmpty());
    EXPECT_FALSE(awaitTask(offline.download(pack(QStringLiteral("p")))));
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("translations"))).isDir());
}

TEST_F(LibraryPacksTest, DownloadInstallsAndMissingSurahStaysAbsent) {
    serveAll(QStringLiteral("p1"));
    server.on(surahPath(QStringLiteral("p1"), 9), 404, "no");
    QList<double> fractions;
    auto sub = packs->progress.subscribe([&](const QMap<QString, double>& m) {
        if (m.contains(QStringLiteral("p1"))) fractions.append(m.value(QStringLiteral("p1")));
    });
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p1"))), 20000));
    EXPECT_EQ(packs->revision.value(), 1);
    EXPECT_TRUE(packs->progress.value().isEmpty());
    ASSERT_EQ(fractions.size(), 115);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    const QString folder = packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p1"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".part")));
    EXPECT_EQ(packs->surahBytes(folder, 8), surahBody(8));
    EXPECT_FALSE(packs->surahBytes(folder, 9).has_value());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 113);  // nothing half-written is left
    const QList<LibraryPackInfo> installed = packs->installed(LibraryPackKind::tafsir);
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0].id, QStringLiteral("p1"));
}

TEST_F(LibraryPacksTest, DroppedConnectionIsRetriedAndTheDownloadGoesOn) {
    serveAll(QStringLiteral("p"));
    int attempts = 0;
    answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        if (r.path != surahPath(QStringLiteral("p"), 40) || ++attempts > 2) return std::nullopt;
        return LocalHttpResponse{200, {}, QByteArray(100, 'x'), true, 0, 0, 0, 5};
    };
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(packs->surahBytes(packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p")), 40), surahBody(40));
}

TEST_F(LibraryPacksTest, FailuresKeepThePartFolderAndTheNextDownloadResumes) {
    serveAll(QStringLiteral("p"));
    const struct {
        const char* name;
        LocalHttpResponse response;
        int requestsForSurah;
    } cases[] = {{"500", {500, {}, "down"}, 1},
                 {"dropped three times", {200, {}, QByteArray(100, 'x'), true, 0, 0, 0, 5}, 3},
                 {"slow three times", {200, {}, "late", true, 2000}, 3}};
    for (const auto& c : cases) {
        hits.clear();
        QDir(dir.file(QStringLiteral("tafsir"))).removeRecursively();
        answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
            if (r.path == surahPath(QStringLiteral("p"), 5)) return c.response;
            return std::nullopt;
        };
        EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000)) << c.name;
        EXPECT_EQ(hits.value(surahPath(QStringLiteral("p"), 5)), c.requestsForSurah) << c.name;
        EXPECT_EQ(surahHits(QStringLiteral("p")), 4 + c.requestsForSurah) << c.name;
        EXPECT_TRUE(packs->progress.value().isEmpty()) << c.name;
        EXPECT_TRUE(packs->installed(LibraryPackKind::tafsir).isEmpty()) << c.name;
        const QString part = dir.file(QStringLiteral("tafsir/p.part"));
        EXPECT_EQ(QDir(part).entryList(QDir::Files),
                  (QStringList{QStringLiteral("001.json.br"), QStringLiteral("002.json.br"), QStringLiteral("003.json.br"),
                               QStringLiteral("004.json.br")}))
            << c.name;

        answer = nullptr;
        hits.clear();
        EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000)) << c.name;
        EXPECT_EQ(hits.value(surahPath(QStringLiteral("p"), 1)), 0) << c.name;
        EXPECT_EQ(surahHits(QStringLiteral("p")), 110) << c.name;
    }
}

TEST_F(LibraryPacksTest, StopEndsBeforeTheNextSurahAndSecondStartIsRefused) {
    serveAll(QStringLiteral("p"));
    answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        if (r.path == surahPath(QStringLiteral("p"), 17)) packs->cancel(QStringLiteral("p"));
        return std::nullopt;
    };
    testing_support::Running<bool> first(packs->download(pack(QStringLiteral("p"))));
    ASSERT_SOON(packs->isDownloading(QStringLiteral("p")));
    EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("p")))));
    EXPECT_FALSE(first.wait(20000));
    EXPECT_EQ(QDir(dir.file(QStringLiteral("tafsir/p.part"))).entryList(QDir::Files).size(), 17);
    answer = nullptr;
    hits.clear();
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
    EXPECT_EQ(surahHits(QStringLiteral("p")), 114 - 17);
}

TEST_F(LibraryPacksTest, InstalledListKeepsOrderAndSurvivesDamage) {
    for (const char* id : {"a", "b"}) serveAll(QString::fromLatin1(id));
    for (const char* id : {"a", "b", "a"}) {
        LibraryPackInfo info = pack(QString::fromLatin1(id));
        info.title = QStringLiteral("عنوان ") + QString::fromLatin1(id);
        ASSERT_TRUE(awaitTask(packs->download(info), 20000));
    }
    QStringList ids;
    for (const auto& p : packs->installed(LibraryPackKind::tafsir)) ids.append(p.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));  // a reinstall goes last
    EXPECT_EQ(packs->revision.value(), 3);

    // A damaged list is rebuilt from the pack folders, titles from the kept catalogue.
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200,
              R"([{"id": "a", "title": "من القائمة"}])");
    awaitTask(packs->catalog(LibraryPackKind::tafsir));
    dir.write(QStringLiteral("tafsir/installed.json"), "[{\"id\": ");
    const QList<LibraryPackInfo> rebuilt = packs->installed(LibraryPackKind::tafsir);
    ASSERT_EQ(rebuilt.size(), 2);
    EXPECT_EQ(rebuilt[0].title, QStringLiteral("من القائمة"));
    EXPECT_EQ(rebuilt[1].title, QStringLiteral("b"));

    // Removing a pack that is not installed still rewrites the list.
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("zzz")));
    EXPECT_EQ(packs->revision.value(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(dir.read(QStringLiteral("tafsir/installed.json"))).array().size(), 2);
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("a")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("tafsir/a"))));
    ASSERT_EQ(packs->installed(LibraryPackKind::tafsir).size(), 1);
    EXPECT_EQ(packs->installed(LibraryPackKind::tafsir)[0].id, QStringLiteral("b"));
}

TEST_F(LibraryPacksTest, IdsNeverReachOutsideThePacksFolder) {
    const QString outside = dir.write(QStringLiteral("elsewhere/keep.txt"), "keep");
    EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("../elsewhere")))));
    EXPECT_THROW(packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("../elsewhere")), StateError);
    EXPECT_THROW(awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral(".."))), StateError);
    // A link planted under a pack's name is taken away, not followed.
    QDir().mkpath(kindDir());
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("elsewhere")), dir.file(QStringLiteral("tafsir/linked"))));
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("linked")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("tafsir/linked"))).isSymLink());
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
