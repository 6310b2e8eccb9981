/*
 * Exercises the library pack screen and its text helpers against a real pack store fed by a local
 * HTTP server. The two plain tests check the detail line and the failure sentences from tables;
 * the others share a fixture that builds the server, store, translation repository and a shown
 * window. Such a test sets up what the server answers, opens a screen, waits for loading to end,
 * then reads rows, notes and toasts by object name and dynamic property. Loading, downloads and
 * removals finish asynchronously, so their outcomes are polled with ASSERT_SOON before further
 * checks. The server's answers have to be in place before the request that needs them.
 */
#include "features/library_packs/library_packs_screen.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "data/quran/quran_translation_repository.h"
#include "platform/compress/compression.h"
#include "platform/prefs/preferences.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// The file name comes from the store's own helper, so the paths registered on the test server
// follow whatever naming the store uses.
QString surahPath(const QString& kind, const QString& id, int surah) {
    return QStringLiteral("/divuvaveza/%1/%2/%3").arg(kind, id, LibraryPacks::surahFileName(surah));
}

// One entry, as a pack's surah file carries it.
QByteArray surahFile(int surah) {
    // The number makes the text differ between surahs: surah 2 carries [[1, "ن2"]] before
    // compression.
    return Compression::brotliEncode(QStringLiteral(R"([[1, "ن%1"]])").arg(surah).toUtf8());
}

// The id doubles as the title. With `bytes` left at 0 and no other field set, the detail line is
// expected to be empty, so an unknown size is left out rather than shown as zero.
LibraryPackInfo info(const QString& id, qint64 bytes = 0) {
    LibraryPackInfo p;
    p.id = id;
    p.title = id;
    p.bytes = bytes;
    return p;
}

TEST(LibraryPackDetailTest, PartsAndSizes) {
    // 1572864 bytes are 1.5 × 1048576, hence "1.5 م.ب" in the expected lines.
    LibraryPackInfo full = info(QStringLiteral("x"), 1572864);
    full.author = QStringLiteral("الطبري");
    full.deathYear = 310;
    full.vocalised = true;
    full.languageAr = QStringLiteral("الفارسية");
    // No-break spaces hold the death year to the words around it, so the label cannot wrap in the
    // middle of the date. They look like plain spaces in a failure message but do not compare
    // equal to them.
    const QChar nbsp(0x00A0);
    // The same full pack is used for both kinds, which shows that a tafsir leaves its language out
    // even when the field is filled. The sizes sit at the edges of the rule: 1048575 bytes is one
    // short of a mebibyte, so it stays in kibibytes and rounds up to 1024, while 1048576 switches
    // to "1.0".
    const struct {
        const char* name;
        LibraryPackInfo pack;
        LibraryPackKind kind;
        QString expected;
    } cases[] = {
        {"tafsir, everything", full, LibraryPackKind::tafsir,
         QStringLiteral("الطبري · ت") + nbsp + QStringLiteral("310") + nbsp + QStringLiteral("هـ · مشكول · 1.5 م.ب")},
        {"translation names its language first", full, LibraryPackKind::translation,
         QStringLiteral("الفارسية · الطبري · ت") + nbsp + QStringLiteral("310") + nbsp +
             QStringLiteral("هـ · مشكول · 1.5 م.ب")},
        {"nothing to say", info(QStringLiteral("y")), LibraryPackKind::tafsir, QString()},
        {"just under a mebibyte", info(QStringLiteral("z"), 1048575), LibraryPackKind::tafsir,
         QStringLiteral("1024 ك.ب")},
        {"one byte", info(QStringLiteral("z"), 1), LibraryPackKind::tafsir, QStringLiteral("1 ك.ب")},
        {"exactly a mebibyte", info(QStringLiteral("z"), 1048576), LibraryPackKind::tafsir, QStringLiteral("1.0 م.ب")},
    };
    for (const auto& c : cases) EXPECT_EQ(libraryPackDetail(c.pack, c.kind), c.expected) << c.name;
}

// Holds one store and one window for the whole test, while screens may be opened and deleted
// several times over them. This lets a test change the server between two screens and keep the
// packs already installed.
class LibraryPacksScreenTest : public ::testing::Test {
protected:
    // `prefs` lives in a file inside `dir`, so `dir` has to be declared before it: members are
    // built in declaration order and destroyed in reverse.
    LibraryPacksScreenTest() : prefs(dir.file(QStringLiteral("prefs.json"))) {
        OverlayHost::attach(&window);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(900, 900);
        window.show();
        LibraryPacksOptions options;
        options.root = dir.path();
        // The lambda reads `withServer` when it is called, not when the store is built, so a test
        // can install a pack first and take the server away afterwards.
        options.server = [this] { return withServer ? server.url(QStringLiteral("/")) : QUrl(); };
        options.retryDelayUnit = 5ms;
        options.surahTimeout = 2000ms;
        packs = std::make_shared<LibraryPacks>(options);
        translations = std::make_unique<QuranTranslationRepository>(packs, &prefs, nullptr);
    }
    // The screen goes first because it keeps a reference to the store. Left to the window, its
    // parent, it would be deleted only after `packs` and `translations` were already gone. If the
    // test deleted the screen itself, the QPointer is null and the delete does nothing.
    ~LibraryPacksScreenTest() override {
        if (auto e = AppToast::current()) e->remove();
        delete screen;
    }
    // The layout makes the window the screen's parent. A test that opens a second screen deletes
    // the first one before, since `screen` tracks only the latest and the lookup helpers search
    // only that one.
    LibraryPacksScreen* open(LibraryPackKind kind) {
        screen = new LibraryPacksScreen(kind, *packs, translations.get());
        window.layout()->addWidget(screen);
        screen->show();
        return screen;
    }
    // `kind` is the path segment, "tafsir" or "translations". Calling it again for the same kind
    // replaces the earlier answer, which the tests use to change the list between two screens.
    void serveCatalog(const QString& kind, const QByteArray& json) {
        server.on(QStringLiteral("/divuvaveza/%1/catalog.json").arg(kind), 200, json);
    }
    void serveSurahs(const QString& kind, const QString& id, int delayMs = 0) {
        // A pack is one file for each of the 114 surahs, so all of them are registered; a test
        // that wants a bad file overrides single paths afterwards.
        for (int s = 1; s <= 114; ++s) {
            LocalHttpResponse r{200, {}, surahFile(s)};
            r.delayBeforeHeadersMs = delayMs;
            server.on(surahPath(kind, id, s), r);
        }
    }
    // Installs through a real download, so the server must be enabled at this point. The ASSERT
    // leaves only this helper when it fails; the calling test goes on.
    void install(const QString& kind, const QString& id) {
        serveSurahs(kind, id);
        LibraryPackInfo p = info(id);
        p.title = QStringLiteral("حزمة ") + id;
        // Any segment other than "tafsir" counts as a translation.
        p.kind = kind == QLatin1String("tafsir") ? LibraryPackKind::tafsir : LibraryPackKind::translation;
        ASSERT_TRUE(awaitTask(packs->download(p), 20000));
    }
    // Returns pack ids, not titles, in the order the rows are found.
    QStringList titles(bool installed) const {
        QStringList out;
        // A row without the `packInstalled` property would read as false and be listed among the
        // offered packs, so the property's validity is checked first. The built-in translation's
        // row shares the object name and must not show up here.
        for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
            if (row->property("packInstalled").isValid() && row->property("packInstalled").toBool() == installed)
                out.append(row->property("packId").toString());
        return out;
    }
    // Gives the first label of that name, or an empty string when there is none, so an empty
    // result also stands for a note that is not shown.
    QString noteText(const QString& name) const {
        for (QLabel* l : screen->findChildren<QLabel*>(name)) return l->text();
        return {};
    }
    // The pointer is good only until the screen replaces its rows; callers look the row up again
    // after a change of state.
    QWidget* rowOf(const QString& id) const {
        for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
            if (row->property("packId").toString() == id) return row;
        return nullptr;
    }
    template <typename T = QAbstractButton>
    T* controlOf(const QString& id, const QString& name) const {
        // Null when the pack has no row or its row lacks the control, which is how a test sees
        // whether a pack is offered, downloading or installed.
        QWidget* row = rowOf(id);
        return row ? row->findChild<T*>(name) : nullptr;
    }
    // The widget must exist, as its rectangle is read to find the centre.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Empty when no toast is up or when it holds another kind of widget, so a test can poll until
    // the text arrives.
    QString toastText() const {
        auto e = AppToast::current();
        auto* t = e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
        return t ? t->lines().lines.join(QLatin1Char(' ')) : QString();
    }
    // Answers the open confirmation with the button of that label.
    static bool answer(const QString& label) {
        // The confirmation is a top-level window, not a child of the screen, so it is searched for
        // across the application. The result stays false until a visible box has the wanted
        // button, which lets ASSERT_SOON wait for the box to open.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == label) {
                        b->click();
                        return true;
                    }
        return false;
    }

    TempDir dir;
    Preferences prefs;
    QWidget window;
    LocalHttpServer server;
    bool withServer = true;
    std::shared_ptr<LibraryPacks> packs;
    std::unique_ptr<QuranTranslationRepository> translations;
    // Becomes null when the screen is deleted, by the test or by its parent.
    QPointer<LibraryPacksScreen> screen;
};

TEST_F(LibraryPacksScreenTest, SaysWhatIsMissingAboveTheOffer) {
    // No server set: installed packs still show, and the offer says why it is empty.
    install(QStringLiteral("tafsir"), QStringLiteral("mine"));
    withServer = false;
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    EXPECT_EQ(titles(true), QStringList{QStringLiteral("mine")});
    EXPECT_FALSE(noteText(QStringLiteral("libraryPacksNoServer")).isEmpty());
    EXPECT_TRUE(noteText(QStringLiteral("libraryPacksNoneInstalled")).isEmpty());
    delete screen;

    // A server that fails, with no list kept: the offline note.
    withServer = true;
    // This stage has to come before a catalogue is served: once the store had a list from the
    // server, a failure could be covered by the kept one.
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 500, "down");
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    EXPECT_EQ(noteText(QStringLiteral("libraryPacksOfferedNote")),
              QStringLiteral("تعذّر الوصول إلى القائمة. تحقّق من الاتصال."));
    delete screen;

    // A server that answers an empty list was reached: the note says there is nothing, not the connection.
    serveCatalog(QStringLiteral("tafsir"), "[]");
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    EXPECT_EQ(noteText(QStringLiteral("libraryPacksOfferedNote")),
              QStringLiteral("لا يعرض خادم الحزم الآن أي تفسير للتنزيل."));
    EXPECT_TRUE(titles(false).isEmpty());
    delete screen;

    // Everything offered is installed.
    serveCatalog(QStringLiteral("tafsir"), R"([{"id": "mine", "title": "t"}])");
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    EXPECT_EQ(noteText(QStringLiteral("libraryPacksOfferedNote")), QStringLiteral("نزّلت كل ما في القائمة."));
    EXPECT_TRUE(titles(false).isEmpty());
    // The removal goes through the store, not the screen's own button. The open screen has to
    // notice it and move the pack back to the offer by itself.
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("mine")));
    ASSERT_SOON(titles(false) == QStringList{QStringLiteral("mine")});
    EXPECT_FALSE(noteText(QStringLiteral("libraryPacksNoneInstalled")).isEmpty());
}

TEST_F(LibraryPacksScreenTest, DownloadStopResumeAndRemove) {
    serveCatalog(QStringLiteral("tafsir"), R"([{"id": "slow", "title": "بطيء", "bytes": 2048}])");
    // The 30 ms before each answer stretch the download enough for the stop button to be clicked
    // while it runs.
    serveSurahs(QStringLiteral("tafsir"), QStringLiteral("slow"), 30);
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    auto* get = controlOf(QStringLiteral("slow"), QStringLiteral("libraryPackDownload"));
    ASSERT_TRUE(get);
    EXPECT_EQ(get->toolTip(), QStringLiteral("تنزيل"));
    click(get);
    PackProgressButton* ring = nullptr;
    // The button is looked up anew on every poll, and the fraction must have grown, so the stop
    // hits a transfer that has already fetched something.
    ASSERT_SOON((ring = controlOf<PackProgressButton>(QStringLiteral("slow"), QStringLiteral("libraryPackStop"))) &&
                ring->fraction() > 0.02);
    QPointer<PackProgressButton> stop(ring);
    click(stop);
    ASSERT_SOON(controlOf(QStringLiteral("slow"), QStringLiteral("libraryPackDownload")) != nullptr);
    ASSERT_SOON(!toastText().isEmpty());
    // Stopped by the user: the connection is not to blame.
    EXPECT_EQ(toastText(), QStringLiteral("تعذّر تنزيل «بطيء»."));
    const int fetched = int(server.requests().size());

    // Again: it picks up where it stopped and the pack moves to the device list.
    serveSurahs(QStringLiteral("tafsir"), QStringLiteral("slow"));
    click(controlOf(QStringLiteral("slow"), QStringLiteral("libraryPackDownload")));
    ASSERT_SOON_WITHIN(titles(true) == QStringList{QStringLiteral("slow")}, 20000);
    EXPECT_LT(int(server.requests().size()) - fetched, 114 + 1);
    EXPECT_TRUE(titles(false).isEmpty());

    // Removal asks first; "إلغاء" keeps it, "حذف" removes it.
    auto* remove = controlOf(QStringLiteral("slow"), QStringLiteral("libraryPackRemove"));
    ASSERT_TRUE(remove);
    click(remove);
    ASSERT_SOON(answer(QStringLiteral("إلغاء")));
    // That nothing happens cannot be polled for, so the event loop runs for 50 ms to let a
    // wrongful removal take place before the store is asked.
    QTest::qWait(50);
    EXPECT_EQ(packs->installed(LibraryPackKind::tafsir).size(), 1);
    click(controlOf(QStringLiteral("slow"), QStringLiteral("libraryPackRemove")));
    ASSERT_SOON(answer(QStringLiteral("حذف")));
    ASSERT_SOON(titles(false) == QStringList{QStringLiteral("slow")});
    // The row's move shows only what the screen believes; this asks the store itself.
    EXPECT_TRUE(packs->installed(LibraryPackKind::tafsir).isEmpty());
}

// A download that does not install says why, and the pack stays offered.
TEST_F(LibraryPacksScreenTest, AFailedInstallSaysWhyInOneSentence) {
    serveCatalog(QStringLiteral("tafsir"), R"([{"id": "big", "title": "كبير", "bytes": 10},
                                              {"id": "noise", "title": "مشوّش"},
                                              {"id": "cut", "title": "مقطوع"}])");
    // All three packs first get sound files. The lines below then spoil one surah of each, and
    // must come after this loop or it would overwrite them.
    for (const char* id : {"big", "noise", "cut"}) serveSurahs(QStringLiteral("tafsir"), QString::fromLatin1(id));
    // Surah 2 alone sends 65536 bytes, against the 10 the catalogue announces for the pack.
    server.on(surahPath(QStringLiteral("tafsir"), QStringLiteral("big"), 2), 200, QByteArray(64 * 1024, 'x'));
    server.on(surahPath(QStringLiteral("tafsir"), QStringLiteral("noise"), 1), 200, QByteArray("\x13\x37 not brotli"));
    LocalHttpResponse cut{200, {}, QByteArray(400, 'c')};
    // The connection closes after 100 of the 400 bytes, so the client sees a broken transfer, not
    // a short but complete file.
    cut.dropAfterBodyBytes = 100;
    server.on(surahPath(QStringLiteral("tafsir"), QStringLiteral("cut"), 3), cut);
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    const struct {
        const char* id;
        QString told;
    } cases[] = {
        {"big", QStringLiteral("لم يُثبَّت «كبير»: ما أرسله الخادم أكبر من حجمه المعلَن، فأُوقف التنزيل.")},
        {"noise", QStringLiteral("لم يُثبَّت «مشوّش»: ملفاته التي وصلت تالفة ولا تُقرأ.")},
        {"cut", QStringLiteral("انقطع تنزيل «مقطوع» قبل اكتماله؛ تحقّق من الاتصال وأعد المحاولة، فيُستأنف من حيث توقّف.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Without this the wait below would be satisfied at once by the previous pack's toast.
        if (auto e = AppToast::current()) e->remove();
        const QString id = QString::fromLatin1(c.id);
        ASSERT_SOON(controlOf(id, QStringLiteral("libraryPackDownload")) != nullptr);
        click(controlOf(id, QStringLiteral("libraryPackDownload")));
        ASSERT_SOON_WITHIN(!toastText().isEmpty(), 10000);
        EXPECT_EQ(toastText(), c.told);
        // The download button's return shows the pack is still offered and can be tried again.
        ASSERT_SOON(controlOf(id, QStringLiteral("libraryPackDownload")) != nullptr);
        EXPECT_TRUE(packs->installed(LibraryPackKind::tafsir).isEmpty());
    }
}

// Only a transfer that lost its connection blames the connection; a
// download that asked nobody or was stopped says only that it did not
// happen, and one without a server names what is missing.
TEST(LibraryPackFailureText, TheConnectionIsNamedOnlyWhenItFailed) {
    const QString blame = QStringLiteral("تحقّق من الاتصال");
    // `says` is matched as a part of the sentence, so most of the wording may change freely. A
    // refusal by the server and a failed save must not blame the connection either. Oversized and
    // damaged downloads are covered by the screen test above.
    const struct {
        LibraryPackFailure failure;
        bool blamesTheConnection;
        const char* says;
    } cases[] = {
        {LibraryPackFailure::connection, true, "انقطع"},
        {LibraryPackFailure::noServer, false, "لا يتوفر خادم الحزم"},
        {LibraryPackFailure::stopped, false, "تعذّر تنزيل «ت»."},
        {LibraryPackFailure::none, false, "تعذّر تنزيل «ت»."},
        {LibraryPackFailure::server, false, "رفض الخادم"},
        {LibraryPackFailure::storage, false, "تعذّر حفظ"},
    };
    for (const auto& c : cases) {
        const QString text = libraryPackFailureMessage(c.failure, QStringLiteral("ت"));
        EXPECT_EQ(text.contains(blame), c.blamesTheConnection) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    }
}

// A server set as plain http elsewhere is never asked, and the screen says
// why it has no list.
TEST_F(LibraryPacksScreenTest, APlainHttpServerIsRefusedAndTheScreenSaysWhy) {
    qputenv("SABELUNE_LIBRARY_PACKS_SERVER_URL", "http://packs.example:8080");
    // The variable belongs to the whole process. Clearing it in a destructor keeps it from
    // reaching later tests even when an ASSERT leaves this one early.
    struct Unset {
        ~Unset() { qunsetenv("SABELUNE_LIBRARY_PACKS_SERVER_URL"); }
    } unset;
    EXPECT_TRUE(libraryPacksServerAddress().isEmpty());
    withServer = false;  // what the store is given for such an address
    open(LibraryPackKind::tafsir);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    // The store was given only an empty address, so the host named here has to come from the
    // environment setting. It is shown without its port.
    EXPECT_EQ(noteText(QStringLiteral("libraryPacksNoServer")),
              QStringLiteral("عنوان خادم الحزم «packs.example» غير آمن (http)، ولا يُقبل إلا عنوان آمن (https)، فلا "
                             "قائمة للتنزيل الآن."));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LibraryPacksScreenTest, TranslationRowsFollowTheActiveTranslation) {
    install(QStringLiteral("translations"), QStringLiteral("fa"));
    serveCatalog(QStringLiteral("translations"),
                 R"([{"id": "fa", "title": "فارسی"}, {"id": "de", "title": "Deutsch"}])");
    open(LibraryPackKind::translation);
    ASSERT_SOON(!screen->isLoading() && screen->isVisible());
    // "fa" is in the catalogue too, but being installed it is left out of the offer.
    EXPECT_EQ(titles(false), QStringList{QStringLiteral("de")});
    QWidget* builtIn = nullptr;
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
        if (row->property("builtIn").toBool()) builtIn = row;
    ASSERT_TRUE(builtIn);
    // With no pack chosen yet, the built-in translation is the active one.
    EXPECT_TRUE(builtIn->property("ticked").toBool());

    // Return on the pack's row makes it the active translation.
    QWidget* fa = rowOf(QStringLiteral("fa"));
    fa->setFocus();
    QTest::keyClick(fa, Qt::Key_Return);
    // The row is fetched again instead of reusing `fa`, which may no longer exist once the screen
    // has redrawn its rows.
    ASSERT_SOON(rowOf(QStringLiteral("fa")) && rowOf(QStringLiteral("fa"))->property("ticked").toBool());
    ASSERT_TRUE(translations->activePack());
    EXPECT_EQ(translations->activePack()->id, QStringLiteral("fa"));

    // Removing the active one falls back to the built-in English.
    click(controlOf(QStringLiteral("fa"), QStringLiteral("libraryPackRemove")));
    ASSERT_SOON(answer(QStringLiteral("حذف")));
    // The removed pack returns to its place in catalogue order, before "de", not to the end. The
    // extra parentheses keep the macro from splitting its argument at the comma in the braces.
    ASSERT_SOON(titles(false) == (QStringList{QStringLiteral("fa"), QStringLiteral("de")}));
    EXPECT_FALSE(translations->activePack().has_value());
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("libraryPackRow")))
        if (row->property("builtIn").toBool()) {
            EXPECT_TRUE(row->property("ticked").toBool());
        }
}

}  // namespace
