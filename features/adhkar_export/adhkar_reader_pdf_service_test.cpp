#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "ui/theme/app_colors.h"

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_fonts.h"
#include "features/adhkar_export/adhkar_reader_pdf_arabic.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/fake_clock.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Real phrases of remembrance, quoted exactly; the long entry repeats one.
const QString kTasbih = QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ");
const QString kHawqala = QStringLiteral("لا حول ولا قوة إلا بالله");
const QString kTahlil = QStringLiteral("لا إله إلا الله وحده لا شريك له، له الملك وله الحمد، وهو على كل شيء قدير");

AdhkarReaderPdfEntry entry(const QString& text, int repeat = 1, const QString& title = {}) {
    AdhkarReaderPdfEntry e;
    e.text = text;
    e.repeatCount = repeat;
    if (!title.isEmpty()) e.title = title;
    return e;
}

AdhkarReaderPdfDocument document(QList<AdhkarReaderPdfEntry> entries, bool single = false) {
    return AdhkarReaderPdfDocument{QStringLiteral("أذكار الصباح"), std::move(entries), single};
}

QString repeated(const QString& text, int times) {
    QStringList parts;
    for (int i = 0; i < times; ++i) parts << text;
    return parts.join(QLatin1Char(' '));
}

const QColor kPage(0xF7, 0xF5, 0xF0);

bool near(QRgb a, const QColor& b, int tolerance = 6) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

int countNear(const QImage& image, const QRect& area, const QColor& colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += near(image.pixel(x, y), colour, 24);
    return n;
}

class AdhkarPdfPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets");
        ensureExportFontsLoaded();
    }
};

}  // namespace

TEST_F(AdhkarPdfPagesTest, OneDhikrFillsOneCardUnderTheGoldBand) {
    AdhkarReaderPdfEntry e = entry(kTahlil, 10, QStringLiteral("التهليل"));
    e.citation = QStringLiteral("متفق عليه");
    e.benefit = QStringLiteral("التهليل");  // equal to the title: not repeated
    const AdhkarPdfPages pages(document({e}, true), QStringLiteral("2026/12/16"), QImage());
    ASSERT_EQ(pages.count(), 1);
    ASSERT_EQ(pages.cards(0).size(), 1);
    const auto card = pages.cards(0)[0];
    EXPECT_EQ(card.y, 56);
    EXPECT_EQ(card.height, 1152);
    EXPECT_FALSE(card.number.has_value());

    const QImage page = pages.render(0);
    kept_renders::keep(page, QStringLiteral("i52"), QStringLiteral("pdf_single"));
    EXPECT_EQ(page.size(), QSize(1080, 1350));
    EXPECT_TRUE(near(page.pixel(540, 4), AppColors::gold(), 0));
    EXPECT_TRUE(near(page.pixel(540, 20), kPage, 0));
    EXPECT_TRUE(near(page.pixel(80, 600), QColor(Qt::white), 0));
    EXPECT_TRUE(near(page.pixel(1001, 600), AppColors::gold(), 0));  // the accent bar
    // The repeat label is drawn in gold inside the content column.
    EXPECT_GT(countNear(page, QRect(108, 100, 872, 1100), AppColors::gold()), 100);
}

TEST_F(AdhkarPdfPagesTest, ShortEntriesShareOnePageAtTheLargestSize) {
    const AdhkarPdfPages pages(document({entry(kTasbih, 100), entry(kHawqala)}), QStringLiteral("2026/12/16"),
                               QImage());
    ASSERT_EQ(pages.count(), 1);
    const auto& cards = pages.cards(0);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].bodySize, 84);
    EXPECT_EQ(cards[1].bodySize, 84);
    EXPECT_EQ(cards[0].number, 1);
    EXPECT_EQ(cards[1].number, 2);
    // The slack is shared out: the stack reaches exactly to the bottom of its area.
    EXPECT_EQ(cards[0].y, 56);
    EXPECT_DOUBLE_EQ(cards[1].y, cards[0].y + cards[0].height + 28);
    EXPECT_NEAR(cards[1].y + cards[1].height, 1216, 1e-6);
    EXPECT_NEAR(cards[0].height - cards[1].height, 40, 1e-6);  // the second has no repeat line

    const QImage page = pages.render(0);
    kept_renders::keep(page, QStringLiteral("i52"), QStringLiteral("pdf_two_entries"));
    // The number badges stand at the right of each card's header row.
    for (const auto& card : cards)
        EXPECT_GT(countNear(page, QRect(940, int(card.y), 40, int(card.height)), QColor(0xF0, 0xEB, 0xE3)), 200);
    // Only the first card has a repeat line in gold within the text column.
    EXPECT_GT(countNear(page, QRect(108, int(cards[0].y), 800, int(cards[0].height)), AppColors::gold()), 50);
    EXPECT_EQ(countNear(page, QRect(108, int(cards[1].y), 800, int(cards[1].height)), AppColors::gold()), 0);
}

TEST_F(AdhkarPdfPagesTest, LongDocumentsBreakIntoPagesAndShrinkToFit) {
    QList<AdhkarReaderPdfEntry> entries;
    for (int i = 0; i < 9; ++i) entries.push_back(entry(i % 2 ? kTahlil : repeated(kHawqala, 3), 3));
    entries.insert(4, entry(repeated(kTahlil, 60)));  // taller than a page at any size
    const AdhkarPdfPages pages(document(entries), QStringLiteral("2026/12/16"), QImage());
    ASSERT_GE(pages.count(), 3);
    int expected = 0;
    bool sawGiant = false;
    bool sawShrunk = false;
    for (int p = 0; p < pages.count(); ++p) {
        ASSERT_FALSE(pages.cards(p).isEmpty());
        for (const auto& card : pages.cards(p)) {
            EXPECT_EQ(card.entryIndex, expected);  // every entry once, in order
            EXPECT_EQ(card.number, expected + 1);
            EXPECT_GE(card.bodySize, 22);
            EXPECT_LE(card.bodySize, 84);
            if (card.bodySize < 84) sawShrunk = true;
            ++expected;
        }
        if (pages.cards(p).size() == 1 && pages.cards(p)[0].entryIndex == 4) {
            sawGiant = true;
            EXPECT_EQ(pages.cards(p)[0].bodySize, 22);
        }
    }
    EXPECT_EQ(expected, entries.size());
    EXPECT_TRUE(sawGiant);
    EXPECT_TRUE(sawShrunk);
    kept_renders::keep(pages.render(0), QStringLiteral("i52"), QStringLiteral("pdf_multi_page1"));
}

TEST_F(AdhkarPdfPagesTest, OneEntryAsSessionHasNoNumberAndEmptyHasAPage) {
    const AdhkarPdfPages one(document({entry(kTasbih)}), QStringLiteral("2026/12/16"), QImage());
    ASSERT_EQ(one.count(), 1);
    EXPECT_FALSE(one.cards(0)[0].number.has_value());
    const AdhkarPdfPages none(document({}), QStringLiteral("2026/12/16"), QImage());
    ASSERT_EQ(none.count(), 1);
    EXPECT_TRUE(none.cards(0).isEmpty());
    const QImage blank = none.render(0);
    EXPECT_TRUE(near(blank.pixel(540, 600), kPage, 0));
    EXPECT_TRUE(near(blank.pixel(540, 4), kPage, 0));  // no band on a multi-entry page
}

TEST_F(AdhkarPdfPagesTest, FooterShowsTheIconOnlyWhenThereIsOne) {
    QImage icon(64, 64, QImage::Format_RGB32);
    icon.fill(QColor(200, 0, 0));
    const QRect iconArea(976, 1250, 48, 70);
    const QRect nameArea(840, 1262, 120, 40);
    const QImage with = AdhkarPdfPages(document({}), QStringLiteral("2026/12/16"), icon).render(0);
    const QImage without = AdhkarPdfPages(document({}), QStringLiteral("2026/12/16"), QImage()).render(0);
    kept_renders::keep(with, QStringLiteral("i52"), QStringLiteral("pdf_footer_icon"));
    EXPECT_GT(countNear(with, iconArea, QColor(200, 0, 0)), 1500);
    EXPECT_EQ(countNear(without, iconArea, QColor(200, 0, 0)), 0);
    // Without the icon the name moves to end at the right edge (x 1024).
    const auto dark = [](const QImage& image, const QRect& area) {
        return countNear(image, area, QColor(0x1A, 0x1A, 0x1A));
    };
    EXPECT_GT(dark(without, QRect(990, 1262, 34, 40)), 10);
    EXPECT_EQ(dark(with, QRect(990, 1262, 34, 40)), 0);
    EXPECT_GT(dark(with, nameArea), 10);
    // The date sits at the left in the secondary colour.
    EXPECT_GT(countNear(without, QRect(56, 1262, 200, 40), QColor(0x6B, 0x65, 0x60)), 10);
}

// One canvas takes every page in turn, keeping what the pages share (the
// margins, the footer): each page, and its lines of text, comes out as
// drawn on a new canvas, also a page whose last card's long benefit runs
// past the card into the band above the footer, and the page after it.
TEST_F(AdhkarPdfPagesTest, APageDrawnOverTheLastComesOutAsDrawnAfresh) {
    QList<AdhkarReaderPdfEntry> entries;
    for (int i = 0; i < 9; ++i) {
        AdhkarReaderPdfEntry e = entry(repeated(i % 2 ? kTasbih : kTahlil, 1 + i % 3), i % 2 ? 100 : 3);
        if (i == 4) e.benefit = repeated(kTahlil, 9);
        entries.push_back(e);
    }
    const AdhkarPdfPages pages(document(entries), QStringLiteral("2026/12/16"), QImage());
    ASSERT_GE(pages.count(), 4);
    const QRect aboveFooter(56, 1222, 968, 14);
    int overflowing = 0;
    QImage canvas;
    for (int i = 0; i < pages.count(); ++i) {
        QList<PdfTextLine> kept;
        QList<PdfTextLine> fresh;
        pages.render(i, canvas, &kept);
        const QImage alone = pages.render(i, &fresh);
        overflowing += countNear(alone, aboveFooter, QColor(0x1A, 0x1A, 0x1A)) > 0;
        EXPECT_TRUE(canvas == alone) << "page " << i;
        ASSERT_EQ(kept.size(), fresh.size()) << "page " << i;
        for (qsizetype k = 0; k < kept.size(); ++k) {
            EXPECT_EQ(kept[k].box, fresh[k].box);
            EXPECT_EQ(kept[k].text, fresh[k].text);
        }
    }
    EXPECT_EQ(overflowing, 1) << "the long benefit's page reaches past its card";
}

TEST_F(AdhkarPdfPagesTest, GeneratedFileHasAPalettePicturePerPage) {
    QList<AdhkarReaderPdfEntry> entries;
    for (int i = 0; i < 7; ++i) entries.push_back(entry(repeated(kTahlil, 2), 3));
    const AdhkarReaderPdfDocument doc = document(entries);
    const int expectedPages = AdhkarPdfPages(doc, QString(), QImage()).count();
    ASSERT_GE(expectedPages, 2);
    const QByteArray pdf = awaitTask(generateAdhkarReaderPdfBytes(doc), 60000);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page "), expectedPages);
    EXPECT_EQ(pdf.count("/MediaBox [0 0 576 720]"), expectedPages);
    EXPECT_EQ(pdf.count("/Width 1080 /Height 1350"), expectedPages);
    const QRegularExpression indexed(QStringLiteral("/Indexed /DeviceRGB ([0-9]+) <"));
    auto it = indexed.globalMatch(QString::fromLatin1(pdf));
    int pictures = 0;
    while (it.hasNext()) {
        const int last = it.next().captured(1).toInt();
        EXPECT_LE(last + 1, 48);
        EXPECT_GE(last + 1, 8);  // background, card, text, gold and their edges
        ++pictures;
    }
    EXPECT_EQ(pictures, expectedPages);
    // Title in UTF-16 hex, author "Sabelune".
    EXPECT_TRUE(pdf.contains("/Author <FEFF0053006100620065006C0075006E0065>"));
    QByteArray title("\xFE\xFF", 2);
    for (const QChar c : doc.title) title.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_TRUE(pdf.contains("/Title <" + title.toHex().toUpper() + ">"));
}

// The footer's date, a card's number and its repeat line are written in
// the digits the user chose, not the locale's: with Western digits chosen
// an Arabic locale must not bring Eastern ones back.
TEST(AdhkarPdfFooter, DateNumberAndRepeatFollowTheDigitsSetting) {
    const FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    for (const bool eastern : {false, true}) {
        Registry::instance().clear();
        auto settings = std::make_shared<AppearanceSettings>();
        settings->useEasternNumerals.set(eastern);
        Registry::instance().put(settings);
        EXPECT_EQ(adhkarPdfDateText(), eastern ? QStringLiteral("٢٠٢٦/١٢/١٦") : QStringLiteral("2026/12/16"));
        EXPECT_EQ(adhkarPdfCardNumberText(12), eastern ? QStringLiteral("١٢") : QStringLiteral("12"));
        EXPECT_EQ(pdfRepeatLabel(103), eastern ? QStringLiteral("١٠٣ مرات") : QStringLiteral("103 مرات"));
    }
    Registry::instance().clear();
}

// The shipped classic adhkar's first dhikr, Ayat al-Kursi; empty when the
// database does not give it.
QString shippedAyatAlKursi() {
    SqliteDatabase::Options options;
    options.readOnly = true;
    const auto db = SqliteDatabase::open(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets/data/adhkar.db", options);
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT text_ar FROM adhkar WHERE id = 1"));
    return rows.size() == 1 ? rows.first().value(QStringLiteral("text_ar")).toString() : QString();
}

// Ayat al-Kursi as the shipped adhkar give it, in the Quran face and in the
// prose face: the text set on the page keeps every mark, and the face it is
// set in draws each of them itself (no fallback face, no empty box).
TEST_F(AdhkarPdfPagesTest, AyatAlKursiKeepsItsMarksInBothFaces) {
    const QString kursi = shippedAyatAlKursi();
    ASSERT_FALSE(kursi.isEmpty());
    const QRegularExpression mark(QStringLiteral("[\\x{064B}-\\x{065F}\\x{0670}]"));
    ASSERT_TRUE(QString(kursi).remove(mark).contains(QStringLiteral("الحي القيوم لا تأخذه سنة ولا نوم")))
        << "the shipped first dhikr is Ayat al-Kursi";
    const auto marksOf = [&mark](const QString& text) {
        QString marks;
        for (const QChar c : text)
            if (mark.match(QString(c)).hasMatch()) marks += c;
        return marks;
    };
    const QString marks = marksOf(kursi);
    ASSERT_GT(marks.size(), 100);
    for (const bool quran : {true, false}) {
        SCOPED_TRACE(quran ? "Quran face" : "prose face");
        const QString set = quran ? shapeQuranicForPdf(kursi) : shapeArabicForPdf(kursi);
        EXPECT_EQ(marksOf(set), marks) << "every mark in its place";
        const QFontMetrics face(QFont(quran ? adhkarPdfQuranFamily() : adhkarPdfProseFamily()));
        for (const QChar c : marks) EXPECT_TRUE(face.inFont(c)) << std::hex << int(c.unicode());
        AdhkarReaderPdfEntry e = entry(kursi);
        e.isQuran = quran;
        kept_renders::keep(AdhkarPdfPages(document({e}, true), QStringLiteral("2026/12/16"), QImage()).render(0),
                           QStringLiteral("i127"),
                           quran ? QStringLiteral("pdf_kursi_quran_face") : QStringLiteral("pdf_kursi_prose_face"));
    }
}

// The file's text can be read back: a PDF reader's own text extraction
// finds Ayat al-Kursi's words, with their marks, in reading order, and the
// pages still show the picture.
TEST_F(AdhkarPdfPagesTest, TheFileCarriesItsTextForAReaderToSelectAndFind) {
    const QString kursi = shippedAyatAlKursi();
    ASSERT_FALSE(kursi.isEmpty());
    AdhkarReaderPdfEntry e = entry(kursi, 1, QStringLiteral("آية الكرسي"));
    e.isQuran = true;
    const QByteArray pdf = awaitTask(generateAdhkarReaderPdfBytes(document({e, entry(kTasbih, 100)})));
    TempDir dir;
    const QString file = dir.write(QStringLiteral("adhkar.pdf"), pdf);
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(10000)) << "pdftotext is installed by the build script";
    ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
    // The extractor wraps its runs in direction marks of its own.
    const QString text = QString::fromUtf8(extract.readAllStandardOutput())
                             .remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    qsizetype at = 0;
    for (const QString& word : shapeQuranicForPdf(kursi).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype found = text.indexOf(word, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << word.toStdString() << "\n" << text.toStdString();
        at = found + word.size();
    }
    EXPECT_TRUE(text.contains(kTasbih)) << text.toStdString();
    // A number inside a right-to-left line keeps its own order (the
    // extractor's placing of the space beside it is its own).
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^ ?100 ?مرة$"), QRegularExpression::MultilineOption).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("آية الكرسي")));

    // Drawn by the same reader, the page is the picture alone: the text
    // over it is not painted (its ink would darken the page's blank band).
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("135"), QStringLiteral("-png"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), file,
                dir.file(QStringLiteral("page"))});
    ASSERT_TRUE(draw.waitForFinished(10000));
    ASSERT_EQ(draw.exitCode(), 0) << draw.readAllStandardError().toStdString();
    const QImage shown(dir.file(QStringLiteral("page.png")));
    ASSERT_EQ(shown.size(), QSize(1080, 1350));
    kept_renders::keep(shown, QStringLiteral("i127"), QStringLiteral("pdf_kursi_as_a_reader_draws_it"));
    const QImage drawn = AdhkarPdfPages(document({e, entry(kTasbih, 100)}), adhkarPdfDateText(), QImage()).render(0);
    int differing = 0;
    // Above the footer (the export's icon is not in this picture), every
    // third pixel of each third row: the palette and the reader's scaling
    // leave about 4400 apart at the edges of the letters, the text drawn
    // over them about 11800.
    for (int y = 0; y < 1230; y += 3)
        for (int x = 0; x < 1080; x += 3) differing += !near(shown.pixel(x, y), QColor(drawn.pixel(x, y)), 40);
    EXPECT_LT(differing, 7000) << differing;
}
