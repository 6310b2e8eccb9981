/*
 * Drives the tafsir book switcher, the books screen, the author lines and the choice tile, mostly
 * against a small library built in a temporary folder. The fixture writes a JSON index there and
 * points the process-wide asset root and preferences at its own objects, so a test shapes the
 * library by rewriting files before it is read. Installed packs are another JSON file, followed by
 * a raised revision. Widgets that load on their own are polled with a time limit, then clicked or
 * typed into, and the tasks they answer are awaited.
 */
#include "features/tafsir/tafsir_book_switcher.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_choice_tile.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/hadith/hadith_data_source.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers each hadith query with an empty result. The library data source is built on a hadith
// repository, and this one satisfies it without bringing any hadith books into the lists under
// test.
class NoHadith : public HadithDataSource {
public:
    QCoro::Task<QList<HadithCollection>> getCollections() override { co_return {}; }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64) override { co_return {}; }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }
};

QStringList ids(const QList<LibraryBook>& books) {
    QStringList out;
    for (const LibraryBook& b : books) out.append(b.id);
    return out;
}

// A library of five tafsir books (one not yet available) and, on demand,
// installed tafsir packs.
class TafsirBooksTest : public ::testing::Test {
protected:
    // The preferences and the asset root are redirected before the index is written and before the
    // repository exists, so nothing built here picks up the process's usual ones. The window is
    // shown because the switcher opens over it and the screens become its children.
    TafsirBooksTest() : prefs(dir.file(QStringLiteral("prefs.json"))) {
        Preferences::setInstance(&prefs);
        AssetBundle::setRootFolder(dir.path());
        const QJsonObject fixture =
            fixtures::loadJson(QStringLiteral("features/tafsir/tafsir_books_fixture.json")).object();
        dir.write(QStringLiteral("assets/data/library/index.json"),
                  QJsonDocument(fixture.value(QLatin1String("index")).toObject()).toJson());
        LibraryPacksOptions options;
        options.root = dir.file(QStringLiteral("packs"));
        options.server = [] { return QUrl(); };
        packs = std::make_shared<LibraryPacks>(options);
        auto hadith = std::make_shared<HadithRepository>(
            std::vector<std::shared_ptr<HadithDataSource>>{std::make_shared<NoHadith>()},
            HadithRepository::DailyHooks{}, &prefs);
        repo = std::make_shared<LibraryRepository>(std::make_shared<LibraryJsonDataSource>(packs, hadith), &prefs);
        window.resize(900, 900);
        window.show();
    }
    // This body runs before the members are destroyed, so the global pointer is withdrawn while
    // prefs still exists and no later test finds it dangling.
    ~TafsirBooksTest() override {
        AssetBundle::setRootFolder({});
        Preferences::setInstance(nullptr);
    }
    // Writes the whole list of installed packs, then raises the revision by one. The file comes
    // first so that whatever reacts to the revision finds the new list on disk. A pack id comes
    // back from the repository with a prefix: "zeta" is listed as "qp_zeta".
    void installPacks(const QJsonArray& list) {
        packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("probe"));
        dir.write(QStringLiteral("packs/tafsir/installed.json"), QJsonDocument(list).toJson());
        packs->revision.set(packs->revision.value() + 1);
    }
    // An author or death year that is not given leaves its key out of the object altogether,
    // instead of writing an empty or null value. The id is read as Latin-1 and must stay plain
    // ASCII, while title and author may be Arabic.
    static QJsonObject pack(const char* id, const char* title, std::optional<const char*> author,
                            std::optional<int> death) {
        QJsonObject o{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("title"), QString::fromUtf8(title)}};
        if (author) o.insert(QStringLiteral("author"), QString::fromUtf8(*author));
        if (death) o.insert(QStringLiteral("death_year"), *death);
        return o;
    }
    // The id must be in the index as it stands at the call, since the result is dereferenced
    // unchecked; packs therefore have to be installed first.
    LibraryBook book(const QString& id) { return *awaitTask(repo->getIndex()).book(id); }

    // The order of these members matters. prefs takes its path from dir, so dir is built first.
    // Destruction runs backwards: the window deletes its child screens, which may still share the
    // repository, before prefs and the folder go.
    TempDir dir;
    Preferences prefs;
    QWidget window;
    std::shared_ptr<LibraryPacks> packs;
    std::shared_ptr<LibraryRepository> repo;
};

// Muyassar leads here although the index sorts it last, as the books screen test shows, and t_soon
// is missing because it is not available. The packs keep their installed order: zeta stays before
// alpha, so they are not sorted by id.
TEST_F(TafsirBooksTest, SwitcherListsAvailableBooksMuyassarFirstThenPacks) {
    installPacks({pack("zeta", "حزمة ز", std::nullopt, std::nullopt), pack("alpha", "حزمة أ", "مؤلف", 310)});
    EXPECT_EQ(ids(awaitTask(tafsirSwitcherBooks(repo))),
              (QStringList{"tafsir_muyassar", "t_one", "t_two", "t_three", "qp_zeta", "qp_alpha"}));
}

// Covers the four combinations: author and year are joined by a middle dot, either one stands
// alone without it, and neither gives an empty line while the death label is nullopt. The
// non-breaking spaces keep the label's letter, number and era mark on one line.
TEST_F(TafsirBooksTest, AuthorLinesJoinAuthorAndDeathYear) {
    installPacks({pack("zeta", "حزمة ز", std::nullopt, 671), pack("alpha", "حزمة أ", "مؤلف الحزمة", 310),
                  pack("beta", "حزمة ب", std::nullopt, std::nullopt)});
    const QString nbsp(QChar(0x00A0));
    const QString label310 =
        QStringLiteral("ت") + nbsp + formatNumerals(QStringLiteral("310")) + nbsp + QStringLiteral("هـ");
    EXPECT_EQ(tafsirAuthorLine(book(QStringLiteral("qp_alpha"))), QStringLiteral("مؤلف الحزمة · ") + label310);
    EXPECT_EQ(tafsirDeathLabel(book(QStringLiteral("qp_zeta"))),
              QStringLiteral("ت") + nbsp + formatNumerals(QStringLiteral("671")) + nbsp + QStringLiteral("هـ"));
    EXPECT_EQ(tafsirAuthorLine(book(QStringLiteral("qp_zeta"))), *tafsirDeathLabel(book(QStringLiteral("qp_zeta"))));
    EXPECT_EQ(tafsirAuthorLine(book(QStringLiteral("qp_beta"))), QString());
    EXPECT_EQ(tafsirDeathLabel(book(QStringLiteral("qp_beta"))), std::nullopt);
    EXPECT_EQ(tafsirAuthorLine(book(QStringLiteral("t_one"))), QStringLiteral("Sample Author")) << "trimmed";
}

// Opens the switcher over the window and answers it with a row's book, or
// the more-books button.
struct SwitcherRun {
    explicit SwitcherRun(QCoro::Task<std::optional<LibraryBook>> task) : running(std::move(task)) {}
    testing_support::Running<std::optional<LibraryBook>> running;
    // Searches under every top-level widget, so the lookup does not depend on which window holds
    // the sheet. It also means that rows of an earlier sheet count for as long as they exist.
    QList<QWidget*> rows() const {
        QList<QWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            out += top->findChildren<QWidget*>(QStringLiteral("tafsirBookRow"));
        return out;
    }
    // Gives null until the row has been built, which lets a polling condition call it repeatedly.
    QWidget* row(const QString& id) const {
        for (QWidget* r : rows())
            if (r->property("bookId").toString() == id) return r;
        return nullptr;
    }
};

// Three runs over the same current book: picking it again, picking another one, and asking for
// more books. Only the second yields a book and writes to the memory.
TEST_F(TafsirBooksTest, SwitcherGivesANewBookRemembersItAndLeadsToThePacks) {
    const LibraryBook current = book(QStringLiteral("t_two"));
    int opened = 0;
    // Stands in for navigation. It receives the page as a bare pointer and deletes it after
    // checking it, and it counts packs screens only, so any other page would leave the count at 0.
    TafsirPageOpener opener = [&](QWidget*, QWidget* page) -> QCoro::Task<void> {
        if (auto* screen = qobject_cast<LibraryPacksScreen*>(page)) {
            ++opened;
            EXPECT_EQ(screen->kind(), LibraryPackKind::tafsir);
        }
        delete page;
        co_return;
    };
    {
        // Four rows are expected from the five books of the index, t_soon being the one without a
        // row.
        SwitcherRun run(showTafsirBookSwitcher(&window, current, repo, opener));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.rows().size() == 4; }, 3000))
            << "the book not yet out is left out";
        EXPECT_TRUE(run.row(QStringLiteral("t_two"))->property("current").toBool());
        EXPECT_FALSE(run.row(QStringLiteral("t_one"))->property("current").toBool());
        QTest::mouseClick(run.row(QStringLiteral("t_two")), Qt::LeftButton);
        EXPECT_EQ(run.running.wait(3000), std::nullopt) << "the current book again changes nothing";
        EXPECT_EQ(TafsirBookMemory::load(&prefs), std::nullopt);
    }
    // Gives the closed sheet time to disappear. The row lookup spans all top-level widgets, so a
    // sheet still on its way out could be mistaken for the next one.
    QTest::qWait(400);
    {
        SwitcherRun run(showTafsirBookSwitcher(&window, current, repo, opener));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.row(QStringLiteral("t_one")) != nullptr; }, 3000));
        QTest::mouseClick(run.row(QStringLiteral("t_one")), Qt::LeftButton);
        const std::optional<LibraryBook> chosen = run.running.wait(3000);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->id, QStringLiteral("t_one"));
        EXPECT_EQ(TafsirBookMemory::load(&prefs), QStringLiteral("t_one"));
    }
    QTest::qWait(400);
    {
        SwitcherRun run(showTafsirBookSwitcher(&window, current, repo, opener));
        QPushButton* more = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (!more) more = top->findChild<QPushButton*>(QStringLiteral("tafsirMoreBooks"));
                return more != nullptr;
            },
            3000));
        more->click();
        EXPECT_EQ(run.running.wait(3000), std::nullopt);
        EXPECT_EQ(opened, 1);
    }
}

// The index is replaced before this test reads it for the first time. With no book to offer, the
// task finishes by itself with nullopt, without a click.
TEST_F(TafsirBooksTest, SwitcherWithoutAvailableBooksShowsNothing) {
    dir.write(QStringLiteral("assets/data/library/index.json"),
              R"({"schema_version": 1, "categories": [], "books": []})");
    LibraryBook current;
    EXPECT_EQ(awaitTask(showTafsirBookSwitcher(&window, current, repo, {})), std::nullopt);
}

TEST_F(TafsirBooksTest, BooksScreenListsEveryTafsirBookAndFilters) {
    std::optional<QString> opened;
    auto* screen = new TafsirBooksScreen(
        repo, [&](QWidget*, const LibraryBook& b) { opened = b.id; }, &window);
    screen->resize(window.size());
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 3000));
    // Unlike the switcher, the screen also lists t_soon, and Muyassar keeps its place by sort
    // order at the end.
    EXPECT_EQ(ids(screen->shownBooks()), (QStringList{"t_one", "t_two", "t_three", "t_soon", "tafsir_muyassar"}));
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"   ", {"t_one", "t_two", "t_three", "t_soon", "tafsir_muyassar"}},
        {"sample AUTHOR", {"t_one"}},   // the author, whatever the case
        {"لجنة", {"tafsir_muyassar"}},  // only in the author
        {"مختصر", {"t_three"}},         // only in the subtitle
        {"لا شيء كهذا", {}},
    };
    // The books are read straight after setText, so filtering has to happen within that call. The
    // last query matches nothing and stays in the field, which the check of the empty label after
    // the loop relies on.
    for (const auto& c : cases) {
        screen->searchField()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(ids(screen->shownBooks()), c.expected) << c.query;
    }
    ASSERT_TRUE(screen->findChild<QLabel*>(QStringLiteral("tafsirBooksEmpty")));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("tafsirBooksEmpty"))->text(),
              QStringLiteral("لا توجد نتائج مطابقة."));
    screen->searchField()->clear();
    // Looked up only after the field is cleared, because the query before it left no tiles on the
    // screen.
    QWidget* tile = nullptr;
    for (QWidget* t : screen->findChildren<QWidget*>(QStringLiteral("tafsirBookTile")))
        if (t->property("bookId").toString() == QLatin1String("t_three")) tile = t;
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("tafsirBookTileIdentity"))->text(), QStringLiteral("شرح مختصر"))
        << "without an author the subtitle";
    auto* cover = tile->findChild<TafsirBookCover*>();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->isGenerated()) << "an empty cover asset";
    EXPECT_EQ(cover->colours(), std::make_pair(QColor(0x25, 0x4D, 0x3C), QColor(0x0D, 0x4F, 0x5C)));
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("t_three"));
}

// A failed read still has to end in isLoaded, or the screen would wait for ever. The empty
// callback suffices because there is no tile to tap.
TEST_F(TafsirBooksTest, BooksScreenWithAnUnreadableIndexStillOffersTheField) {
    dir.write(QStringLiteral("assets/data/library/index.json"), "not json");
    auto* screen = new TafsirBooksScreen(repo, {}, &window);
    screen->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 3000));
    EXPECT_TRUE(screen->searchField()->isVisibleTo(screen));
    ASSERT_TRUE(screen->findChild<QLabel*>(QStringLiteral("tafsirBooksEmpty")));
    // No query and no book: what is missing, not a search that found nothing.
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("tafsirBooksEmpty"))->text(),
              QStringLiteral("كتب التفسير غير مثبّتة على هذا الجهاز."));
}

}  // namespace

namespace {

// Compares the rendered pixels of two tiles with the same texts but different icons and flags. The
// images are taken before plain gets the focus, since a tile with keyboard focus paints more.
TEST(TafsirChoiceTile, LooksTheSameWhateverItsIconOrFlagAndRunsItsAction) {
    int taps = 0;
    TafsirChoiceTile plain(QStringLiteral("كتاب"), QStringLiteral("مؤلف"), faSolid(0xF02D), false, [&] { ++taps; });
    TafsirChoiceTile marked(QStringLiteral("كتاب"), QStringLiteral("مؤلف"), faSolid(0xF00C), true, [] {});
    TafsirChoiceTile bare(QStringLiteral("كتاب"), std::nullopt, faSolid(0xF02D), false, [] {});
    for (TafsirChoiceTile* t : {&plain, &marked, &bare}) {
        t->resize(360, 64);
        t->show();
    }
    QTest::qWait(50);
    EXPECT_EQ(plain.grab().toImage(), marked.grab().toImage());
    EXPECT_TRUE(plain.findChild<QLabel*>(QStringLiteral("tafsirChoiceSubtitle")));
    EXPECT_FALSE(bare.findChild<QLabel*>(QStringLiteral("tafsirChoiceSubtitle")));
    QTest::mouseClick(&plain, Qt::LeftButton);
    plain.setFocus();
    QTest::keyClick(&plain, Qt::Key_Return);
    EXPECT_EQ(taps, 2) << "a click and the Return key";
}

}  // namespace
