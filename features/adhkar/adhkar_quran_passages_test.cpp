/*
 * Checks the text functions with tables of input and expected output, and the table loading
 * against a temporary asset folder. The describe helpers turn runs and pieces into short strings,
 * so a whole split is compared in one line and a failure shows both forms. A JSON fixture supplies
 * the passages table as well as the dhikr texts matched against it, so the two have to be changed
 * together. The loading tests share process-wide state with the code under test and reset it
 * around each test.
 */
#include "features/adhkar/adhkar_quran_passages.h"

#include "data/adhkar/adhkar_v2_model.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

const char* kFixture = "features/adhkar/adhkar_quran_passages_fixture.json";

QJsonObject fixture() { return fixtures::loadJson(kFixture).object(); }
// An unknown key yields an empty text rather than an error, so a mistyped name shows up as a
// failed comparison in the test.
QString dhikr(const char* key) { return fixture().value("dhikr").toObject().value(QLatin1String(key)).toString(); }

// Q[...] is a Quran run and T[...] any other; the brackets make spaces at the edges of a run
// visible.
QString describe(const QList<AdhkarTextRun>& runs) {
    QStringList out;
    for (const auto& r : runs) out << (r.isQuran ? "Q[" : "T[") + r.text + "]";
    return out.join(' ');
}

// A passage is shown by id and by whether it has a basmala line. Its ayahs and source wording are
// left out, so tests that care about them check them separately.
QString describe(const QList<AdhkarPiece>& pieces) {
    QStringList out;
    for (const auto& piece : pieces) {
        if (const auto* prose = std::get_if<AdhkarProsePiece>(&piece)) {
            out << "prose(" + describe(prose->runs) + ")";
        } else {
            const auto& q = std::get<AdhkarQuranPiece>(piece);
            out << "quran(" + q.passage.id + (q.basmala ? ", basmala" : "") + ")";
        }
    }
    return out.join(' ');
}

// Text without letters gives the starting value of the FNV hash, since nothing is fed into it.
// Pairs with and without vowel marks must share a key, or a record would stop matching when only
// the marks differ. In the skeleton the spaces vanish too: the three words give مومنه, علي and ن,
// joined together.
TEST(AdhkarRunKey, FnvOverTheSkeleton) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"", "811c9dc5"},
        {"123 ، . *", "811c9dc5"},  // no letters
        {"بسم", "6da1f8cb"},
        {"بِسْمِ", "6da1f8cb"},  // marks are not letters
        {"الله", "98ac9836"},
        {"بِسْمِ اللهِ الرَّحْمنِ الرَّحِيم", "e7940c98"},
        {"قُلْ هُوَ ٱللَّهُ أَحَدٌ", "535f4489"},
    };
    for (const auto& c : cases) EXPECT_EQ(adhkarRunKey(QString::fromUtf8(c.text)), QLatin1String(c.key)) << c.text;
    // Hamza seats, teh marbuta and alef maqsura fold; alef and hamza go.
    EXPECT_EQ(adhkarQuranSkeleton("مُؤْمِنَةٌ عَلَى إِنَّ"), QStringLiteral("مومنهعلين"));
}

// The expected strings fix where each boundary falls: a heading keeps its colon and the space
// after it, verse brackets disappear, and white space between two verses goes to the first of
// them. The `whole` flag turns unnumbered text into Quran, but a heading alone remains prose.
TEST(AdhkarQuranRuns, ProseLabelsBracketsAndNumbers) {
    const struct {
        const char* name;
        const char* text;
        bool whole;
        const char* runs;
    } cases[] = {
        {"plain prose", "سُبْحَانَ اللَّهِ وَبِحَمْدِهِ", false, "T[سُبْحَانَ اللَّهِ وَبِحَمْدِهِ]"},
        {"heading then a numbered verse", "سورة الإخلاص: قُلْ هُوَ اللَّهُ أَحَدٌ (1)", false,
         "T[سورة الإخلاص: ] Q[قُلْ هُوَ اللَّهُ أَحَدٌ (1)]"},
        {"isti'adha stays with the heading", "سورة الإخلاص: أَعُوذُ بِاللَّهِ مِنَ الشَّيْطَانِ الرَّجِيمِ، قُلْ هُوَ اللَّهُ أَحَدٌ (1)", false,
         "T[سورة الإخلاص: أَعُوذُ بِاللَّهِ مِنَ الشَّيْطَانِ الرَّجِيمِ، ] Q[قُلْ هُوَ اللَّهُ أَحَدٌ (1)]"},
        {"verse between brackets", "قبل ﴿قُلْ هُوَ﴾ بعد", false, "T[قبل ] Q[قُلْ هُوَ] T[ بعد]"},
        {"white space between verses glued", "﴿قُلْ﴾ {هُوَ}", false, "Q[قُلْ ] Q[هُوَ]"},
        {"unclosed bracket", "قال ﴿قُلْ", false, "T[قال ] Q[قُلْ]"},
        {"Arabic-Indic number, no heading", "وَلَمْ يَكُن لَّهُ كُفُوًا أَحَدٌ ٤", false, "Q[وَلَمْ يَكُن لَّهُ كُفُوًا أَحَدٌ ٤]"},
        {"a number inside a word is no ayah number", "رواه البخاري 3293", false, "T[رواه البخاري 3293]"},
        {"whole Quran entry", "اللَّهُ لَا إِلَهَ إِلَّا هُوَ", true, "Q[اللَّهُ لَا إِلَهَ إِلَّا هُوَ]"},
        {"heading alone", "آية الكرسي:", true, "T[آية الكرسي:]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(adhkarQuranRuns(QString::fromUtf8(c.text), c.whole)), QString::fromUtf8(c.runs)) << c.name;
    // Empty text gives no runs at all, not one empty Quran run.
    EXPECT_TRUE(adhkarQuranRuns({}, true).isEmpty());
}

// Offsets count UTF-16 units. The bare basmala has words of 3, 4, 6 and 6 letters and three
// spaces, 22 in all, so the glued letter at index 22 falls outside. In the second table "اقرأ، "
// takes 6 units, which is where the basmala starts.
TEST(AdhkarBasmala, FoundAtTheStartAndAtTheEnd) {
    const QString full = QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ");
    const struct {
        QString text;
        std::optional<qsizetype> end;
    } starts[] = {
        {full + " قُلْ", full.size()},                      // full marks and the last kasra
        {QStringLiteral("بسم الله الرحمن الرحيمو"), 22},  // a glued letter is left out
        {QStringLiteral("بسم الله"), std::nullopt},
        {QStringLiteral("قل بسم الله الرحمن الرحيم"), std::nullopt},
    };
    for (const auto& c : starts) EXPECT_EQ(adhkarBasmalaEnd(c.text), c.end) << c.text.toStdString();
    const struct {
        QString text;
        std::optional<qsizetype> start;
    } ends[] = {
        {QStringLiteral("اقرأ، ") + full, 6},
        {full + QStringLiteral(". "), 0},
        {QStringLiteral("وبسم الله الرحمن الرحيم"), std::nullopt},  // glued to the word before
        {QStringLiteral("الله الرحمن الرحيم"), std::nullopt},
    };
    // Comparing optionals keeps a basmala at offset 0 apart from none found.
    for (const auto& c : ends) EXPECT_EQ(adhkarTrailingBasmalaStart(c.text), c.start) << c.text.toStdString();
}

// Also covers that a run which finds no match leaves the basmala in the prose before it.
TEST(AdhkarPieces, PassagesBasmalaAndInlineFallbacks) {
    const AdhkarQuranPassages table = AdhkarQuranPassages::fromJson(fixture());
    // value() returns an empty passage for an unknown id, so the count also proves that "ikhlas"
    // was read.
    ASSERT_EQ(table.passages.value("ikhlas").ayahs.size(), 4);

    // A whole-Quran entry opening with the basmala: the passage carries the
    // table's basmala line, and its own wording loses it.
    const auto whole = adhkarPieces(dhikr("re_whole"), QStringLiteral("re_whole"), &table, true);
    // Must stop the test on failure, because the std::get below throws if the first piece is
    // prose.
    ASSERT_EQ(describe(whole), "quran(ikhlas, basmala)");
    const auto& q = std::get<AdhkarQuranPiece>(whole.first());
    EXPECT_TRUE(q.sourceText.startsWith(QStringLiteral("قُلْ هُوَ")));
    EXPECT_EQ(q.basmala, table.basmala);

    // A prose run ending in the basmala right before a passage gives it up.
    const auto inline_ = adhkarPieces(dhikr("re_inline"), QStringLiteral("re_inline"), &table);
    EXPECT_EQ(describe(inline_), "prose(T[اقرأ]) quran(ikhlas, basmala) prose(T[ثلاث مرات])");
    const QList<AdhkarTextRun> mushaf = adhkarMushafRuns(inline_);
    // Prose, basmala line, passage, prose: one run each. The indexing below relies on this count.
    ASSERT_EQ(mushaf.size(), 4);
    EXPECT_EQ(mushaf[0], (AdhkarTextRun{"اقرأ\n", false}));
    EXPECT_EQ(mushaf[1], (AdhkarTextRun{table.basmala + "\n", true}));
    EXPECT_TRUE(mushaf[2].isQuran && mushaf[2].text.endsWith(QStringLiteral("\u00A0٤\n")));
    // One no-break space for each of the four ayahs, which shows that the ayahs themselves are
    // joined by ordinary spaces.
    EXPECT_EQ(mushaf[2].text.count(QChar(0x00A0)), 4);
    EXPECT_EQ(mushaf[3], (AdhkarTextRun{"ثلاث مرات", false}));

    // A changed wording no longer matches its record: drawn inline.
    EXPECT_EQ(describe(adhkarPieces(dhikr("re_changed"), QStringLiteral("re_changed"), &table)),
              QString("prose(T[بِسْمِ اللهِ الرَّحْمنِ الرَّحِيم ] Q[قُلْ هُوَ ٱللَّهُ أَحَدٌ])"));
    // Only punctuation between two passages: no prose piece.
    EXPECT_EQ(describe(adhkarPieces(dhikr("re_twice"), QStringLiteral("re_twice"), &table)),
              "quran(ikhlas) quran(ikhlas)");
    // Without a table or an entry key every Quran run stays inline.
    EXPECT_EQ(describe(adhkarPieces(dhikr("re_twice"), QStringLiteral("re_twice"), nullptr)),
              describe(adhkarPieces(dhikr("re_twice"), std::nullopt, &table)));
}

// The first case loses its trailing space. The second already has a no-break space and must come
// out unchanged, which needs \s to match it. The third drops a mark in the middle of the text, and
// the last has no number to bind.
TEST(AdhkarMushafFace, TheNumberStaysOnTheLineOfTheLastWord) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"كُفُوًا أَحَدٌ ٤ ", "كُفُوًا أَحَدٌ\u00A0٤"},
        {"أَحَدُۢۖ\u00A0١٢", "أَحَدُۢۖ\u00A0١٢"},
        {"وَمِنْ\u06ED شَرِّ ٥", "وَمِنْ شَرِّ\u00A0٥"},
        {"لَا رَقْمَ هُنَا", "لَا رَقْمَ هُنَا"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adhkarAyahForMushafFace(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A surah name alone does not make a Quran citation; the accepted surah cases also name an ayah.
// For whole entries, "quran" as third argument is enough without a citation or id, and the id
// re_000541 is enough even with "book".
TEST(AdhkarCitations, QuranCitationsAndWholeQuranEntries) {
    const struct {
        const char* citation;
        bool quran;
    } cases[] = {
        {"سورة البقرة، الآية: 255", true},
        {"سورة آل عمران آية ١٩٠", true},
        {"القرآن الكريم", true},
        {"رواه مسلم", false},
        {"سورة البقرة", false},
    };
    for (const auto& c : cases) EXPECT_EQ(adhkarCitationIsQuran(QString::fromUtf8(c.citation)), c.quran) << c.citation;
    EXPECT_TRUE(adhkarEntryIsWholeQuran(std::nullopt, std::nullopt, QStringLiteral("quran")));
    EXPECT_TRUE(adhkarEntryIsWholeQuran(std::nullopt, QStringLiteral("re_000541"), QStringLiteral("book")));
    EXPECT_FALSE(adhkarEntryIsWholeQuran(QStringLiteral("رواه مسلم"), QStringLiteral("re_hisn_001_01"), std::nullopt));

    // With no citation set, the separating space still leads the result.
    AdhkarV2EntrySource source;
    source.referenceRaw = QStringLiteral("البخاري");
    EXPECT_EQ(adhkarCitationOf(&source), QStringLiteral(" البخاري"));
    EXPECT_EQ(adhkarCitationOf(nullptr), std::nullopt);
}

// The loaded table outlives a test because its holder is static. Without the reset in SetUp, load
// would return the table kept from before and never look into this test's folder.
class AdhkarQuranPassagesLoad : public ::testing::Test {
protected:
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        AdhkarQuranPassages::resetForTesting();
    }
    void TearDown() override {
        AdhkarQuranPassages::resetForTesting();
        AssetBundle::setRootFolder({});
    }
    TempDir m_assets;
};

// Each broken table fails at a different check: the root type, a passage's "t", a record's "k",
// and the required "entries" object.
TEST_F(AdhkarQuranPassagesLoad, ReadsOnceAndABrokenTableIsEmptyWithOneLine) {
    const struct {
        const char* name;
        QByteArray json;
    } broken[] = {
        {"not an object", "[1, 2]"},
        {"passage without t", R"({"passages": {"p": {"s": 1, "a": 1, "z": 1}}, "entries": {}})"},
        {"record key not text", R"({"passages": {}, "entries": {"e": [{"i": 0, "k": 5, "p": "x"}]}})"},
        {"no entries", R"({"passages": {}})"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        // An empty table from a failed read counts as loaded, so each case needs a reset to be
        // read at all.
        AdhkarQuranPassages::resetForTesting();
        m_assets.write(QString::fromLatin1(AdhkarQuranPassages::kAssetName), c.json);
        DebugCapture debug;
        const auto table = awaitTask(AdhkarQuranPassages::load());
        ASSERT_TRUE(table);
        EXPECT_TRUE(table->passages.isEmpty() && table->entries.isEmpty());
        // The second call has to answer from the kept table; another read would log a second line
        // and break the count below.
        awaitTask(AdhkarQuranPassages::load());
        EXPECT_EQ(debug.count(QStringLiteral("adhkar quran passages: none (")), 1);
    }

    AdhkarQuranPassages::resetForTesting();
    m_assets.write(QString::fromLatin1(AdhkarQuranPassages::kAssetName), fixtures::readSource(kFixture));
    EXPECT_FALSE(AdhkarQuranPassages::cached());
    int notified = 0;
    // Subscribed after the reset, so the notification it causes is not counted.
    auto sub = AdhkarQuranPassages::loaded().subscribe([&](const auto&) { ++notified; });
    auto first = AdhkarQuranPassages::load();
    // Started before the first is awaited, so both calls must end up with the result of one read.
    auto second = AdhkarQuranPassages::load();
    const auto a = awaitTask(std::move(first));
    const auto b = awaitTask(std::move(second));
    // These are shared pointers, so equality means the same table object, not merely equal
    // contents.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, AdhkarQuranPassages::cached());
    EXPECT_TRUE(a->passages.contains("ikhlas"));
    EXPECT_EQ(notified, 1);
}

}  // namespace
