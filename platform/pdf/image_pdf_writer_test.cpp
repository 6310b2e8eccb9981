#include "platform/pdf/image_pdf_writer.h"

#include "platform/base/errors.h"
#include "platform/pdf/colour_quantiser.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

namespace {

// What a reader needs from the file: the cross-reference table's offsets,
// the objects they point at and the trailer's references.
struct ParsedPdf {
    QByteArray bytes;
    QList<qsizetype> offsets;  // object n at offsets[n - 1]

    explicit ParsedPdf(QByteArray b) : bytes(std::move(b)) {
        const qsizetype start = bytes.lastIndexOf("startxref\n");
        EXPECT_GE(start, 0);
        const qsizetype xref = bytes.mid(start + 10).split('\n').value(0).toLongLong();
        EXPECT_TRUE(bytes.mid(xref).startsWith("xref\n0 "));
        const QList<QByteArray> lines = bytes.mid(xref).split('\n');
        const int size = lines.value(1).split(' ').value(1).toInt();
        EXPECT_EQ(lines.value(2), QByteArray("0000000000 65535 f "));
        for (int i = 1; i < size; ++i) {
            const QByteArray line = lines.value(2 + i);
            // Each entry is exactly 20 bytes with its line end.
            EXPECT_EQ(line.size(), 19) << line.constData();
            offsets.push_back(line.left(10).toLongLong());
        }
    }

    QByteArray object(int id) const {
        const qsizetype at = offsets.value(id - 1, -1);
        if (at < 0) return {};
        const qsizetype stop = bytes.indexOf("endobj", at);
        return bytes.mid(at, stop - at);
    }

    QByteArray trailer() const { return bytes.mid(bytes.lastIndexOf("trailer")); }

    int reference(const QByteArray& dictionary, const QByteArray& key) const {
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                                    QStringLiteral(" ([0-9]+) 0 R"));
        return re.match(QString::fromLatin1(dictionary)).captured(1).toInt();
    }

    QString infoText(const QByteArray& key) const {
        const QByteArray info = object(reference(trailer(), "/Info"));
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                                    QStringLiteral(" <([0-9A-F]*)>"));
        const QByteArray utf16 = QByteArray::fromHex(re.match(QString::fromLatin1(info)).captured(1).toLatin1());
        if (!utf16.startsWith("\xFE\xFF")) return QStringLiteral("<no mark>");
        QString text;
        for (qsizetype i = 2; i + 1 < utf16.size(); i += 2)
            text.append(QChar(char16_t((uchar(utf16[i]) << 8) | uchar(utf16[i + 1]))));
        return text;
    }

    QList<int> pageIds() const {
        const QByteArray tree = object(reference(object(reference(trailer(), "/Root")), "/Pages"));
        QList<int> ids;
        const QByteArray kids = tree.mid(tree.indexOf("/Kids ["));
        auto it = QRegularExpression(QStringLiteral("([0-9]+) 0 R"))
                      .globalMatch(QString::fromLatin1(kids.left(kids.indexOf(']'))));
        while (it.hasNext()) ids.push_back(it.next().captured(1).toInt());
        return ids;
    }

    QByteArray streamOf(int id) const {
        const QByteArray obj = object(id);
        const qsizetype length = QRegularExpression(QStringLiteral("/Length ([0-9]+)"))
                                     .match(QString::fromLatin1(obj.left(obj.indexOf("stream"))))
                                     .captured(1)
                                     .toLongLong();
        const qsizetype at = obj.indexOf("stream\n") + 7;
        return obj.mid(at, length);
    }
};

QByteArray inflate(const QByteArray& zlib, qsizetype expected) {
    QByteArray sized(4, '\0');
    sized[0] = char((expected >> 24) & 0xFF);
    sized[1] = char((expected >> 16) & 0xFF);
    sized[2] = char((expected >> 8) & 0xFF);
    sized[3] = char(expected & 0xFF);
    return qUncompress(sized + zlib);
}

QImage palettePicture() {
    QImage image(40, 50, QImage::Format_Indexed8);
    image.setColorTable({qRgb(247, 245, 240), qRgb(197, 160, 89), qRgb(26, 26, 26)});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, y < 4 ? 1 : (x + y) % 7 == 0 ? 2 : 0);
    return image;
}

}  // namespace

TEST(ImagePdfWriter, CrossReferenceInformationAndPagesReadBack) {
    ImagePdfWriter writer(QStringLiteral("أذكار الصباح (1)"), QStringLiteral("Sabelune"));
    writer.addImagePage(QSizeF(576, 720), palettePicture());
    QImage colour(8, 10, QImage::Format_ARGB32);
    colour.fill(qRgba(0, 0, 0, 0));  // transparent lands on white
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
    for (int id = 1; id <= pdf.offsets.size(); ++id)
        EXPECT_TRUE(pdf.bytes.mid(pdf.offsets[id - 1]).startsWith(QByteArray::number(id) + " 0 obj\n")) << id;
    EXPECT_TRUE(pdf.trailer().contains("/Size " + QByteArray::number(pdf.offsets.size() + 1)));

    EXPECT_EQ(pdf.infoText("/Title"), QStringLiteral("أذكار الصباح (1)"));
    EXPECT_EQ(pdf.infoText("/Author"), QStringLiteral("Sabelune"));

    const QList<int> pages = pdf.pageIds();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pdf.bytes.count("/Type /Page "), 3);
    EXPECT_TRUE(pdf.object(pdf.reference(pdf.object(1), "/Pages")).contains("/Count 3"));

    // Page 1: the palette picture stretched over the whole 576 x 720 page.
    const QByteArray first = pdf.object(pages[0]);
    EXPECT_TRUE(first.contains("/MediaBox [0 0 576 720]"));
    EXPECT_EQ(pdf.streamOf(pdf.reference(first, "/Contents")), QByteArray("q 576 0 0 720 0 0 cm /Im0 Do Q\n"));
    const int image1 = pdf.reference(first, "/Im0");
    const QByteArray image1Dict = pdf.object(image1);
    EXPECT_TRUE(image1Dict.contains("/Width 40 /Height 50"));
    EXPECT_TRUE(image1Dict.contains("/ColorSpace [/Indexed /DeviceRGB 2 <F7F5F0C5A0591A1A1A>]"));
    const QByteArray indices = inflate(pdf.streamOf(image1), 40 * 50);
    ASSERT_EQ(indices.size(), 40 * 50);
    EXPECT_EQ(uchar(indices[0]), 1);           // gold band at the top
    EXPECT_EQ(uchar(indices[10 * 40 + 4]), 2);  // (4 + 10) % 7 == 0
    EXPECT_EQ(uchar(indices[10 * 40 + 5]), 0);

    // Page 2: RGB, transparency composed onto white.
    const int image2 = pdf.reference(pdf.object(pages[1]), "/Im0");
    EXPECT_TRUE(pdf.object(image2).contains("/ColorSpace /DeviceRGB"));
    const QByteArray rgb = inflate(pdf.streamOf(image2), 8 * 10 * 3);
    ASSERT_EQ(rgb.size(), 8 * 10 * 3);
    EXPECT_EQ(rgb.mid(0, 3), QByteArray("\xFF\xFF\xFF", 3));
    EXPECT_EQ(rgb.mid((4 * 8 + 3) * 3, 3), QByteArray("\x0A\xC8\x1E", 3));

    // Page 3: the JPEG as it was, centred over a square page it covers.
    const QByteArray third = pdf.object(pages[2]);
    const int image3 = pdf.reference(third, "/Im0");
    EXPECT_TRUE(pdf.object(image3).contains("/Width 16 /Height 20"));
    EXPECT_TRUE(pdf.object(image3).contains("/Filter /DCTDecode"));
    EXPECT_EQ(pdf.streamOf(image3), jpeg);
    EXPECT_EQ(pdf.streamOf(pdf.reference(third, "/Contents")), QByteArray("q 300 0 0 375 0 -37.5 cm /Im0 Do Q\n"));
}

TEST(ImagePdfWriter, RefusesWhatItCannotWrite) {
    ImagePdfWriter writer(QStringLiteral("t"), QStringLiteral("a"));
    EXPECT_THROW(writer.toBytes(), StateError);
    EXPECT_THROW(writer.addJpegPage(QSizeF(10, 10), QByteArray("\xFF\xD8\xFF\xD9", 4)), StateError);
    EXPECT_THROW(writer.addJpegPage(QSizeF(10, 10), QByteArray("%PDF-not a jpeg")), StateError);
    EXPECT_THROW(writer.addImagePage(QSizeF(10, 10), QImage()), StateError);
    EXPECT_EQ(writer.pageCount(), 0);
}

TEST(ColourQuantiser, KeepsFewColoursExactlyAndCapsMany) {
    // A page-like picture: background, a thin gold band, dark text strokes
    // with antialiased edges (many in-between shades).
    QImage page(216, 270, QImage::Format_RGB32);
    page.fill(QColor(0xF7, 0xF5, 0xF0));
    {
        QPainter p(&page);
        p.fillRect(QRect(0, 0, 216, 2), QColor(0xC5, 0xA0, 0x59));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1A, 0x1A, 0x1A), 1.3));
        for (int i = 0; i < 30; ++i) p.drawLine(QPointF(10 + i * 6.3, 40), QPointF(20 + i * 5.1, 250));
        QLinearGradient ramp(0, 0, 216, 0);
        ramp.setColorAt(0, Qt::red);
        ramp.setColorAt(1, Qt::blue);
        p.fillRect(QRect(0, 260, 216, 10), ramp);
    }
    QSet<QRgb> distinct;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) distinct.insert(page.pixel(x, y));
    ASSERT_GT(distinct.size(), 48);

    const QImage reduced = quantiseToPalette(page, 48);
    ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
    ASSERT_EQ(reduced.size(), page.size());
    EXPECT_LE(reduced.colorCount(), 48);
    EXPECT_GE(reduced.colorCount(), 40);
    // The large areas and the small gold band come through unchanged.
    EXPECT_EQ(reduced.pixel(100, 20), qRgb(0xF7, 0xF5, 0xF0));
    EXPECT_EQ(reduced.pixel(100, 1), qRgb(0xC5, 0xA0, 0x59));
    // No pixel drifts far from where it was.
    int worst = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb a = page.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 40);

    // Three colours stay three, exactly.
    const QImage three = quantiseToPalette(palettePicture(), 48);
    EXPECT_EQ(three.colorCount(), 3);
    const QImage original = palettePicture();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(three.pixel(x, y), original.pixel(x, y)) << x << "," << y;
}
