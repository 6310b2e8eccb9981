/*
 * Checks the PDF writer and the colour quantiser from the outside: small pictures are drawn in
 * memory, passed through the code under test, and the bytes read back and compared with what went
 * in. Finished files are parsed with ParsedPdf, which finds objects by number and follows
 * references from page to contents and image. The run-length and "Up" predictor codings are undone
 * by small decoders written here, so an encoder is never checked against itself. Pixel tests treat
 * quantiseToPalette as the reference: quantiseToRunLengths must give the same palette and the same
 * indices. Calls that must fail are expected to throw StateError and leave the page count at zero.
 */
#include "platform/pdf/image_pdf_writer.h"

#include "platform/base/errors.h"
#include "platform/pdf/colour_quantiser.h"
#include "testing/parsed_pdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

namespace {

using testing_pdf::inflate;
using testing_pdf::ParsedPdf;

QImage palettePicture() {
    QImage image(40, 50, QImage::Format_Indexed8);
    image.setColorTable({qRgb(247, 245, 240), qRgb(197, 160, 89), qRgb(26, 26, 26)});
    // On an Indexed8 image setPixel takes a palette index, not a colour. Rows 0 to 3 are index 1;
    // below them index 2 lies on the diagonals where x + y divides by 7, and the rest is index 0.
    // The tests rely on these exact positions.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, y < 4 ? 1 : (x + y) % 7 == 0 ? 2 : 0);
    return image;
}

// A page-like picture: background, a thin gold band, dark text strokes
// with antialiased edges (many in-between shades).
QImage pageLikePicture() {
    QImage page(216, 270, QImage::Format_RGB32);
    page.fill(QColor(0xF7, 0xF5, 0xF0));
    QPainter p(&page);
    p.fillRect(QRect(0, 0, 216, 2), QColor(0xC5, 0xA0, 0x59));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 1.3));
    for (int i = 0; i < 30; ++i) p.drawLine(QPointF(10 + i * 6.3, 40), QPointF(20 + i * 5.1, 250));
    // The ramp passes through many shades between red and blue over its 216 columns, which
    // together with the antialiased strokes pushes the picture well past the 48 colours the tests
    // allow.
    QLinearGradient ramp(0, 0, 216, 0);
    ramp.setColorAt(0, Qt::red);
    ramp.setColorAt(1, Qt::blue);
    p.fillRect(QRect(0, 260, 216, 10), ramp);
    // The painter has to let go of the image before it is returned, since the local painter would
    // otherwise still be active on it at that moment.
    p.end();
    return page;
}

// What a RunLengthDecode filter gives back.
QByteArray undoRunLength(const QByteArray& code) {
    QByteArray out;
    for (qsizetype i = 0; i < code.size();) {
        // The length byte decides the step: below 128, the next n + 1 bytes are copied as they
        // are; above 128, the next byte is repeated 257 - n times; 128 itself ends the data. So FC
        // 01 gives five ones and 02 00 01 02 gives 0, 1, 2.
        const int n = uchar(code[i++]);
        if (n == 128) break;
        if (n < 128) {
            out += code.mid(i, n + 1);
            i += n + 1;
        } else {
            // A repeat whose byte is missing yields zeros instead of reading past the end, so a
            // damaged stream shows up as a failed comparison.
            out += QByteArray(257 - n, i < code.size() ? code[i] : '\0');
            ++i;
        }
    }
    return out;
}

}  // namespace

TEST(ImagePdfWriter, CrossReferenceInformationAndPagesReadBack) {
    // The title joins Arabic letters with parentheses, the characters that delimit a literal
    // string in PDF, so reading it back tests both.
    ImagePdfWriter writer(QStringLiteral("أذكار الصباح (1)"), QStringLiteral("Sabelune"));
    writer.addImagePage(QSizeF(576, 720), palettePicture());
    QImage colour(8, 10, QImage::Format_ARGB32);
    colour.fill(qRgba(0, 0, 0, 0));  // transparent lands on white
    // One opaque pixel off the diagonal, so that swapped rows and columns or swapped channels
    // would be noticed when it is read back.
    colour.setPixel(3, 4, qRgb(10, 200, 30));
    writer.addImagePage(QSizeF(576, 720), colour);
    QImage jpegSource(16, 20, QImage::Format_RGB32);
    jpegSource.fill(qRgb(120, 30, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(jpegSource.save(&buffer, "JPEG"));
    writer.addJpegPage(QSizeF(300, 300), jpeg);

    const ParsedPdf pdf(writer.toBytes());
    ASSERT_TRUE(pdf.bytes.startsWith("%PDF-1.4\n"));
    ASSERT_TRUE(pdf.bytes.endsWith("%%EOF\n"));
    // Object numbers start at 1 while the offsets list starts at 0. Each offset must land exactly
    // on the "N 0 obj" line of its own object.
    for (int id = 1; id <= pdf.offsets.size(); ++id)
        EXPECT_TRUE(pdf.bytes.mid(pdf.offsets[id - 1]).startsWith(QByteArray::number(id) + " 0 obj\n")) << id;
    // /Size is one more than the highest object number, because entry 0 of the cross-reference
    // table counts too.
    EXPECT_TRUE(pdf.trailer().contains("/Size " + QByteArray::number(pdf.offsets.size() + 1)));

    EXPECT_EQ(pdf.infoText("/Title"), QStringLiteral("أذكار الصباح (1)"));
    EXPECT_EQ(pdf.infoText("/Author"), QStringLiteral("Sabelune"));

    const QList<int> pages = pdf.pageIds();
    ASSERT_EQ(pages.size(), 3);
    // The space after /Page keeps the page tree's own /Type /Pages from being counted.
    EXPECT_EQ(pdf.bytes.count("/Type /Page "), 3);
    EXPECT_TRUE(pdf.object(pdf.reference(pdf.object(1), "/Pages")).contains("/Count 3"));

    // Page 1: the palette picture stretched over the whole 576 x 720 page.
    const QByteArray first = pdf.object(pages[0]);
    EXPECT_TRUE(first.contains("/MediaBox [0 0 576 720]"));
    // An image is drawn into the unit square, so the matrix scales it to 576 by 720. The picture's
    // 40:50 is the same ratio as the page's, hence no offset and nothing cut off.
    EXPECT_EQ(pdf.streamOf(pdf.reference(first, "/Contents")), QByteArray("q 576 0 0 720 0 0 cm /Im0 Do Q\n"));
    const int image1 = pdf.reference(first, "/Im0");
    const QByteArray image1Dict = pdf.object(image1);
    EXPECT_TRUE(image1Dict.contains("/Width 40 /Height 50"));
    // The number after the base colour space is the highest index, 2 for three colours; the hex
    // string lists them as RGB triples in palette order.
    EXPECT_TRUE(image1Dict.contains("/ColorSpace [/Indexed /DeviceRGB 2 <F7F5F0C5A0591A1A1A>]"));
    const QByteArray indices = inflate(pdf.streamOf(image1), 40 * 50);
    ASSERT_EQ(indices.size(), 40 * 50);
    EXPECT_EQ(uchar(indices[0]), 1);            // gold band at the top
    EXPECT_EQ(uchar(indices[10 * 40 + 4]), 2);  // (4 + 10) % 7 == 0
    EXPECT_EQ(uchar(indices[10 * 40 + 5]), 0);

    // Page 2: RGB, transparency composed onto white.
    const int image2 = pdf.reference(pdf.object(pages[1]), "/Im0");
    EXPECT_TRUE(pdf.object(image2).contains("/ColorSpace /DeviceRGB"));
    const QByteArray rgb = inflate(pdf.streamOf(image2), 8 * 10 * 3);
    ASSERT_EQ(rgb.size(), 8 * 10 * 3);
    EXPECT_EQ(rgb.mid(0, 3), QByteArray("\xFF\xFF\xFF", 3));
    // Pixel (3, 4) of a picture 8 wide starts at byte (4 * 8 + 3) * 3 = 105, and 0A C8 1E is 10,
    // 200, 30.
    EXPECT_EQ(rgb.mid((4 * 8 + 3) * 3, 3), QByteArray("\x0A\xC8\x1E", 3));

    // Page 3: the JPEG as it was, centred over a square page it covers.
    const QByteArray third = pdf.object(pages[2]);
    const int image3 = pdf.reference(third, "/Im0");
    EXPECT_TRUE(pdf.object(image3).contains("/Width 16 /Height 20"));
    EXPECT_TRUE(pdf.object(image3).contains("/Filter /DCTDecode"));
    EXPECT_EQ(pdf.streamOf(image3), jpeg);
    // Covering takes the larger of the scales 300 / 16 = 18.75 and 300 / 20 = 15. The image
    // becomes 300 by 375, and half of the 75 points too many hangs below the page: -37.5.
    EXPECT_EQ(pdf.streamOf(pdf.reference(third, "/Contents")), QByteArray("q 300 0 0 375 0 -37.5 cm /Im0 Do Q\n"));
}

TEST(ImagePdfWriter, RefusesWhatItCannotWrite) {
    ImagePdfWriter writer(QStringLiteral("t"), QStringLiteral("a"));
    // No page has been added yet, and a document without pages is refused.
    EXPECT_THROW(writer.toBytes(), StateError);
    // These four bytes are only the start and end markers of a JPEG, with no frame header between
    // them to give a width and height.
    EXPECT_THROW(writer.addJpegPage(QSizeF(10, 10), QByteArray("\xFF\xD8\xFF\xD9", 4)), StateError);
    EXPECT_THROW(writer.addJpegPage(QSizeF(10, 10), QByteArray("%PDF-not a jpeg")), StateError);
    EXPECT_THROW(writer.addImagePage(QSizeF(10, 10), QImage()), StateError);
    EXPECT_EQ(writer.pageCount(), 0);
}

TEST(ColourQuantiser, KeepsFewColoursExactlyAndCapsMany) {
    const QImage page = pageLikePicture();
    QSet<QRgb> distinct;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) distinct.insert(page.pixel(x, y));
    // Guards the test itself: with 48 colours or fewer there would be nothing to reduce and the
    // checks below would prove little.
    ASSERT_GT(distinct.size(), 48);

    const QImage reduced = quantiseToPalette(page, 48);
    ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
    ASSERT_EQ(reduced.size(), page.size());
    EXPECT_LE(reduced.colorCount(), 48);
    // The lower bound catches a quantiser that leaves much of the allowed palette unused.
    EXPECT_GE(reduced.colorCount(), 40);
    // The large areas and the small gold band come through unchanged.
    EXPECT_EQ(reduced.pixel(100, 20), qRgb(0xF7, 0xF5, 0xF0));
    // The band is 2 rows of 270, under one percent of the pixels, yet its colour must survive
    // exactly and not be averaged with others.
    EXPECT_EQ(reduced.pixel(100, 1), qRgb(0xC5, 0xA0, 0x59));
    // No pixel drifts far from where it was.
    int worst = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb a = page.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    // The limit holds for each channel separately: the worst single difference in red, green or
    // blue over the whole page.
    EXPECT_LE(worst, 40);

    // Three colours stay three, exactly.
    const QImage three = quantiseToPalette(palettePicture(), 48);
    EXPECT_EQ(three.colorCount(), 3);
    const QImage original = palettePicture();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(three.pixel(x, y), original.pixel(x, y)) << x << "," << y;
}

// Runs are found several pixels at a time: a colour change at any place in
// a row of any width (the last few pixels of a row are walked one by one)
// ends its run there, a row like the one above takes its runs, and what a
// picture carries in its unused alpha byte changes nothing.
TEST(ColourQuantiser, RunsEndExactlyWhereTheColourChanges) {
    const QRgb inks[] = {qRgb(247, 245, 240), qRgb(197, 160, 89), qRgb(26, 26, 26)};
    for (int width = 1; width <= 13; ++width) {
        QImage picture(width, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // A change at every pixel, runs of one and two (rows 1 and 2
                // alike, byte for byte), runs of three.
                const int ink = y == 0 ? x % 3 : y < 3 ? (x * 2 / 3) % 3 : (x / 3) % 3;
                // The top byte is filled with a value that depends on x alone, so rows 1 and 2
                // stay identical byte for byte, while neighbours of one colour differ as 32-bit
                // words. Comparing whole words without masking would break their runs.
                line[x] = (inks[ink] & 0x00FFFFFFu) | (quint32(x * 37) << 24);
            }
        }
        const QImage reduced = quantiseToPalette(picture, 48);
        // For RGB32, pixel() reports full opacity whatever the top byte holds, so this compares
        // the colours only.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(reduced.pixel(x, y), picture.pixel(x, y)) << "width " << width << " at " << x << "," << y;
        const RunLengthPalettePicture coded = quantiseToRunLengths(picture, 48);
        QByteArray samples;
        // Scan lines are padded to a multiple of four bytes, a row of 5 indices taking 8, so only
        // the first `width` bytes of each are samples.
        for (int y = 0; y < 4; ++y) samples.append(reinterpret_cast<const char*>(reduced.constScanLine(y)), width);
        EXPECT_EQ(undoRunLength(coded.runs), samples) << "width " << width;
    }
}

namespace {

// Undoes the "Up" predictor: each row starts with its filter byte (2) and
// holds its difference to the row above.
QByteArray undoUpFilter(const QByteArray& filtered, int width, int height) {
    const int stride = width * 3;
    QByteArray rgb(qsizetype(stride) * height, '\0');
    for (int y = 0; y < height; ++y) {
        EXPECT_EQ(uchar(filtered[y * (stride + 1)]), 2) << "row " << y;
        // Rows must be restored from the top down, as each one reads the finished row above it;
        // the first row counts the row above as zeros.
        for (int i = 0; i < stride; ++i) {
            const uchar above = y ? uchar(rgb[(y - 1) * stride + i]) : 0;
            // The sum wraps at 256, as the stored difference did: with 222 above and 43 stored,
            // 265 becomes 9.
            rgb[y * stride + i] = char(uchar(filtered[y * (stride + 1) + 1 + i]) + above);
        }
    }
    return rgb;
}

}  // namespace

TEST(ImagePdfWriterTest, PixelPageKeepsItsPredictedRowsAndFillsThePageFromItsOrigin) {
    const int w = 5, h = 4;
    QByteArray rgb;
    // The step of 37 makes values wrap past 255, so some bytes are smaller than the one above them
    // and their differences wrap too.
    for (int i = 0; i < w * h * 3; ++i) rgb.append(char((i * 37) % 256));
    const QByteArray deflated = deflateUpFilteredRows(rgb, w, h);
    ImagePdfWriter writer(QStringLiteral("t"), QStringLiteral("a"));
    writer.addPixelPage(QSizeF(561.2598, 841.8898), QSize(w, h), deflated);
    const ParsedPdf pdf(writer.toBytes());
    const QByteArray page = pdf.object(pdf.pageIds().value(0));
    EXPECT_TRUE(page.contains("/MediaBox [0 0 561.2598 841.8898]")) << page.constData();
    const QRegularExpression named(QStringLiteral("/X([0-9]+) ([0-9]+) 0 R"));
    const auto match = named.match(QString::fromLatin1(page));
    ASSERT_TRUE(match.hasMatch()) << page.constData();
    // The image's resource name carries its own object number, so both captures must agree.
    EXPECT_EQ(match.captured(1), match.captured(2));
    const int image = match.captured(2).toInt();
    // The matrix has three decimals where the MediaBox keeps four, and its zero offsets put the
    // image at the page's origin.
    EXPECT_EQ(pdf.streamOf(pdf.reference(page, "/Contents")),
              "q 561.260 0 0 841.890 0 0 cm /X" + match.captured(1).toLatin1() + " Do Q\n");
    const QByteArray dictionary = pdf.object(image);
    EXPECT_TRUE(dictionary.contains("/DecodeParms << /Predictor 12 /Colors 3 /BitsPerComponent 8 /Columns 5 >>"))
        << dictionary.constData();
    EXPECT_EQ(pdf.streamOf(image), deflated);
    // Each of the 4 rows is 5 * 3 bytes and a filter byte, 64 in all.
    EXPECT_EQ(undoUpFilter(inflate(deflated, h * (w * 3 + 1)), w, h), rgb);
    // Ten bytes cannot fill a 5 by 4 picture, which needs 60.
    EXPECT_THROW(deflateUpFilteredRows(rgb.left(10), w, h), StateError);
}

// The run-length palette page holds the very samples of the reduced
// picture: long flat runs (a run longer than 128, runs that carry on into
// the next row) and the single pixels of antialiased edges alike.
TEST(ImagePdfWriter, RunLengthPalettePageDecodesToTheReducedPicture) {
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(QColor(0xF7, 0xF5, 0xF0));
    // One run across all its rows: 469 repeats (468 of 128, one of 96) and the end.
    EXPECT_EQ(quantiseToRunLengths(blank, 48).runs.size(), 2 * 469 + 1);
    for (const QImage& source : {pageLikePicture(), palettePicture().convertToFormat(QImage::Format_RGB32), blank}) {
        const QImage reduced = quantiseToPalette(source, 48);
        const RunLengthPalettePicture coded = quantiseToRunLengths(source, 48);
        ASSERT_EQ(coded.size, source.size());
        // Equal palettes in equal order are what make the index comparison below meaningful.
        ASSERT_EQ(coded.palette, reduced.colorTable());
        QByteArray samples;
        for (int y = 0; y < reduced.height(); ++y)
            samples.append(reinterpret_cast<const char*>(reduced.constScanLine(y)), reduced.width());
        EXPECT_EQ(undoRunLength(coded.runs), samples);

        ImagePdfWriter writer(QStringLiteral("t"), QStringLiteral("a"));
        const QByteArray deflated = deflateRunLengthSamples(coded.runs, coded.size, int(coded.palette.size()));
        writer.addRunLengthPalettePage(QSizeF(576, 720), coded.size, coded.palette, deflated,
                                       {{QRectF(10, 10, 100, 20), QStringLiteral("سبحان الله")}});
        const ParsedPdf pdf(writer.toBytes());
        const QByteArray page = pdf.object(pdf.pageIds().value(0));
        // The line of text passed with the page needs a font, which must appear among the page's
        // resources.
        EXPECT_TRUE(page.contains("/Font << /T0 ")) << page.constData();
        const int image = pdf.reference(page, "/Im0");
        const QByteArray dictionary = pdf.object(image);
        EXPECT_TRUE(dictionary.contains("/Width " + QByteArray::number(source.width()) + " /Height " +
                                        QByteArray::number(source.height())));
        EXPECT_TRUE(dictionary.contains("/ColorSpace [/Indexed /DeviceRGB " +
                                        QByteArray::number(coded.palette.size() - 1) + " <"));
        // PDF lists filters in the order a reader undoes them: inflate first, then expand the
        // runs, as the last check of this loop does.
        EXPECT_TRUE(dictionary.contains("/Filter [/FlateDecode /RunLengthDecode]")) << dictionary.constData();
        EXPECT_EQ(undoRunLength(inflate(pdf.streamOf(image), coded.runs.size())), samples);
    }
}

// A stream that would not give the picture's samples is refused before it
// reaches a file.
TEST(ImagePdfWriter, RunLengthSamplesThatDoNotMakeThePictureAreRefused) {
    const QSize pixels(4, 2);  // 8 samples
    // FC 01 is five ones and 02 00 01 02 three literal samples, eight together as 4 by 2 asks,
    // then 80 ends the stream. The lengths are given explicitly because a zero byte would
    // otherwise cut the string short.
    EXPECT_EQ(inflate(deflateRunLengthSamples(QByteArray("\xFC\x01\x02\x00\x01\x02\x80", 7), pixels, 3), 7),
              QByteArray("\xFC\x01\x02\x00\x01\x02\x80", 7));
    // The repeats FB and F8 give 6 and 9 samples instead of 8. "no end" has all eight but lacks
    // the 80, the cut literal promises six bytes and holds two, and the last two use indices 3 and
    // 7 where a palette of three ends at 2.
    const std::pair<const char*, QByteArray> broken[] = {
        {"short", QByteArray("\xFB\x01\x80", 3)},
        {"long", QByteArray("\xF8\x01\x80", 3)},
        {"no end", QByteArray("\xFC\x01\x02\x00\x01\x02", 6)},
        {"literal cut off", QByteArray("\xFC\x01\x05\x00\x01", 5)},
        {"run past the palette", QByteArray("\xFC\x03\x02\x00\x01\x02\x80", 7)},
        {"literal past the palette", QByteArray("\xFC\x01\x02\x00\x01\x07\x80", 7)},
    };
    for (const auto& [what, code] : broken) EXPECT_THROW(deflateRunLengthSamples(code, pixels, 3), StateError) << what;
    ImagePdfWriter writer(QStringLiteral("t"), QStringLiteral("a"));
    // An empty palette is refused, and the failed call must not leave a page behind.
    EXPECT_THROW(writer.addRunLengthPalettePage(QSizeF(10, 10), pixels, {}, QByteArray("x")), StateError);
    EXPECT_EQ(writer.pageCount(), 0);
}
