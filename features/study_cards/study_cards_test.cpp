/*
 * Checks the sayings and tanzilat cards on three levels: the text functions with plain values, the
 * widgets through their children's object names, and the download panel with a real SayingsPack
 * fed by a local server. One fixture builds that pack and server; the other puts a Quran
 * repository into the shared registry and takes it out again. The render tests pass through
 * forEachLook and keep an image of each look. Object names and Arabic wording are compared
 * literally, so a change to either in the widgets has to be followed here.
 */
#include "features/study_cards/saying_section_view.h"
#include "features/study_cards/sayings_download_panel.h"
#include "features/study_cards/study_card_text.h"
#include "features/study_cards/tanzil_group_view.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "data/study_json/test_support/study_json_fixtures.h"
#include "platform/compress/compression.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/kept_renders.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using namespace study_cards;

namespace {

const QColor kAccent(0x9C, 0x6B, 0x30);

// Joins n different words with single spaces. The first 8 of words(13) are exactly words(8), which
// the test of the shortened heading relies on.
QString words(int n) {
    QStringList list;
    for (int i = 1; i <= n; ++i) list.append(QStringLiteral("كلمة%1").arg(QChar(0x0621 + i)));
    return list.join(QLatin1Char(' '));
}

TEST(SayingCardText, HeadingsSkipSummariesAndShortenLongQuotations) {
    // The kind holds a second word, which shows that a summary is found by what its kind contains
    // and not by equality. The next case has an ordinary kind but no words.
    EXPECT_FALSE(
        sayingHeading(SayingSection{QStringLiteral("ألف باء"), QStringLiteral("إجمال الباب"), {}}).has_value());
    EXPECT_FALSE(sayingHeading(SayingSection{QString(), QStringLiteral("تفسير"), {}}).has_value());
    // 12 and 13 words sit on either side of the limit: the first comes back whole, the second as 8
    // words and the ellipsis.
    EXPECT_EQ(sayingHeading(SayingSection{words(12), {}, {}}), words(12));
    EXPECT_EQ(sayingHeading(SayingSection{words(13), {}, {}}), words(8) + QStringLiteral(" …"));
}

TEST(SayingCardText, QuotationsAndFootnotesAreCutOut) {
    const QList<SayingPiece> pieces = sayingPieces(QStringLiteral("قال {نص\nمقتبس} ثم ﴿آخر﴾ وانتهى[^2]"));
    // The six pieces are the text before the first quotation, the quotation, the text between, the
    // second quotation, the text after it and the footnote. The count also proves that nothing
    // empty is added behind a marker that ends the saying. The line break inside the first
    // quotation must not stop it from being found.
    ASSERT_EQ(pieces.size(), 6);
    EXPECT_EQ(pieces[0].kind, SayingPiece::Kind::text);
    EXPECT_EQ(pieces[1].kind, SayingPiece::Kind::quran);
    EXPECT_EQ(pieces[1].text, QStringLiteral("نص\nمقتبس"));
    EXPECT_EQ(pieces[2].text, QStringLiteral(" ثم "));
    EXPECT_EQ(pieces[3].kind, SayingPiece::Kind::quran);
    EXPECT_EQ(pieces[3].text, QStringLiteral("آخر"));
    EXPECT_EQ(pieces[5].kind, SayingPiece::Kind::footnote);
    EXPECT_EQ(pieces[5].text, QStringLiteral("(2)"));
    EXPECT_EQ(sayingNoteLine(SayingNote{3, QStringLiteral("نصه"), true}), QStringLiteral("(3) تعليق: نصه"));
    EXPECT_EQ(sayingNoteLine(SayingNote{1, QStringLiteral("نصه"), false}), QStringLiteral("(1) نصه"));
}

TEST(SayingCardText, SizeAndProgressLabels) {
    // The size is 15.25 megabytes, so this checks the rounding as well as the wording. For the
    // progress, 0.45 is half of the 0.9 that counts as complete, and 0.9 itself already gives the
    // preparing label.
    EXPECT_EQ(sayingsSizeSuffix(15990784), QStringLiteral(" · 15 م.ب"));
    EXPECT_EQ(sayingsSizeSuffix(0), QString());
    EXPECT_EQ(sayingsProgressLabel(0.45), QStringLiteral("50٪"));
    EXPECT_EQ(sayingsProgressLabel(0.0), QStringLiteral("0٪"));
    EXPECT_EQ(sayingsProgressLabel(0.9), QStringLiteral("يُجهَّز…"));
}

TEST(TanzilCardText, CountsOfPlaces) {
    // The rows cover each wording: count equal to the places, count differing from them, the dual,
    // 10 as the last number with the plural, and 1 and 0, which both mean the phrase comes nowhere
    // else.
    const struct {
        qint64 count;
        int places;
        QString text;
    } cases[] = {
        {3, 3, QStringLiteral("تأتي في 3 مواضع")},
        {12, 5, QStringLiteral("يعدّها المشايخ 12 موضعًا")},
        {2, 2, QStringLiteral("تأتي في موضعين")},
        {10, 10, QStringLiteral("تأتي في 10 مواضع")},
        {1, 1, QStringLiteral("لا تأتي إلا في هذا الموضع")},
        {0, 1, QStringLiteral("لا تأتي إلا في هذا الموضع")},
    };
    for (const auto& c : cases) {
        TanzilGroup group;
        group.count = c.count;
        // Makes that many default places; only the size of the list matters to the text.
        group.places = QList<TanzilPlace>(c.places);
        EXPECT_EQ(tanzilCountText(group), c.text) << c.count;
    }
    // Asked directly, because tanzilCountText() answers a count of 1 before it gets to this
    // wording.
    EXPECT_EQ(tanzilPlacesText(1), QStringLiteral("موضع واحد"));
}

// Flattens the pieces for comparison, with square brackets around marked ones. The brackets
// enclose the piece's trailing space too, hence "[ه ]" in the expected text.
QString joined(const QList<SnippetPiece>& pieces) {
    QString text;
    for (const SnippetPiece& p : pieces) text += p.marked ? QLatin1Char('[') + p.text + QLatin1Char(']') : p.text;
    return text;
}

TEST(TanzilCardText, SnippetsRunFromTheFirstWordToTheLast) {
    QHash<QPair<int, int>, QStringList> ayahWords;
    ayahWords.insert({2, 5},
                     QStringList{QStringLiteral("ا"), QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د")});
    ayahWords.insert({2, 6}, QStringLiteral("ه و ز ح ط ي ك ل م").split(QLatin1Char(' ')));
    // From word 3 of ayah 5 to word 2 of ayah 6, with word 1 of ayah 6 marked. The start is past
    // the first word, so "… " opens the snippet; ج and د follow, then the number 5, then the
    // marked ه and و. Ayah 6 has more words, so "…" closes it.
    TanzilPlace place{2, 5, 3, 6, 2, {{6, 1}}};
    EXPECT_EQ(joined(tanzilSnippet(place, ayahWords)), QStringLiteral("… ج د ﴿5﴾ [ه ]و …"));
    // To the end of the last ayah, and a word number past its end clamped.
    EXPECT_EQ(joined(tanzilSnippet(TanzilPlace{2, 5, 1, 5, 0, {}}, ayahWords)), QStringLiteral("ا ب ج د "));
    EXPECT_EQ(joined(tanzilSnippet(TanzilPlace{2, 5, 1, 5, 40, {}}, ayahWords)), QStringLiteral("ا ب ج د "));
    // An ayah whose words are not at hand is left out, its number with it.
    EXPECT_EQ(joined(tanzilSnippet(TanzilPlace{2, 4, 1, 5, 2, {}}, ayahWords)), QStringLiteral("ا ب …"));
}

// Searches the whole tree below root and returns the labels in tree order, so an index such as [1]
// depends on the order in which a view adds its children.
QList<QLabel*> labelsNamed(QWidget* root, const QString& name) { return root->findChildren<QLabel*>(name); }

TEST(SayingSectionViewTest, ShowsHeadingKindSayingsAndNotes) {
    // The first saying brings a quotation, a marker and both sorts of note; the second has none of
    // these. The counts below follow from that: two notes in all, and one divider between two
    // sayings.
    Saying first{QStringLiteral("قال {نص} [^1]"),
                 {SayingNote{1, QStringLiteral("حاشية"), false}, SayingNote{2, QStringLiteral("شرح"), true}}};
    Saying second{QStringLiteral("رواية"), {}};
    SayingSectionView view(SayingSection{QStringLiteral("ألف باء"), QStringLiteral("تفسير"), {first, second}}, kAccent,
                           Qt::black, Qt::gray, 1.0);
    ASSERT_EQ(labelsNamed(&view, QStringLiteral("sayingHeading")).size(), 1);
    EXPECT_TRUE(
        labelsNamed(&view, QStringLiteral("sayingHeading")).first()->text().contains(QStringLiteral("﴿ألف باء﴾")));
    EXPECT_EQ(labelsNamed(&view, QStringLiteral("sayingNote")).size(), 2);
    EXPECT_TRUE(labelsNamed(&view, QStringLiteral("sayingNote"))[1]->text().contains(QStringLiteral("(2) تعليق: شرح")));
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("sayingDivider")).size(), 1);
    const QString text = labelsNamed(&view, QStringLiteral("sayingText")).first()->text();
    // The saying was written with braces, yet the view shows its quotation between ornate
    // brackets. The marker becomes a superscript.
    EXPECT_TRUE(text.contains(QStringLiteral("﴿نص﴾")));
    EXPECT_TRUE(text.contains(QStringLiteral("<sup>")));

    // The same words under a summary kind lose their heading, while the label for the kind stays.
    SayingSectionView summary(SayingSection{QStringLiteral("ألف باء"), QStringLiteral("إجمال"), {second}}, kAccent,
                              Qt::black, Qt::gray, 1.0);
    EXPECT_TRUE(labelsNamed(&summary, QStringLiteral("sayingHeading")).isEmpty());
    EXPECT_EQ(labelsNamed(&summary, QStringLiteral("sayingKind")).size(), 1);
}

// A sayings pack served by a local server from the fixture database.
struct SayingsPanelFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the pack goes first, while its server and its
    // folder still exist. Keep the folder and the server declared above it.
    TempDir work;
    LocalHttpServer server;
    QByteArray packBytes;
    std::unique_ptr<SayingsPack> pack;

    SayingsPanelFixture() {
        // The pack is a real database built from the fixture's SQL, then read back and compressed.
        // The same bytes are served and hashed for the catalogue, so an honest catalogue always
        // matches the download.
        const QString db = work.file(QStringLiteral("built.db"));
        fixtures::buildDatabaseFromFile(db, QString::fromLatin1(study_json_fixtures::kSayingsSql));
        QFile file(db);
        file.open(QIODevice::ReadOnly);
        packBytes = Compression::brotliEncode(file.readAll(), 5);
        LocalHttpResponse body;
        body.body = packBytes;
        body.chunkSize = 2048;
        server.on(QStringLiteral("/divuvaveza/sayings/s.br"), body);
        SayingsPack::Timeouts timeouts{HttpTimeouts{2000ms, 2000ms, 2000ms, 2000ms},
                                       HttpTimeouts{2000ms, 2000ms, 2000ms, 0ms}};
        pack = std::make_unique<SayingsPack>(server.url(QStringLiteral("/")), work.file(QStringLiteral("sayings")),
                                             timeouts);
    }

    // The catalogue, claiming `bytes` (the real size by default).
    void serveCatalogue(qint64 bytes = -1) {
        // Only the size can be made to differ; the hash is always that of the real bytes. The
        // constructor serves the pack alone, so a test that needs the catalogue must call this
        // before it makes its panel.
        const QJsonObject catalogue{
            {QStringLiteral("version"), 1},
            {QStringLiteral("file"), QStringLiteral("s.br")},
            {QStringLiteral("bytes"), bytes < 0 ? packBytes.size() : bytes},
            {QStringLiteral("sha256"),
             QString::fromLatin1(QCryptographicHash::hash(packBytes, QCryptographicHash::Sha256).toHex())}};
        server.on(QStringLiteral("/divuvaveza/sayings/catalog.json"), 200, QJsonDocument(catalogue).toJson());
    }

    // Gives null for an unknown name. The callers cast the result without a check, so each name
    // must belong to a widget of the type they cast to.
    QWidget* child(QWidget* root, const char* name) { return root->findChild<QWidget*>(QLatin1String(name)); }
};

TEST_F(SayingsPanelFixture, FollowsThePackStateFromOfferToFailure) {
    // The claimed size only feeds the label here. It does not match the pack, which is of no
    // account because this test downloads nothing.
    serveCatalogue(15990784);
    SayingsDownloadPanel panel(*pack, kAccent, Qt::gray, Qt::black);
    panel.resize(360, 420);
    panel.show();
    // The panel learns the size from the catalogue on its own time, so the label is complete only
    // once info() holds a value.
    ASSERT_SOON(panel.info().has_value());
    EXPECT_EQ(static_cast<QLabel*>(child(&panel, "sayingsOffline"))->text(),
              QStringLiteral("يُنزَّل مرة ويُقرأ دون اتصال · 15 م.ب"));
    EXPECT_TRUE(child(&panel, "sayingsDownload")->isVisible());
    EXPECT_FALSE(child(&panel, "sayingsProgress")->isVisible());
    EXPECT_FALSE(child(&panel, "sayingsFailure")->isVisible());

    // The state is set by hand, in the order installed, progress, failed, and the panel must
    // follow at once: the checks come without any wait between.
    pack->state().set(SayingsPackState{false, 0.45, false});
    auto* bar = static_cast<QProgressBar*>(child(&panel, "sayingsProgress"));
    EXPECT_FALSE(child(&panel, "sayingsDownload")->isVisible());
    EXPECT_TRUE(bar->isVisible());
    // The bar shows the raw progress in thousandths, 0.45 as 450, whereas the label next to it
    // rescales the same value by 0.9 and reads 50.
    EXPECT_EQ(bar->value(), 450);
    EXPECT_EQ(static_cast<QLabel*>(child(&panel, "sayingsProgressLabel"))->text(), QStringLiteral("50٪"));

    pack->state().set(SayingsPackState{false, 0.9, false});
    EXPECT_EQ(bar->maximum(), 0);  // running without a value
    EXPECT_EQ(static_cast<QLabel*>(child(&panel, "sayingsProgressLabel"))->text(), QStringLiteral("يُجهَّز…"));

    pack->state().set(SayingsPackState{false, std::nullopt, true});
    // After a failure the message and the button show together, so that the download can be tried
    // again.
    EXPECT_TRUE(child(&panel, "sayingsFailure")->isVisible());
    EXPECT_TRUE(child(&panel, "sayingsDownload")->isVisible());
}

TEST_F(SayingsPanelFixture, TheButtonDownloadsAndInstallsThePack) {
    serveCatalogue();
    SayingsDownloadPanel panel(*pack, kAccent, Qt::gray, Qt::black);
    panel.show();
    static_cast<QPushButton*>(child(&panel, "sayingsDownload"))->click();
    // Checked before the event loop runs again: the click itself must set the progress and hide
    // the button, not the server's first answer.
    EXPECT_TRUE(pack->state().value().progress.has_value());
    EXPECT_FALSE(child(&panel, "sayingsDownload")->isVisible());
    ASSERT_SOON(pack->state().value().installed);
    EXPECT_TRUE(QFile::exists(pack->databasePath()));
    EXPECT_FALSE(child(&panel, "sayingsFailure")->isVisible());
}

TEST_F(SayingsPanelFixture, AFileThatDoesNotMatchItsCatalogueShowsTheFailure) {
    // The size is wrong while the hash is right, so the size alone has to be enough for the pack
    // to be refused. No database may be left behind.
    serveCatalogue(15990784);
    SayingsDownloadPanel panel(*pack, kAccent, Qt::gray, Qt::black);
    panel.show();
    static_cast<QPushButton*>(child(&panel, "sayingsDownload"))->click();
    ASSERT_SOON(pack->state().value().failed);
    EXPECT_FALSE(QFile::exists(pack->databasePath()));
    EXPECT_TRUE(child(&panel, "sayingsFailure")->isVisible());
}

// With no content server the button is shown disabled with the sentence that
// says so and nothing is asked; a named server that refuses the connection
// gets the connection line, one that answers without the file the server's.
TEST_F(SayingsPanelFixture, TheConnectionIsBlamedOnlyAfterItFailed) {
    serveCatalogue();
    // offered tells whether the button can be pressed at all. A failure without a value means
    // either that nothing was tried or that the pack was installed, and offered tells the two
    // apart.
    struct Case {
        const char* what;
        QUrl server;
        bool offered;
        std::optional<QString> failure;
    };
    const QString connection = QStringLiteral("تعذّر التنزيل. تحقّق من الاتصال وحاول مرة أخرى.");
    LocalHttpServer empty;  // answers 404 to everything
    const std::vector<Case> cases = {
        {"no server", QUrl(), false, std::nullopt},
        // Port 9 on this computer: nothing listens there.
        {"refusing server", QUrl(QStringLiteral("http://127.0.0.1:9/")), true, connection},
        {"server without the pack", empty.url(QStringLiteral("/")), true,
         SayingsDownloadPanel::failureText(SayingsPackFailure::server)},
        {"answering server", server.url(QStringLiteral("/")), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder of its own, so a pack installed by one is never found by the
        // next.
        TempDir folder;
        const QUrl base = c.server;
        // The lookup copies the address instead of referring to the case, so it can be asked at
        // any time in the pack's life.
        SayingsPack subject(SayingsPack::ServerLookup([base] { return base; }), folder.path());
        SayingsDownloadPanel panel(subject, kAccent, Qt::gray, Qt::black);
        panel.show();
        auto* button = static_cast<QPushButton*>(child(&panel, "sayingsDownload"));
        auto* offline = static_cast<QLabel*>(child(&panel, "sayingsOffline"));
        auto* failure = static_cast<QLabel*>(child(&panel, "sayingsFailure"));
        EXPECT_EQ(button->isEnabled(), c.offered);
        // Compares two truths: the sentence about the missing server must show exactly when the
        // button is not offered.
        EXPECT_EQ(offline->text() == SayingsDownloadPanel::noServerText(), !c.offered);
        // Both servers are counted before the click, since a panel may already have asked for its
        // catalogue by then; only requests made afterwards matter.
        const qsizetype asked = server.requests().size() + empty.requests().size();
        // Qt ignores click() on a disabled button, so the case without a server must leave
        // everything as it was. The short wait below gives a wrongly started request time to
        // appear.
        button->click();
        if (!c.offered) {
            QTest::qWait(50);
            EXPECT_FALSE(subject.state().value().progress.has_value());
            EXPECT_EQ(server.requests().size() + empty.requests().size(), asked);
            EXPECT_FALSE(failure->isVisible());
            continue;
        }
        // The progress loses its value on success and on failure alike, so this one wait serves
        // both outcomes, and the checks after it tell them apart.
        ASSERT_SOON_WITHIN(!subject.state().value().progress.has_value(), 15000);
        EXPECT_EQ(failure->isVisible(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(failure->text(), *c.failure);
        }
        EXPECT_EQ(subject.state().value().installed, !c.failure.has_value());
    }
}

// Light and dark, Arabic and English, as the tray would show the cards:
// `fn` gets the look's name, a themed page in that direction and the
// text and muted colours the tray passes.
template <typename Fn>
void forEachLook(Fn fn) {
    // A static is set up once per process, so the fonts are installed on the first look only; the
    // comma expression merely gives it a value to hold. SABELUNE_DATA_DIR must name the data
    // folder that holds the assets.
    static const bool fonts = (AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"), true);
    Q_UNUSED(fonts);
    // The looks come as ar_light, ar_dark, en_light and en_dark. Between the two languages only
    // the name and the layout direction change here.
    for (const bool english : {false, true}) {
        for (const bool dark : {false, true}) {
            // The page lives for one look. Whatever fn parents to it is destroyed with it, after
            // fn has returned, so fn must see to widgets that refer to its own locals.
            QWidget page;
            applyAppTheme(dark ? buildAppDarkTheme(false) : lightTheme(), &page);
            page.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
            page.setAutoFillBackground(true);
            fn(QStringLiteral("%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"), page,
               dark ? QColor(0xF0, 0xED, 0xE6) : QColor(0x1A, 0x2C, 0x2E),
               dark ? QColor(0xA8, 0xA1, 0x94) : QColor(0x6B, 0x65, 0x5A));
        }
    }
}

TEST_F(SayingsPanelFixture, RendersThePanel) {
    serveCatalogue(15990784);
    forEachLook([this](const QString& look, QWidget& page, const QColor& text, const QColor& muted) {
        auto* row = new QHBoxLayout(&page);
        // One pack per panel, each held in its own state.
        std::vector<std::unique_ptr<SayingsPack>> packs;
        for (const SayingsPackState& state :
             {SayingsPackState{}, SayingsPackState{false, 0.45, false}, SayingsPackState{false, std::nullopt, true}}) {
            // packs.size() is read before the new pack is added, so the folders are look0, look1
            // and look2.
            packs.push_back(std::make_unique<SayingsPack>(server.url(QStringLiteral("/")),
                                                          work.file(QStringLiteral("look%1").arg(packs.size()))));
            packs.back()->state().set(state);
            auto* panel = new SayingsDownloadPanel(*packs.back(), kAccent, muted, text, &page);
            row->addWidget(panel);
            // Waiting for each panel's catalogue makes sure the size is in the picture.
            ASSERT_SOON(panel->info().has_value());
        }
        page.resize(1080, 380);
        page.show();
        QTest::qWait(20);
        kept_renders::keep(page.grab().toImage(), QStringLiteral("study_cards"),
                           QStringLiteral("sayings_panel_") + look);
        // Deleting a layout leaves its widgets alive, so the panels are deleted separately. Both
        // must happen here, because the panels refer to packs that die at the end of this
        // function, earlier than the page does.
        delete row;
        qDeleteAll(page.findChildren<SayingsDownloadPanel*>(Qt::FindDirectChildrenOnly));
    });
}

// Each look schedules a copy of itself: nothing holds it once the alert is
// answered (a function holding itself would never be freed).
struct AlertPoll {
    std::function<void(QMessageBox*)> act;
    void operator()() const {
        // An alert is a top-level window, so it is looked for among these and not below the window
        // that opened it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Returning without a new timer ends the poll, so one call of whenAlert() answers
                // one alert.
                act(box);
                return;
            }
        }
        // Nothing visible yet, so it looks again in 20 milliseconds. The timer keeps a copy of the
        // whole struct, act included.
        QTimer::singleShot(20, *this);
    }
};

// Has to be called before the task that opens the alert is awaited, since that wait ends only once
// the alert is answered.
void whenAlert(std::function<void(QMessageBox*)> act) { QTimer::singleShot(20, AlertPoll{std::move(act)}); }

// The label must equal the button's text exactly. With no such button nothing is clicked and the
// alert stays open.
void press(QMessageBox* box, const QString& label) {
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == label) b->click();
}

TEST_F(SayingsPanelFixture, OnlyAConfirmedRemovalDeletesThePack) {
    // Puts the database straight into the pack's folder, which spares this test a download.
    QDir().mkpath(pack->folder());
    fixtures::buildDatabaseFromFile(pack->databasePath(), QString::fromLatin1(study_json_fixtures::kSayingsSql));
    QWidget window;
    window.show();
    QString title;
    whenAlert([&title](QMessageBox* box) {
        title = box->text();
        press(box, QStringLiteral("إلغاء"));
    });
    // The first round answers with the cancel button and must keep the file; the second confirms
    // and must remove it and clear the installed state. The title is read inside the handler,
    // while the alert still exists.
    awaitTask(SayingsDownloadPanel::confirmRemove(&window, *pack));
    EXPECT_EQ(title, QStringLiteral("حذف التفسير بالمأثور؟"));
    EXPECT_TRUE(QFile::exists(pack->databasePath()));

    whenAlert([](QMessageBox* box) { press(box, QStringLiteral("حذف")); });
    awaitTask(SayingsDownloadPanel::confirmRemove(&window, *pack));
    EXPECT_FALSE(QFile::exists(pack->databasePath()));
    EXPECT_FALSE(pack->state().value().installed);
}

TEST(TanzilGroupViewTest, WithoutTheQuranTextPlacesShowSurahNumbersOnly) {
    // The registry is shared by all tests of the process, so a repository left there by another
    // would make this one meaningless. TanzilViewFixture removes its own for that reason.
    ASSERT_FALSE(Registry::instance().isRegistered<QuranRepository>());
    auto g = std::make_shared<TanzilGroup>();
    g->id = 1;
    g->count = 1;
    g->places = {TanzilPlace{2, 3, 1, 3, 0, {}}};
    TanzilGroupView view(g, {2, 3}, Qt::black, Qt::gray, kAccent, 1.0, {});
    view.show();
    EXPECT_FALSE(view.hasRead());
    // A group with a count of 1 has a title of its own instead of a number.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("tanzilTitle"))->text(), QStringLiteral("غريبة"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("tanzilCount"))->text(),
              QStringLiteral("لا تأتي إلا في هذا الموضع"));
    // Without the Quran text the surah's name is unknown, so its number 2 stands before the ayah's
    // number 3, and no snippet can be made.
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("tanzilWhere"))->text().contains(QStringLiteral("2 · 3")));
    EXPECT_TRUE(view.findChildren<QLabel*>(QStringLiteral("tanzilSnippet")).isEmpty());
}

// The fixture's Quran text, registered as the program registers its store.
QCoro::Task<DatabasePtr> openShared(DatabasePtr db) { co_return db; }

struct TanzilViewFixture : ::testing::Test {
    TempDir work;
    DatabasePtr db;

    TanzilViewFixture() {
        fixtures::buildDatabaseFromFile(work.file(QStringLiteral("quran.db")),
                                        QStringLiteral("data/quran/quran_fixture.sql"));
        db = SqliteDatabase::open(work.file(QStringLiteral("quran.db")));
        DatabasePtr shared = db;
        // The opener passes the pointer by value to a coroutine, whose frame then holds its own
        // copy; the database stays alive even if the opener is gone before the task ends.
        Registry::instance().put<QuranRepository>(
            std::make_shared<QuranRepository>([shared](bool) { return openShared(shared); }), false);
    }
    ~TanzilViewFixture() override {
        // The repository leaves the registry before the database closes, so that nobody can fetch
        // one whose database is shut.
        Registry::instance().remove<QuranRepository>(true);
        db->close();
    }

    static std::shared_ptr<const TanzilGroup> group() {
        auto g = std::make_shared<TanzilGroup>();
        g->id = 4;
        g->count = 3;
        g->lines = QStringLiteral("أول *** ثان\n\nثالث");
        // The second place runs from ayah 3 to ayah 4, so the tray's ayah 2:4 is not where it
        // starts; the test below depends on that difference. The third lies in another surah,
        // which gives the names something to tell apart.
        g->places = {TanzilPlace{2, 2, 1, 2, 0, {{2, 1}}}, TanzilPlace{2, 3, 2, 4, 2, {{4, 1}}},
                     TanzilPlace{3, 1, 1, 1, 0, {}}};
        return g;
    }
};

TEST_F(TanzilViewFixture, ShowsTheGroupMarksTheTraysAyahAndOpensAPlace) {
    QList<QPair<int, int>> opened;
    TanzilGroupView view(group(), {2, 4}, Qt::black, Qt::gray, kAccent, 1.0, [&opened](int s, int a) {
        opened.append({s, a});
    });
    view.resize(420, 600);
    view.show();
    // The number in the title is the group's count of 3, not its id, which is 4.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("tanzilTitle"))->text(), QStringLiteral("تنزيلة 3"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("tanzilCount"))->text(), QStringLiteral("تأتي في 3 مواضع"));
    const QString lines = view.findChild<QLabel*>(QStringLiteral("tanzilLines"))->text();
    // The stars of the source line are not shown; a wide gap takes their place.
    EXPECT_TRUE(lines.contains(QStringLiteral("أول    ثان")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ثالث")));
    // The text is read asynchronously, so surah names and snippets can be checked only after this.
    ASSERT_SOON(view.hasRead());
    const QList<QLabel*> where = view.findChildren<QLabel*>(QStringLiteral("tanzilWhere"));
    ASSERT_EQ(where.size(), 3);
    EXPECT_TRUE(where[0]->text().contains(QStringLiteral("الثانية · 2")));
    EXPECT_TRUE(where[2]->text().contains(QStringLiteral("الثالثة · 1")));
    const QList<QLabel*> snippets = view.findChildren<QLabel*>(QStringLiteral("tanzilSnippet"));
    ASSERT_EQ(snippets.size(), 3);
    // The second place has a marked word, and marked words are set in bold.
    EXPECT_TRUE(snippets[1]->text().contains(QStringLiteral("font-weight:700")));

    QWidget* current = view.findChild<QWidget*>(QStringLiteral("tanzilPlaceCurrent"));
    ASSERT_NE(current, nullptr);
    // Ayah 4 falls inside the second place, index 1. Clicking it opens 2:3, where the place
    // begins, and not the ayah the tray is on.
    EXPECT_EQ(current->property("placeIndex").toInt(), 1);
    QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
    EXPECT_EQ(opened, (QList<QPair<int, int>>{{2, 3}}));
    QWidget* last = view.findChildren<QWidget*>(QStringLiteral("tanzilPlace")).last();
    // Places must open from the keyboard too. The key event is sent straight to the widget, so the
    // result does not hang on which window is active.
    last->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(last, &enter);
    EXPECT_EQ(opened.last(), (QPair<int, int>{3, 1}));
}

// The cards as the tray shows them, in both languages and themes.
TEST_F(TanzilViewFixture, RendersTheCards) {
    // One saying holds a quotation, a marker and both sorts of note, so a single picture covers
    // every sort of piece.
    const Saying saying{
        QStringLiteral("قال بعض أهل العلم في قوله {كلمات للتجربة} إنها على ظاهرها[^1]"),
        {SayingNote{1, QStringLiteral("إسناده صحيح"), false}, SayingNote{2, QStringLiteral("تعليق المحقق"), true}}};
    forEachLook([&saying](const QString& look, QWidget& page, const QColor& text, const QColor& muted) {
        auto* column = new QVBoxLayout(&page);
        column->addWidget(new SayingSectionView(SayingSection{QStringLiteral("كلمات للتجربة"),
                                                              QStringLiteral("تفسير"),
                                                              {saying, Saying{QStringLiteral("رواية ثانية"), {}}}},
                                                kAccent, text, muted, 1.0));
        auto* view = new TanzilGroupView(group(), {2, 4}, text, muted, kAccent, 1.0, {});
        column->addWidget(view);
        column->addStretch(1);
        page.resize(440, 900);
        page.show();
        // The picture is taken only after the reading is done, or the snippets and surah names
        // would be missing from it.
        ASSERT_SOON(view->hasRead());
        QTest::qWait(20);
        kept_renders::keep(page.grab().toImage(), QStringLiteral("study_cards"),
                           QStringLiteral("sayings_tanzilat_") + look);
    });
}

}  // namespace
