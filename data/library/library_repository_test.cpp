/*
 * Runs the repository against a real data source, pack store and preferences file inside a
 * temporary folder; only the hadith collections and the clock are faked. The fixture wires these
 * together, and its helpers write the index and packs to disk as the app would find them. A built
 * index is reused until the pack revision changes, so tests that alter its inputs install a pack
 * to get a new one. The last test leaves the repository out and compares the surah file reader
 * with Qt's JSON parser.
 */
#include "data/library/library_repository.h"

#include "data/hadith/hadith_data_source.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace {

// Stands in for the hadith content. Its call counter shows how often the index was really built,
// since a build asks for the collections and a cached index does not.
class FakeHadith : public HadithDataSource {
public:
    QList<HadithCollection> collections;
    bool fail = false;
    int calls = 0;
    QCoro::Task<QList<HadithCollection>> getCollections() override {
        // Counted before the failure check, so failed requests count too. The exception is thrown
        // inside the coroutine and reaches whoever awaits the task.
        ++calls;
        if (fail) throw StateError(QStringLiteral("no hadith"));
        co_return collections;
    }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64) override { co_return {}; }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }
};

QJsonValue fixturePart(const char* key) {
    return fixtures::loadJson(QStringLiteral("data/library/tafsir_fixture.json")).object().value(QLatin1String(key));
}

// QJsonDocument takes an array or an object but not a bare QJsonValue, hence the two branches.
// toJson() indents by default, so files made here have line breaks and spaces between tokens.
QByteArray brotliOf(const QJsonValue& v) {
    return Compression::brotliEncode(v.isArray() ? QJsonDocument(v.toArray()).toJson()
                                                 : QJsonDocument(v.toObject()).toJson());
}

QStringList ids(const QList<LibraryBook>& books) {
    QStringList out;
    for (const auto& b : books) out.append(b.id);
    return out;
}

// Member order matters: dir is declared first because prefs builds its path from it in the
// initializer list, and repo comes after prefs because it holds a plain pointer to it and must be
// destroyed sooner.
class LibraryRepositoryTest : public ::testing::Test {
protected:
    LibraryRepositoryTest() : prefs(dir.file(QStringLiteral("prefs.json"))) {
        // The asset root is global to the process, not part of this object. The destructor resets
        // it so that a later test does not look for assets in a folder belonging to this one.
        AssetBundle::setRootFolder(dir.path());
        LibraryPacksOptions options;
        options.root = dir.file(QStringLiteral("packs"));
        options.server = [] { return QUrl(); };
        packs = std::make_shared<LibraryPacks>(options);
        hadith->collections = {{3, QStringLiteral("ألفا"), 40, QStringLiteral("alpha")},
                               {4, QStringLiteral("بيتا"), 50, QStringLiteral("beta")},
                               {7, QStringLiteral("اللؤلؤ"), 1906, QStringLiteral("lulu_marjan")}};
        source = std::make_shared<LibraryJsonDataSource>(
            packs, std::make_shared<HadithRepository>(std::vector<std::shared_ptr<HadithDataSource>>{hadith},
                                                      HadithRepository::DailyHooks{}, &prefs));
        // The lambda reads the member at each call, so a test moves the repository's clock simply
        // by changing now.
        repo = std::make_unique<LibraryRepository>(source, &prefs, [this] { return now; });
    }
    ~LibraryRepositoryTest() override { AssetBundle::setRootFolder({}); }
    void writeIndex() {
        dir.write(QStringLiteral("assets/data/library/index.json"),
                  fixtures::readSource(QStringLiteral("data/library/library_index_fixture.json")));
    }
    // An installed tafsir pack whose surahs hold the fixture's per-surah entries.
    void installPack(const QString& id, QList<int> surahs) {
        // The pack folder comes from the pack store, but dir.write takes paths relative to the
        // temporary folder, so the path is converted below. An empty surah list gives a pack that
        // is registered but has no text files.
        const QString folder = packs->folderOf(LibraryPackKind::tafsir, id);
        for (int s : surahs)
            dir.write(QDir(dir.path()).relativeFilePath(folder) + QLatin1Char('/') + LibraryPacks::surahFileName(s),
                      brotliOf(fixturePart("per_surah")));
        // Reads the list, appends and writes it back, so packs installed earlier in a test stay
        // registered and keep their order.
        QJsonArray list = QJsonDocument::fromJson(dir.read(QStringLiteral("packs/tafsir/installed.json"))).array();
        list.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("title"), QStringLiteral("حزمة ") + id},
                                {QStringLiteral("death_year"), 310},
                                {QStringLiteral("ayahs"), 6236}});
        dir.write(QStringLiteral("packs/tafsir/installed.json"), QJsonDocument(list).toJson());
        // The files were changed behind the pack store's back, so the revision has to be raised by
        // hand. Without this the repository would go on returning the index it built before.
        packs->revision.set(packs->revision.value() + 1);
    }

    TempDir dir;
    Preferences prefs;
    std::shared_ptr<LibraryPacks> packs;
    std::shared_ptr<FakeHadith> hadith = std::make_shared<FakeHadith>();
    std::shared_ptr<LibraryJsonDataSource> source;
    std::unique_ptr<LibraryRepository> repo;
    qint64 now = 1700000000123;
};

TEST_F(LibraryRepositoryTest, IndexMergesFileHadithAndPacks) {
    writeIndex();
    // The shipped per-surah tafsir has a file; "t_absent" has none and is
    // not offered.
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/002.json.br"), brotliOf(fixturePart("per_surah")));
    // Installed against alphabetical order on purpose: the checks below expect zeta at 1000 and
    // alif at 1001, which shows that packs are numbered by installation and not by name.
    installPack(QStringLiteral("zeta"), {1});
    installPack(QStringLiteral("alif"), {1});
    const LibraryIndex index = awaitTask(repo->getIndex());
    QStringList categories;
    // Joining id and sort order into one string lets a single list comparison check membership,
    // order and numbering together.
    for (const auto& c : index.categories) categories.append(c.id + QLatin1Char('/') + QString::number(c.sortOrder));
    EXPECT_EQ(categories,
              (QStringList{QStringLiteral("hadith/0"), QStringLiteral("fiqh/1"), QStringLiteral("tafsir/2")}));
    EXPECT_EQ(index.categories[0].icon, QStringLiteral("book"));
    // The full ordered list is compared, so an extra book fails as surely as a missing one. Packs
    // appear under their id with "qp_" in front.
    EXPECT_EQ(ids(index.books),
              (QStringList{QStringLiteral("prose"), QStringLiteral("odd"), QStringLiteral("hafs"),
                           QStringLiteral("hadith_alpha"), QStringLiteral("hadith_lulu_marjan"),
                           QStringLiteral("hadith_beta"), QStringLiteral("t_lazy"), QStringLiteral("qp_zeta"),
                           QStringLiteral("qp_alif"), QStringLiteral("t_whole")}));
    // A coming-soon entry does not hide the collection; an available one replaces it.
    const LibraryBook alpha = *index.book(QStringLiteral("hadith_alpha"));
    EXPECT_EQ(alpha.type, LibraryBookType::hadithCollection);
    EXPECT_EQ(alpha.status, LibraryBookStatus::available);
    EXPECT_EQ(alpha.titleAr, QStringLiteral("ألفا"));
    EXPECT_FALSE(alpha.coverAsset.has_value());
    // The fake collection is titled only "بيتا"; the longer title can come only from the index
    // file, so it shows which of the two entries won.
    EXPECT_EQ(index.book(QStringLiteral("hadith_beta"))->titleAr, QStringLiteral("بيتا من الفهرس"));
    EXPECT_EQ(index.book(QStringLiteral("hadith_lulu_marjan"))->coverAsset,
              QStringLiteral("assets/images/library/lulu_marjan_cover.webp"));
    EXPECT_FALSE(index.book(QStringLiteral("prose"))->hafsScript);
    EXPECT_TRUE(index.book(QStringLiteral("hafs"))->hafsScript);
    const LibraryBook odd = *index.book(QStringLiteral("odd"));
    EXPECT_EQ(odd.type, LibraryBookType::placeholder);
    EXPECT_EQ(odd.status, LibraryBookStatus::comingSoon);
    EXPECT_EQ(odd.sourceKind, LibrarySourceKind::placeholder);  // no file can name a download
    EXPECT_EQ(index.book(QStringLiteral("t_lazy"))->itemCount, 4);
    const LibraryBook zeta = *index.book(QStringLiteral("qp_zeta"));
    EXPECT_EQ(zeta.sortOrder, 1000);
    EXPECT_EQ(index.book(QStringLiteral("qp_alif"))->sortOrder, 1001);
    EXPECT_EQ(zeta.sourceKind, LibrarySourceKind::download);
    EXPECT_EQ(zeta.asset, packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("zeta")));
    // 310 is the death_year that installPack wrote. Building the index publishes it through a
    // global lookup, which is read here without going through the repository.
    EXPECT_EQ(downloadedTafsirDeaths().value(QStringLiteral("qp_zeta")), 310);
}

// Checks the index cache from both sides: overlapping and repeated calls share one build, and a
// changed pack revision forces another.
TEST_F(LibraryRepositoryTest, IndexIsBuiltOncePerPackRevision) {
    writeIndex();
    // Both requests are started before either is waited for, so the second arrives while the first
    // may still be running. It must join that build and not begin its own.
    testing_support::Running<LibraryIndex> first(repo->getIndex());
    testing_support::Running<LibraryIndex> second(repo->getIndex());
    EXPECT_EQ(first.wait().books.size(), second.wait().books.size());
    awaitTask(repo->getIndex());
    // Three requests so far, two overlapping and one afterwards, have cost one build.
    EXPECT_EQ(hadith->calls, 1);
    installPack(QStringLiteral("p"), {1});
    EXPECT_TRUE(awaitTask(repo->getIndex()).book(QStringLiteral("qp_p")).has_value());
    EXPECT_EQ(hadith->calls, 2);
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("p")));
    EXPECT_FALSE(awaitTask(repo->getIndex()).book(QStringLiteral("qp_p")).has_value());
    // Removing the pack takes the book out of the index but leaves its death year in the global
    // lookup, so the lookup can hold more books than the index.
    EXPECT_TRUE(downloadedTafsirDeaths().contains(QStringLiteral("qp_p")));
}

// Separates two cases that are easy to confuse: an index file that exists but is malformed must
// fail, while one that does not exist is replaced by the copy built into the program.
TEST_F(LibraryRepositoryTest, BrokenIndexFailsEveryTimeAndMissingIndexUsesTheBuiltInCopy) {
    const struct {
        const char* name;
        QByteArray json;
    } broken[] = {{"book without slug", R"({"books": [{"id": "x", "category_id": "c", "title_ar": "t"}]})"},
                  {"sort order as text", R"({"categories": [{"id": "c", "title_ar": "t", "sort_order": "1"}]})"},
                  {"not an object", "[]"}};
    for (const auto& b : broken) {
        dir.write(QStringLiteral("assets/data/library/index.json"), b.json);
        // The pack serves only to raise the revision, so that every broken file is met by a fresh
        // build. Spaces become underscores because the name is used as a pack id.
        installPack(QString::fromLatin1(b.name).replace(QLatin1Char(' '), QLatin1Char('_')), {});
        EXPECT_THROW(awaitTask(repo->getIndex()), StateError) << b.name;
        // The second call runs at the same revision. It must fail as well, so an error may not
        // leave behind an empty or partial index that later calls would accept.
        EXPECT_THROW(awaitTask(repo->getIndex()), StateError) << b.name << " (second call)";
    }
    QFile::remove(dir.file(QStringLiteral("assets/data/library/index.json")));
    installPack(QStringLiteral("again"), {});
    const LibraryIndex index = awaitTask(repo->getIndex());
    EXPECT_EQ(index.categories.size(), 6);
    EXPECT_EQ(index.categories[0].titleAr, QStringLiteral("كتب الحديث"));
    EXPECT_EQ(index.book(QStringLiteral("hadith_lulu_marjan"))->titleAr,
              QStringLiteral("اللؤلؤ والمرجان فيما اتفق عليه الشيخان"));
    // Compares the built-in copy with its source file byte for byte, so the two have to be edited
    // together, white space included.
    EXPECT_EQ(LibraryJsonDataSource::builtInIndexJson().toUtf8(),
              fixtures::readSource(QStringLiteral("data/library/builtin_library_index.json")));

    EXPECT_FALSE(index.book(QStringLiteral("hadith_lulu_marjan"))->notInstalled);
    // 1906 is the count given to the fake collection in the fixture's constructor.
    EXPECT_EQ(index.book(QStringLiteral("hadith_lulu_marjan"))->itemCount, 1906);

    // Without hadith content the library still opens; the collections the
    // index names are listed as not installed and count nothing.
    hadith->fail = true;
    // Setting the flag alone would change nothing, as the index built above is still valid for its
    // revision. The new pack forces a build that meets the failing source.
    installPack(QStringLiteral("later"), {});
    const LibraryIndex without = awaitTask(repo->getIndex());
    EXPECT_TRUE(without.book(QStringLiteral("qp_later")).has_value());
    const std::optional<LibraryBook> lulu = without.book(QStringLiteral("hadith_lulu_marjan"));
    // An assertion and not an expectation, because the next lines dereference the optional.
    ASSERT_TRUE(lulu);
    EXPECT_TRUE(lulu->notInstalled);
    EXPECT_EQ(lulu->itemCount, 0);
}

// Covers the ids given to sections and blocks, the errors for malformed books, and the message for
// a book with no asset path.
TEST_F(LibraryRepositoryTest, BookContentDerivesIdsAndFailsClearly) {
    dir.write(QStringLiteral("assets/data/library/books/b.json"),
              fixtures::readSource(QStringLiteral("data/library/library_book_fixture.json")));
    LibraryBook book;
    book.id = QStringLiteral("b");
    book.asset = QStringLiteral("assets/data/library/books/b.json");
    const BookContent content = awaitTask(repo->getBookContent(book));
    ASSERT_EQ(content.chapters.size(), 2);
    const BookSection& first = content.chapters[0].sections[0];
    EXPECT_EQ(first.id, QStringLiteral("b-chapter-0-section-0"));
    QStringList blockIds;
    for (const auto& block : first.blocks) blockIds.append(block.id);
    // Four blocks end in the number 7, so the number in an id is not the block's position in the
    // resulting list. Code must look blocks up by id and not work out an index from it.
    EXPECT_EQ(blockIds, (QStringList{QStringLiteral("b-chapter-0-section-0-block-1"),
                                     QStringLiteral("b-chapter-0-section-0-block-2"),
                                     QStringLiteral("b-chapter-0-section-0-block-3"),
                                     QStringLiteral("b-chapter-0-section-0-block-7")}));
    EXPECT_EQ(first.blocks[1].type, ContentBlockType::paragraph);  // "Heading" is not "heading"
    EXPECT_EQ(first.blocks[3].type, ContentBlockType::quote);
    EXPECT_EQ(first.blocks[3].page, 12);
    const BookChapter& second = content.chapters[1];
    EXPECT_TRUE(second.untitled);
    // The first section of this chapter is numbered 4, so section numbers too are no index into
    // the list. The id starts with "c2" where the first chapter's section had "b-chapter-0".
    EXPECT_EQ(second.sections[0].id, QStringLiteral("c2-section-4"));
    EXPECT_EQ(second.sections[0].tocTitleAr, QStringLiteral("فهرس"));
    EXPECT_EQ(second.sections[0].blocks[0].id, QStringLiteral("own"));
    EXPECT_EQ(second.sections[0].blocks[0].type, ContentBlockType::heading);

    const struct {
        const char* name;
        QByteArray json;
    } broken[] = {{"chapter without title", R"({"chapters": [{"sections": []}]})"},
                  {"toc title not text",
                   R"({"chapters": [{"title_ar": "x", "sections": [{"title_ar": "s", "toc_title_ar": 3}]}]})"},
                  {"untitled not boolean", R"({"chapters": [{"title_ar": "x", "untitled": "yes"}]})"}};
    // Each case overwrites the path that was read successfully above, with the same book. The
    // errors therefore also show that content is read from the file anew and not served from the
    // earlier result.
    for (const auto& b : broken) {
        dir.write(QStringLiteral("assets/data/library/books/b.json"), b.json);
        EXPECT_THROW(awaitTask(repo->getBookContent(book)), StateError) << b.name;
    }
    book.asset.reset();
    // Written as try and catch because the message is checked too. ADD_FAILURE is reached only if
    // the read succeeds, which would otherwise pass unnoticed.
    try {
        awaitTask(repo->getBookContent(book));
        ADD_FAILURE() << "a book without asset was read";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Library book b has no asset path."));
    }
}

TEST_F(LibraryRepositoryTest, ProgressListsKeepOrderAndDropMalformedElements) {
    // "nocolon", ":x" and "e:" are each malformed in a different way and vanish. "a:9" replaces
    // the value of "a:1", and "b:s:2:3" splits at its first colon only, leaving the place "s:2:3".
    prefs.setStringList(QString::fromLatin1(LibraryRepository::kProgressKey),
                        {QStringLiteral("a:1"), QStringLiteral("nocolon"), QStringLiteral(":x"), QStringLiteral("e:"),
                         QStringLiteral("b:s:2:3"), QStringLiteral("a:9")});
    // Of these only "a" and "d" survive: a fraction and a letter are not whole numbers, but a
    // negative number is. Book "b" thus has a place and no time.
    prefs.setStringList(
        QString::fromLatin1(LibraryRepository::kTouchedKey),
        {QStringLiteral("a:10"), QStringLiteral("b:1.5"), QStringLiteral("c:x"), QStringLiteral("d:-4")});
    const QMap<QString, QString> places = awaitTask(repo->getProgress());
    EXPECT_EQ(places, (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("9")},
                                              {QStringLiteral("b"), QStringLiteral("s:2:3")}}));
    EXPECT_EQ(awaitTask(repo->getProgressTimestamps()),
              (QMap<QString, qint64>{{QStringLiteral("a"), 10}, {QStringLiteral("d"), -4}}));
    EXPECT_EQ(awaitTask(repo->getLastReadBlockId(QStringLiteral("b"))), QStringLiteral("s:2:3"));
    EXPECT_FALSE(awaitTask(repo->getLastReadBlockId(QStringLiteral("zz"))).has_value());

    // Calls that nobody waits for each see the one before.
    testing_support::Running<void> one(repo->markBlockRead(QStringLiteral("p1"), QStringLiteral("new")));
    // Moved while the first call has not been waited for. The stamps expected below, ending in 123
    // for "new" and 128 for "a", show that each call reads the clock as it starts and not when it
    // is awaited.
    now += 5;
    testing_support::Running<void> two(repo->markBlockRead(QStringLiteral("p2"), QStringLiteral("a")));
    one.wait();
    two.wait();
    // "a" was marked last but stays first, because an update keeps the position; "new" is
    // appended. The malformed elements are gone from the stored list itself.
    EXPECT_EQ(prefs::readStringList(prefs, QString::fromLatin1(LibraryRepository::kProgressKey)),
              (QStringList{QStringLiteral("a:p2"), QStringLiteral("b:s:2:3"), QStringLiteral("new:p1")}));
    EXPECT_EQ(
        prefs::readStringList(prefs, QString::fromLatin1(LibraryRepository::kTouchedKey)),
        (QStringList{QStringLiteral("a:1700000000128"), QStringLiteral("d:-4"), QStringLiteral("new:1700000000123")}));
}

// Follows per-surah files through reading, the cache of recent surahs, and the refusal of files
// that do not have the expected form.
TEST_F(LibraryRepositoryTest, ShippedPerSurahTafsirAndItsCache) {
    for (int s = 1; s <= 13; ++s)
        dir.write(QStringLiteral("assets/data/library/tafsir/lazy/%1").arg(LibraryPacks::surahFileName(s)),
                  brotliOf(fixturePart("per_surah")));
    LibraryBook book;
    book.id = QStringLiteral("lz");
    book.titleAr = QStringLiteral("التفسير");
    book.asset = QStringLiteral("assets/data/library/tafsir/lazy");
    EXPECT_TRUE(repo->isLazyTafsir(book));
    const TafsirSurah two = awaitTask(repo->getTafsirSurah(book, 2));
    EXPECT_EQ(two.titleAr, QStringLiteral("التفسير"));
    QStringList entries;
    for (const auto& a : two.ayahs) entries.append(QString::number(a.ayah) + QLatin1Char('=') + a.textAr);
    // File order kept, blank text left out, surrounding spaces kept.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("3=الثالثة"), QStringLiteral("1=  الأولى  "), QStringLiteral("4=الرابعة")}));
    // The id ends in the ayah number, 3, though this is the first entry. Ids follow the file's
    // numbers, not positions.
    EXPECT_EQ(two.ayahs[0].id, QStringLiteral("lz-surah-2-ayah-3"));
    // The folder may be given with or without a trailing slash. The new book id keeps the answer
    // from coming out of the cache filled by the read above.
    book.asset = QStringLiteral("assets/data/library/tafsir/lazy/");
    book.id = QStringLiteral("lz2");
    EXPECT_EQ(awaitTask(repo->getTafsirSurah(book, 2)).ayahs.size(), 3);

    // Twelve surahs are kept, first in first out.
    book.id = QStringLiteral("fifo");
    // Thirteen reads against twelve places push out surah 1 and leave surahs 2 to 13.
    for (int s = 1; s <= 13; ++s) awaitTask(repo->getTafsirSurah(book, s));
    // Spoiling the files tells the two sources apart: a read that still succeeds can only have
    // come from the cache, and one that goes to disk must fail.
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/001.json.br"), "not brotli");
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/013.json.br"), "not brotli");
    EXPECT_EQ(awaitTask(repo->getTafsirSurah(book, 13)).ayahs.size(), 3);  // still cached
    EXPECT_ANY_THROW(awaitTask(repo->getTafsirSurah(book, 1)));            // evicted, read anew
    EXPECT_ANY_THROW(awaitTask(repo->getTafsirSurah(book, 1)));            // a failure is not cached

    // Each entry breaks a single rule: the outer value is an array, each element is a pair of a
    // number and a text, the bytes are valid UTF-8, and nothing follows the closing bracket.
    const struct {
        const char* name;
        QByteArray json;
    } wrong[] = {{"object", "{}"},
                 {"three elements", "[[1, \"a\", 2]]"},
                 {"text ayah", "[[\"1\", \"a\"]]"},
                 {"number text", "[[1, 2]]"},
                 {"not JSON", "[[1, \"a\"]"},
                 {"trailing text", "[[1, \"a\"]] x"},
                 {"not UTF-8", "[[1, \"\xD8\"]]"},
                 {"not a number", "[[Infinity, \"a\"]]"}};
    book.id = QStringLiteral("wrong");
    for (const auto& w : wrong) {
        book.id = QStringLiteral("wrong ") + QString::fromLatin1(w.name);  // each its own, so none is cached
        // The bad text is compressed properly, so the failure comes from the check of the content
        // and not from decompression.
        dir.write(QStringLiteral("assets/data/library/tafsir/lazy/020.json.br"), Compression::brotliEncode(w.json));
        EXPECT_THROW(awaitTask(repo->getTafsirSurah(book, 20)), StateError) << w.name;
    }
    // Escapes and spacing as any JSON writer may produce them.
    book.id = QStringLiteral("escapes");
    // The first text decodes to a quotation mark, the letter U+0628, the surrogate pair d83d de00
    // joined into U+1F600, a line break and a backslash. The number 2e0 must be read as 2.
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/021.json.br"),
              Compression::brotliEncode(" [ [ 2e0 ,\"\\\"\\u0628\\ud83d\\ude00\\n\\\\\" ] ,\n[-1,\"x\"]]\n"));
    const TafsirSurah escaped = awaitTask(repo->getTafsirSurah(book, 21));
    ASSERT_EQ(escaped.ayahs.size(), 2);
    EXPECT_EQ(escaped.ayahs[0].ayah, 2);
    EXPECT_EQ(escaped.ayahs[0].textAr,
              QStringLiteral("\"ب") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\n\\"));
    // Negative numbers come through unchanged: the reader does not check that an ayah number is in
    // range.
    EXPECT_EQ(escaped.ayahs[1].ayah, -1);
    book.asset.reset();
    try {
        awaitTask(repo->getTafsirSurah(book, 1));
        ADD_FAILURE() << "a tafsir without asset was read";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tafsir book escapes has no asset path."));
    }
}

// Takes whole tafsirs through each way of storing them: a downloaded pack, a shipped folder with
// one file per surah, and a single file in its current and legacy forms.
TEST_F(LibraryRepositoryTest, WholeTafsirContentInEveryForm) {
    // A pack lacking a surah gives one surah fewer.
    QList<int> surahs;
    // Leaves out surah 9, so the pack holds 113 of the 114 files, and with three entries in each
    // the flat list has 339.
    for (int s = 1; s <= 114; ++s)
        if (s != 9) surahs.append(s);
    installPack(QStringLiteral("pk"), surahs);
    const LibraryBook pack = *awaitTask(repo->getIndex()).book(QStringLiteral("qp_pk"));
    EXPECT_TRUE(repo->isLazyTafsir(pack));
    const TafsirContent packed = awaitTask(repo->getTafsirContent(pack));
    EXPECT_EQ(packed.surahs.size(), 113);
    EXPECT_EQ(packed.ayahs().size(), 113 * 3);
    // Asking a pack for a surah it lacks gives an empty result and no error, unlike the broken
    // files tested above.
    EXPECT_TRUE(awaitTask(repo->getTafsirSurah(pack, 9)).ayahs.isEmpty());

    // Shipped per-surah: the surahs the counts file lists for the folder, empty ones kept.
    dir.write(QStringLiteral("assets/data/library/tafsir/_ayah_counts.json"),
              R"({"lazy": {"10": 3, "2": 3}, "other": {"1": 1}})");
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/002.json.br"), brotliOf(fixturePart("per_surah")));
    // An empty file, although the counts promise three ayahs. The surah is still listed, so the
    // counts decide which surahs exist but are not enforced as totals.
    dir.write(QStringLiteral("assets/data/library/tafsir/lazy/010.json.br"), Compression::brotliEncode("[]"));
    LibraryBook lazy;
    lazy.id = QStringLiteral("lazy");
    lazy.asset = QStringLiteral("assets/data/library/tafsir/lazy/");
    const TafsirContent shipped = awaitTask(repo->getTafsirContent(lazy));
    ASSERT_EQ(shipped.surahs.size(), 2);
    EXPECT_EQ(shipped.surahs[0].number, 2);
    EXPECT_TRUE(shipped.surahs[1].ayahs.isEmpty());
    // Read again, and again: the counts read once serve every reading.
    for (int again = 2; again <= 3; ++again)
        EXPECT_EQ(awaitTask(repo->getTafsirContent(lazy)).surahs.size(), 2) << "reading " << again;
    // A folder the counts do not list is a fault of the shipped data, not a
    // book without text.
    LibraryBook unlisted = lazy;
    unlisted.asset = QStringLiteral("assets/data/library/tafsir/unlisted/");
    EXPECT_THROW(awaitTask(repo->getTafsirContent(unlisted)), StateError);

    // Whole-book files, the current form and the legacy one.
    LibraryBook whole;
    whole.id = QStringLiteral("w");
    whole.asset = QStringLiteral("assets/data/library/books/w.json");
    EXPECT_FALSE(repo->isLazyTafsir(whole));
    // The book names "w.json" while the file on disk is "w.json.br", so the reader has to find the
    // compressed form by itself.
    dir.write(QStringLiteral("assets/data/library/books/w.json.br"), brotliOf(fixturePart("whole")));
    const TafsirContent current = awaitTask(repo->getTafsirContent(whole));
    ASSERT_EQ(current.surahs.size(), 2);
    EXPECT_EQ(current.surahs[0].titleAr, QStringLiteral("الفاتحة"));
    EXPECT_EQ(current.surahs[1].titleAr, QStringLiteral("سورة 3"));
    ASSERT_EQ(current.surahs[1].ayahs.size(), 2);
    // This id does not begin with the book's id "w", whereas ids from per-surah files do, as in
    // "lz-surah-2-ayah-3". Ids of this form do not tell two books apart.
    EXPECT_EQ(current.surahs[1].ayahs[0].id, QStringLiteral("tafsir-surah-3-ayah-1"));
    EXPECT_EQ(current.surahs[1].ayahs[0].textAr, QStringLiteral("أ"));

    // Same book and same path as before, now with other content. The legacy result can appear only
    // if whole-book files are not cached.
    dir.write(QStringLiteral("assets/data/library/books/w.json.br"), brotliOf(fixturePart("legacy")));
    const TafsirContent legacy = awaitTask(repo->getTafsirContent(whole));
    ASSERT_EQ(legacy.surahs.size(), 2);
    const TafsirSurah& baqarah = legacy.surahs[0];
    ASSERT_EQ(baqarah.ayahs.size(), 2);
    // Ayah numbers may have gaps, here 3 and then 5, so a position in the list says nothing about
    // the number.
    EXPECT_EQ(baqarah.ayahs[0].ayah, 3);
    EXPECT_EQ(baqarah.ayahs[0].id, QStringLiteral("b3"));
    EXPECT_EQ(baqarah.ayahs[1].ayah, 5);
    EXPECT_EQ(baqarah.ayahs[1].textAr, QStringLiteral("بيان\nثان"));
    EXPECT_EQ(baqarah.ayahs[1].surah, 2);
    ASSERT_EQ(legacy.surahs[1].ayahs.size(), 1);
    EXPECT_EQ(legacy.surahs[1].ayahs[0].textAr, QStringLiteral("جديد"));  // the later section 3 wins

    dir.write(QStringLiteral("assets/data/library/tafsir/_ayah_counts.json"), R"({"lazy": {"two": 1}})");
    // The fixture's source has already read the counts and would go on using them. A new one is
    // needed to meet the changed file, whose key "two" is not a surah number.
    LibraryJsonDataSource fresh(
        packs, std::make_shared<HadithRepository>(std::vector<std::shared_ptr<HadithDataSource>>{hadith}));
    EXPECT_THROW(awaitTask(fresh.getTafsirContent(lazy)), StateError);
}

// Surah files are read without building a JSON document when they have the
// plain shape; whatever the form, the entries must be those a JSON parser
// finds in the file.
TEST(TafsirSurahFileTest, ReadsEveryFormAsAJsonParserDoes) {
    // No results are listed because Qt's parser supplies them. The rows go from empty and oddly
    // spaced arrays through escapes, number forms and surrogate pairs to raw multi-byte
    // characters, invalid UTF-8 and broken brackets. Several mix plain and escaped text in one
    // file, so the reader must give the same entries when it meets both.
    const QByteArray files[] = {
        "[]",
        " [ ] ",
        "[[1,\"نص\"],[2,\"\"],[3,\"  \"],[4,\"x\"]]",
        "\n[ [ 7 ,\t\"a\" ] ,\r\n[ -3 , \"b\" ] ]\n",
        "[[0,\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"],[-0,\"\\u0628\\u00e9x\\u0041\"]]",
        "[[5,\"before \\n after\"],[6,\"\\u0020\\u0009\"]]",
        "[[1.0,\"fraction\"],[2e1,\"exponent\"],[1234567890,\"ten digits\"],[3.9,\"cut\"]]",
        "[[12,\"\\ud83d\\ude00 pair\"],[13,\"plain\"]]",
        "[[1,\"بم\"],[20,\"\xF0\x9F\x98\x80\"]]",
        "[[1,\"\xD8\"]]",
        "[[1,\"\xC0\x80\"]]",
        "[[1,\"ب\xE2\x80\x8Fم\\nب\xF0\x9F\x98\x80\xD8\"]]",
        "[[1,\"\xE2\x80\x8Fبم\"],[2,\"م\xC3\xA9\"]]",
        "[[1,\"a\"]] ]",
        "[[1,\"a\"],]",
        "[[1,\"a\"]",
    };
    // No asset is set: the bytes are handed to the reader directly, and the book supplies only the
    // id prefix and the title.
    LibraryBook book;
    book.id = QStringLiteral("t");
    book.titleAr = QStringLiteral("التفسير");
    // The entries as "id=ayah|text", or "error" when the file is refused.
    const auto entries = [](const std::function<TafsirSurah()>& read) {
        QStringList out;
        try {
            const TafsirSurah surah = read();
            EXPECT_EQ(surah.titleAr, QStringLiteral("التفسير"));
            for (const TafsirAyah& a : surah.ayahs) {
                EXPECT_EQ(a.surah, 9);
                out.append(a.id + QLatin1Char('=') + QString::number(a.ayah) + QLatin1Char('|') + a.textAr);
            }
        } catch (const StateError&) {
            // Replaces the whole list, so entries gathered before an error never show up beside
            // it. Exceptions of other types are not caught and fail the test.
            out = QStringList{QStringLiteral("error")};
        }
        return out;
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.constData());
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(file, &error);
        QStringList expected;
        if (error.error != QJsonParseError::NoError) expected.append(QStringLiteral("error"));
        // After a parse error the document is null and its array empty, so the loop adds nothing
        // and "error" stays the only element.
        for (const QJsonValue& v : doc.array()) {
            const QString text = v.toArray().at(1).toString();
            // Trimming only decides whether a text counts as blank. A text that is kept goes into
            // the list with its surrounding spaces.
            if (text.trimmed().isEmpty()) continue;
            // Truncation goes toward zero: 3.9 becomes 3, 2e1 becomes 20 and -0 becomes 0.
            const int ayah = int(std::trunc(v.toArray().at(0).toDouble()));
            // The text is appended and not passed to arg(), so a percent sign followed by a digit
            // in it could not be taken for a place marker.
            expected.append(QStringLiteral("t-surah-9-ayah-%1=%2|").arg(ayah).arg(ayah) + text);
        }
        EXPECT_EQ(entries([&] { return TafsirSurah::fromSurahFile(file, book, 9); }), expected);
        // Decoded in two pieces split at every byte (each gzip member ends a
        // piece), so every token is cut somewhere.
        for (qsizetype cut = 0; cut <= file.size(); ++cut) {
            // Gzip allows several members one after another, and they decompress to the joined
            // content, so this is one valid stream with a boundary at the cut.
            const QByteArray twoMembers = Compression::gzip(file.left(cut)) + Compression::gzip(file.mid(cut));
            EXPECT_EQ(entries([&] {
                          return TafsirSurah::fromCompressedSurahFile(CompressionFormat::gzip, twoMembers, book, 9);
                      }),
                      expected)
                << "cut at " << cut;
        }
    }
}

}  // namespace
