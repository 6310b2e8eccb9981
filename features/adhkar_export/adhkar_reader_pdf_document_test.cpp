/*
 * Checks the parts of the PDF export that need no window: Arabic shaping, the scopes a reader
 * offers, the document each scope resolves to, temporary file names, conversion of collection
 * entries, repeat labels and the rule for using the ready-made book. Most tests walk a table of
 * inputs and expected results. The helpers build a context without collection fields, and a test
 * adds just the ones its case depends on. The resolving coroutine is run to its end by awaitTask,
 * so its result can be checked like a plain return value.
 */
#include "features/adhkar_export/adhkar_reader_pdf_document.h"

#include "data/adhkar/adhkar_v2_model.h"
#include "features/adhkar_export/adhkar_bundled_pdf.h"
#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"
#include "testing/await_task.h"

#include <gtest/gtest.h>

namespace {

// Sets the text alone; the defaults give a repeat count of 1, no title, no runs and not Quran.
AdhkarReaderPdfEntry entry(const QString& text) {
    AdhkarReaderPdfEntry e;
    e.text = text;
    return e;
}

// The number at the end of each text tells the entries apart, so a test can see which one was
// picked. No collection field is set and the current index is 0.
AdhkarReaderPdfExportContext contextOf(int entries) {
    AdhkarReaderPdfExportContext c;
    c.title = QStringLiteral("أذكار الصباح");
    c.categoryId = QStringLiteral("cat_sabah");
    for (int i = 0; i < entries; ++i) c.entries.push_back(entry(QStringLiteral("سبحان الله ") + QString::number(i)));
    return c;
}

// Drops the labels, so a comparison covers only which scopes are offered and in what order.
QList<AdhkarReaderPdfScope> scopes(const AdhkarReaderPdfExportContext& c) {
    QList<AdhkarReaderPdfScope> out;
    for (const auto& option : adhkarPdfScopeOptions(c)) out.push_back(option.scope);
    return out;
}

}  // namespace

TEST(AdhkarPdfArabic, NormalisesProseAndQuranDifferently) {
    struct Case {
        QString in;
        QString prose;
        QString quran;
    };
    // The two results differ in two of the five rows: in the first, digits turn Western for prose
    // but stay as written for Quran text; in the third, only the Quran form loses U+06ED. In the
    // fourth row each ligature becomes two letters, so three characters give six.
    const QList<Case> cases{
        // isolated lam-alef, superscript alef and Arabic-Indic digits
        {QStringLiteral("\uFEFB إله إلا ه\u0670ذا ١٢٣"), QStringLiteral("لا إله إلا ه\u0670ذا 123"),
         QStringLiteral("لا إله إلا ه\u0670ذا ١٢٣")},
        // the Allah ligatures spelt out; tatweel gone
        {QStringLiteral("\uFDF2 \uFC60 بســــم"), QStringLiteral("الله الله بسم"), QStringLiteral("الله الله بسم")},
        // prose keeps harakat and annotation marks; the Quran face keeps all
        // but U+06ED; whitespace runs collapse and the ends are trimmed
        {QStringLiteral("  بِسْمِ\u06ED \n\t اللَّهِ\u06D6  "), QStringLiteral("بِسْمِ\u06ED اللَّهِ\u06D6"),
         QStringLiteral("بِسْمِ اللَّهِ\u06D6")},
        {QStringLiteral("\uFEF7\uFEF9\uFEF5"), QStringLiteral("لألإلآ"), QStringLiteral("لألإلآ")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        // The input is printed on a mismatch, because every row of the table fails at the same
        // source line.
        EXPECT_EQ(shapeArabicForPdf(c.in), c.prose) << c.in.toStdString();
        EXPECT_EQ(shapeQuranicForPdf(c.in), c.quran) << c.in.toStdString();
    }
}

TEST(AdhkarPdfScopes, OptionsFollowTheReaderAndItsCollection) {
    // An empty list is what makes the share menu answer with a toast instead of a sheet.
    EXPECT_TRUE(adhkarPdfScopeOptions(contextOf(0)).isEmpty());
    // One entry leaves one scope, so the caller can export it without asking.
    EXPECT_EQ(scopes(contextOf(1)), QList<AdhkarReaderPdfScope>{AdhkarReaderPdfScope::current});

    // Three entries are held out of a collection of ten, so the whole book is more than the
    // session and all three scopes appear.
    AdhkarReaderPdfExportContext c = contextOf(3);
    c.collectionId = QStringLiteral("hisn");
    // The spaces at both ends must not reach the label checked in the third option below.
    c.collectionTitle = QStringLiteral("  حصن المسلم ");
    c.collectionEntryCount = 10;
    const QList<AdhkarPdfScopeOption> options = adhkarPdfScopeOptions(c);
    // Stops the test here on a wrong size, since the indexing below would run past a shorter list.
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0], (AdhkarPdfScopeOption{AdhkarReaderPdfScope::current, QStringLiteral("الذكر الحالي")}));
    EXPECT_EQ(options[1], (AdhkarPdfScopeOption{AdhkarReaderPdfScope::session, QStringLiteral("كل أذكار الصباح")}));
    EXPECT_EQ(options[2],
              (AdhkarPdfScopeOption{AdhkarReaderPdfScope::fullCollection, QStringLiteral("الكتاب كاملًا: حصن المسلم")}));

    // A title of spaces counts as none, so the label drops the colon and the name.
    c.collectionTitle = QStringLiteral("   ");
    EXPECT_EQ(c.fullBookLabel(), QStringLiteral("الكتاب كاملًا"));

    // A user collection never offers the whole book; nor a reader that
    // already holds all of it, nor one without a count.
    AdhkarReaderPdfExportContext custom = c;
    // Each of the three copies changes a single field of c, so the missing third scope comes from
    // that field.
    custom.isCustomCollection = true;
    AdhkarReaderPdfExportContext whole = c;
    // Equal to the three entries held, so the book would add nothing to the session.
    whole.collectionEntryCount = 3;
    AdhkarReaderPdfExportContext uncounted = c;
    uncounted.collectionEntryCount.reset();
    for (const auto& other : {custom, whole, uncounted})
        EXPECT_EQ(scopes(other), (QList{AdhkarReaderPdfScope::current, AdhkarReaderPdfScope::session}));
}

TEST(AdhkarPdfScopes, DocumentsOfEachScope) {
    AdhkarReaderPdfExportContext c = contextOf(3);
    c.currentIndex = 7;  // past the end: the last entry
    c.collectionId = QStringLiteral("hisn");
    c.collectionTitle = QStringLiteral("حصن المسلم");
    // Counts the loader's runs over all scopes. Capturing it by reference holds because each task
    // is awaited to its end before this function returns.
    int loads = 0;
    c.loadFullCollection = [&loads]() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> {
        ++loads;
        // Four entries against the reader's three, so the size of a result tells which list it
        // came from.
        co_return QList<AdhkarReaderPdfEntry>{entry(QStringLiteral("أ")), entry(QStringLiteral("ب")),
                                              entry(QStringLiteral("ج")), entry(QStringLiteral("د"))};
    };

    const auto current = awaitTask(resolveAdhkarPdfDocument(c, AdhkarReaderPdfScope::current));
    EXPECT_TRUE(current.singleEntry);
    ASSERT_EQ(current.entries.size(), 1);
    // Index 7 is clamped to 2, the last of three entries.
    EXPECT_EQ(current.entries[0].text, c.entries[2].text);
    EXPECT_EQ(current.title, c.title);

    const auto session = awaitTask(resolveAdhkarPdfDocument(c, AdhkarReaderPdfScope::session));
    EXPECT_FALSE(session.singleEntry);
    EXPECT_EQ(session.entries.size(), 3);

    const auto full = awaitTask(resolveAdhkarPdfDocument(c, AdhkarReaderPdfScope::fullCollection));
    // The full scope takes its title from the collection, where the other scopes use the reader's.
    EXPECT_EQ(full.title, QStringLiteral("حصن المسلم"));
    EXPECT_EQ(full.entries.size(), 4);
    // A single load in all shows that the current and session scopes never called the loader.
    EXPECT_EQ(loads, 1);
    // With no loader and no collection title, the full scope falls back to the reader's own
    // entries and title instead of failing.
    c.loadFullCollection = nullptr;
    c.collectionTitle.reset();
    const auto fallback = awaitTask(resolveAdhkarPdfDocument(c, AdhkarReaderPdfScope::fullCollection));
    EXPECT_EQ(fallback.title, c.title);
    EXPECT_EQ(fallback.entries.size(), 3);
}

TEST(AdhkarPdfTempFile, NamesFromTheTitleWithinTheLimit) {
    struct Case {
        QString title;
        QString name;
    };
    // A run of characters the name does not take becomes one hyphen, and hyphens at the ends go:
    // the space and bracket in "٣ (2) " join into "٣-2". Underscores and Arabic digits stay. When
    // nothing is left of the title, "export" takes its place.
    const QList<Case> cases{
        {QStringLiteral("!!! ... ؟"), QStringLiteral("adhkar-؟-1700000000000.pdf")},  // U+061F is in the Arabic block
        {QStringLiteral("!!! ... ,,"), QStringLiteral("adhkar-export-1700000000000.pdf")},
        {QString(), QStringLiteral("adhkar-export-1700000000000.pdf")},
        {QStringLiteral("  أذكار   الصباح ٣ (2) "), QStringLiteral("adhkar-أذكار-الصباح-٣-2-1700000000000.pdf")},
        {QStringLiteral("--a__b--"), QStringLiteral("adhkar-a__b-1700000000000.pdf")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adhkarPdfTempFileName(c.title, 1700000000000), c.name) << c.title.toStdString();

    // A long Arabic title is cut between letters so the name fits 255 bytes.
    QString longTitle;
    // Each round adds nine bytes, four letters of two bytes and a space, so the title comes to 720
    // bytes.
    for (int i = 0; i < 80; ++i) longTitle += QStringLiteral("دعاء ");
    const QString name = adhkarPdfTempFileName(longTitle, 1700000000000);
    const QByteArray utf8 = name.toUtf8();
    EXPECT_LE(utf8.size(), 255);
    // The lower bound shows that the cut is not made too early. A two-byte letter that does not
    // fit can leave one byte unused, and a hyphen dropped at the cut another, which gives 253 at
    // the least.
    EXPECT_GE(utf8.size(), 253);
    EXPECT_EQ(QString::fromUtf8(utf8), name);  // no letter split in two
    EXPECT_TRUE(name.startsWith(QStringLiteral("adhkar-دعاء-دعاء")));
    EXPECT_TRUE(name.endsWith(QStringLiteral("-1700000000000.pdf")));
    // A hyphen left at the cut would meet the one before the time and show up here.
    EXPECT_FALSE(name.contains(QStringLiteral("--")));
    // ASCII titles fill the budget byte for byte.
    const QString ascii = adhkarPdfTempFileName(QString(400, QLatin1Char('x')), 1700000000000);
    // The fixed parts take 25 bytes, 7 for "adhkar-" and 18 for the time and extension, so 230 of
    // the 400 letters are kept.
    EXPECT_EQ(ascii.toUtf8().size(), 255);
}

TEST(AdhkarPdfEntries, FromCollectionsEntries) {
    AdhkarV2CategoryEntry quran;
    quran.entryKey = QStringLiteral("re_000001");
    quran.textAr = QStringLiteral("قُلْ هُوَ اللَّهُ أَحَدٌ ١");
    quran.repeatCount = 3;
    // A blank title must come out as no title at all, not as an empty one.
    quran.displayTitleAr = QStringLiteral("  ");
    AdhkarV2EntrySource source;
    // The source type decides isQuran: "quran" sets it, while "hadith" and a missing source leave
    // it false.
    source.sourceType = QStringLiteral("quran");
    source.sourceCitationRaw = QStringLiteral("الإخلاص ١");
    source.referenceRaw = QStringLiteral("١١٢");
    source.benefitRaw = QStringLiteral("من السنة");
    quran.preferredSource = source;
    const AdhkarReaderPdfEntry q = pdfEntryFromV2(quran, nullptr);
    EXPECT_TRUE(q.isQuran);
    // The digit turns Western even in a Quran entry. That has to happen in the conversion, as
    // shapeQuranicForPdf leaves digits alone.
    EXPECT_EQ(q.text, QStringLiteral("قُلْ هُوَ اللَّهُ أَحَدٌ 1"));
    EXPECT_EQ(q.citation, QStringLiteral("الإخلاص 1"));
    EXPECT_EQ(q.reference, QStringLiteral("112"));
    EXPECT_EQ(q.benefit, QStringLiteral("من السنة"));
    EXPECT_EQ(q.repeatCount, 3);
    EXPECT_FALSE(q.title.has_value());
    // Without a passages table no quotation can be found, so the text is not cut into runs.
    EXPECT_FALSE(q.runs.has_value());

    AdhkarV2CategoryEntry prose;
    prose.entryKey = QStringLiteral("re_000002");
    prose.textAr = QStringLiteral("سبحان الله وبحمده");
    prose.displayTitleAr = QStringLiteral("التسبيح ٢");
    prose.benefitDisplayAr = QStringLiteral("فضل ٣");
    AdhkarV2EntrySource hadith;
    hadith.sourceType = QStringLiteral("hadith");
    hadith.benefitRaw = QStringLiteral("ignored when a display benefit exists");
    prose.preferredSource = hadith;
    const AdhkarReaderPdfEntry p = pdfEntryFromV2(prose, nullptr);
    EXPECT_FALSE(p.isQuran);
    EXPECT_EQ(p.title, QStringLiteral("التسبيح 2"));
    EXPECT_EQ(p.benefit, QStringLiteral("فضل 3"));
    EXPECT_TRUE(p.citation.isEmpty());

    AdhkarV2CategoryEntry bare;
    // No preferred source is set, so the conversion must give empty strings without reading one.
    bare.textAr = QStringLiteral("لا حول ولا قوة إلا بالله");
    const AdhkarReaderPdfEntry b = pdfEntryFromV2(bare, nullptr);
    EXPECT_FALSE(b.isQuran);
    EXPECT_TRUE(b.citation.isEmpty() && b.reference.isEmpty() && b.benefit.isEmpty());
    EXPECT_EQ(pdfEntriesFromV2({quran, prose, bare}, nullptr).size(), 3);
}

TEST(AdhkarPdfEntries, RepeatLabel) {
    for (int count : {-2, 0, 1}) EXPECT_TRUE(pdfRepeatLabel(count).isEmpty()) << count;
    // The word follows the last two digits: 103 goes with 3, while 100, ending in 00, goes with
    // 11. Two has a word of its own and shows no number.
    const std::pair<int, const char*> forms[] = {{2, "مرتين"},   {3, "3 مرات"},    {10, "10 مرات"},
                                                 {11, "11 مرة"}, {100, "100 مرة"}, {103, "103 مرات"}};
    for (const auto& [count, label] : forms) EXPECT_EQ(pdfRepeatLabel(count), QString::fromUtf8(label)) << count;
}

TEST(AdhkarBundledPdf, OnlyTheWholeBookUsesTheReadyMadeFile) {
    using S = AdhkarReaderPdfScope;
    // The rows below are written around 50, with 49 and 51 one off on either side, so another
    // count would make them meaningless.
    ASSERT_EQ(AdhkarBundledPdf::expectedCount(), 50);
    struct Case {
        QString category;
        S scope;
        qsizetype count;
        bool uses;
    };
    const QString book = QStringLiteral("pdf:jawami_dua");
    // Category, scope and count must all match. The category is compared with its "pdf:" prefix,
    // and the current scope is refused even at 50 because it prints a single entry.
    const QList<Case> cases{
        {book, S::session, 50, true},
        {book, S::fullCollection, 50, true},
        {book, S::current, 50, false},
        {book, S::session, 49, false},
        {book, S::session, 51, false},
        {QStringLiteral("pdf:other"), S::session, 50, false},
        {QStringLiteral("jawami_dua"), S::session, 50, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdhkarBundledPdf::uses(c.category, c.scope, c.count), c.uses)
            << c.category.toStdString() << " " << int(c.scope) << " " << c.count;
    EXPECT_TRUE(AdhkarBundledPdf::looksLikePdf("%PDF-1.7"));
    // The bare mark is not enough, and the next line shows that it must stand at the very start of
    // the data.
    EXPECT_FALSE(AdhkarBundledPdf::looksLikePdf("%PDF"));
    EXPECT_FALSE(AdhkarBundledPdf::looksLikePdf("<html>%PDF"));
}
