#include "platform/pdf/image_pdf_writer.h"

#include "platform/base/errors.h"

#include <QColor>

#include <algorithm>

#include <libdeflate.h>

namespace {

// A zlib stream as FlateDecode reads it, at level 6 unless told. libdeflate
// writes the same format about three times as fast as zlib for a page's
// samples (and a little smaller), which is most of a page's writing time.
QByteArray deflate(const QByteArray& raw, int level = 6) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c) throw StateError(QStringLiteral("cannot start the page compressor"));
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(c, size_t(raw.size()))), Qt::Uninitialized);
    const size_t n = libdeflate_zlib_compress(c, raw.constData(), size_t(raw.size()), out.data(), size_t(out.size()));
    libdeflate_free_compressor(c);
    if (n == 0) throw StateError(QStringLiteral("the page would not compress"));
    out.truncate(qsizetype(n));
    return out;
}

// The colour space of a palette picture: its table in hex.
QByteArray indexedColourSpace(const QList<QRgb>& table) {
    QByteArray lookup;
    lookup.reserve(table.size() * 3);
    for (const QRgb c : table) {
        lookup.append(static_cast<char>(qRed(c)));
        lookup.append(static_cast<char>(qGreen(c)));
        lookup.append(static_cast<char>(qBlue(c)));
    }
    return "[/Indexed /DeviceRGB " + QByteArray::number(table.size() - 1) + " <" + lookup.toHex().toUpper() + ">]";
}

// A text string of the document information: UTF-16 big-endian with its
// byte-order mark, written in hex so no byte needs escaping.
QByteArray pdfTextString(const QString& text) {
    QByteArray utf16("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// A right-to-left line is written as it is seen, its first character at
// the right: readers put a line's characters back into reading order by
// their places, as they do for any typeset Arabic.
bool readsRightToLeft(const QString& text) {
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL) return true;
        if (d == QChar::DirL) return false;
    }
    return false;
}

// The line as it is seen, left to right: the characters of a right-to-left
// line reversed, except that numbers and left-to-right words inside it keep
// their own order (a separator between two digits stays with them).
QString visualOrder(const QString& text) {
    const auto forward = [](QChar::Direction d) { return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN; };
    const auto joins = [](QChar::Direction d) { return d == QChar::DirCS || d == QChar::DirES || d == QChar::DirET; };
    QString out;
    out.reserve(text.size());
    qsizetype i = text.size();
    while (i > 0) {
        qsizetype start = i - 1;
        if (!forward(text[start].direction())) {
            out += text[start];
            i = start;
            continue;
        }
        while (start > 0 && (forward(text[start - 1].direction()) ||
                             (start > 1 && joins(text[start - 1].direction()) && forward(text[start - 2].direction()))))
            --start;
        out += text.mid(start, i - start);
        i = start;
    }
    return out;
}

QByteArray utf16Hex(const QString& text) {
    QByteArray units;
    units.reserve(text.size() * 2);
    for (const QChar c : text) {
        units.append(static_cast<char>(c.unicode() >> 8));
        units.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return "<" + units.toHex().toUpper() + ">";
}

// The line's words with a one-character gap for each space between them:
// readers find word breaks in the gaps, as in typeset text, where a space
// character beside a number would be taken as part of it.
QByteArray wordsArray(const QString& shown) {
    QByteArray out = "[";
    QString word;
    int gap = 0;
    const auto flush = [&] {
        if (word.isEmpty()) return;
        if (gap > 0 && out.size() > 1) out += " " + QByteArray::number(-1000 * gap) + " ";
        out += utf16Hex(word);
        word.clear();
        gap = 0;
    };
    for (const QChar c : shown) {
        if (c.isSpace()) {
            flush();
            ++gap;
        } else {
            word += c;
        }
    }
    flush();
    return out + "]";
}

// The character codes are UTF-16 units, each its own character: 256
// ranges cover them all (a range may not cross its last byte).
QByteArray toUnicodeCMap() {
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Sabelune-UTF16 def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (int block = 0; block < 256; block += 128) {
        map += "128 beginbfrange\n";
        for (int high = block; high < block + 128; ++high) {
            const QByteArray h = QByteArray::number(high, 16).rightJustified(2, '0').toUpper();
            map += "<" + h + "00> <" + h + "FF> <" + h + "00>\n";
        }
        map += "endbfrange\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

QByteArray number(qreal value) {
    // Enough decimals for a point; no exponent form, which PDF does not read.
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
    return text.isEmpty() || text == "-" ? QByteArray("0") : text;
}

}  // namespace

QSize jpegPixelSize(const QByteArray& jpeg) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return {};
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        if (byte(i) != 0xFF) return {};
        const unsigned char marker = byte(i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const int length = (byte(i + 2) << 8) | byte(i + 3);
        if (length < 2) return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > jpeg.size()) return {};
            const int height = (byte(i + 5) << 8) | byte(i + 6);
            const int width = (byte(i + 7) << 8) | byte(i + 8);
            if (width <= 0 || height <= 0) return {};
            return {width, height};
        }
        i += 2 + length;
    }
    return {};
}

ImagePdfWriter::ImagePdfWriter(QString title, QString author)
    : m_title(std::move(title)), m_author(std::move(author)) {}

void ImagePdfWriter::addImagePage(const QSizeF& pagePoints, const QImage& image, QList<PdfTextLine> text) {
    if (image.isNull()) throw StateError(QStringLiteral("the page has no picture"));
    Page page;
    page.points = pagePoints;
    page.text = std::move(text);
    page.width = image.width();
    page.height = image.height();
    page.filter = "/FlateDecode";
    if (image.format() == QImage::Format_Indexed8 && !image.colorTable().isEmpty()) {
        const QList<QRgb> table = image.colorTable();
        page.colourSpace = indexedColourSpace(table);
        QByteArray samples;
        samples.reserve(qsizetype(page.width) * page.height);
        for (int y = 0; y < page.height; ++y)
            samples.append(reinterpret_cast<const char*>(image.constScanLine(y)), page.width);
        // An index past the table would be out of range for a reader.
        for (char& s : samples)
            if (static_cast<unsigned char>(s) >= table.size()) s = 0;
        page.data = deflate(samples);
    } else {
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            // Painting composes any alpha onto the white page.
            QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < page.height; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                uchar* out = rgb.scanLine(y);
                for (int x = 0; x < page.width; ++x) {
                    const QRgb p = in[x];
                    const int a = qAlpha(p);
                    out[3 * x] = static_cast<uchar>(qRed(p) + (255 - a));
                    out[3 * x + 1] = static_cast<uchar>(qGreen(p) + (255 - a));
                    out[3 * x + 2] = static_cast<uchar>(qBlue(p) + (255 - a));
                }
            }
        }
        page.colourSpace = "/DeviceRGB";
        QByteArray samples;
        samples.reserve(qsizetype(page.width) * page.height * 3);
        for (int y = 0; y < page.height; ++y)
            samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(page.width) * 3);
        page.data = deflate(samples);
    }
    m_pages.push_back(std::move(page));
}

void ImagePdfWriter::addJpegPage(const QSizeF& pagePoints, const QByteArray& jpeg) {
    const QSize size = jpegPixelSize(jpeg);
    if (size.isEmpty()) throw StateError(QStringLiteral("the page picture is not a readable JPEG"));
    Page page;
    page.points = pagePoints;
    page.width = size.width();
    page.height = size.height();
    page.filter = "/DCTDecode";
    page.colourSpace = "/DeviceRGB";
    page.data = jpeg;
    m_pages.push_back(std::move(page));
}

QByteArray deflateUpFilteredRows(const QByteArray& rgb, int width, int height) {
    const qsizetype stride = qsizetype(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() < stride * height)
        throw StateError(QStringLiteral("the pixel rows are shorter than their size"));
    QByteArray filtered(qsizetype(height) * (stride + 1), Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(rgb.constData());
    auto* out = reinterpret_cast<uchar*>(filtered.data());
    for (int y = 0; y < height; ++y) {
        uchar* row = out + y * (stride + 1);
        row[0] = 2;
        const uchar* now = in + y * stride;
        if (y == 0) {
            std::copy(now, now + stride, row + 1);
        } else {
            const uchar* above = now - stride;
            for (qsizetype i = 0; i < stride; ++i) row[i + 1] = uchar(now[i] - above[i]);
        }
    }
    return deflate(filtered);
}

QByteArray deflateRunLengthSamples(const QByteArray& runs, QSize pixels, int colours) {
    if (pixels.isEmpty()) throw StateError(QStringLiteral("the page has no picture"));
    // Decoded here without being written out: a short or long stream, or an
    // index past the table, would leave a reader with a broken picture.
    const auto* code = reinterpret_cast<const uchar*>(runs.constData());
    const qsizetype size = runs.size();
    const qint64 expected = qint64(pixels.width()) * pixels.height();
    qint64 decoded = 0;
    bool ended = false;
    bool valid = true;
    qsizetype i = 0;
    while (i < size && valid) {
        const int n = code[i++];
        if (n == 128) {
            ended = true;
            break;
        }
        if (n < 128) {
            if (i + n + 1 > size) valid = false;
            for (int k = 0; valid && k <= n; ++k) valid = code[i + k] < colours;
            i += n + 1;
            decoded += n + 1;
        } else {
            valid = i < size && code[i] < colours;
            ++i;
            decoded += 257 - n;
        }
    }
    if (!valid || !ended || decoded != expected)
        throw StateError(QStringLiteral("the page's samples do not make its picture"));
    // At level 1: a run-length coded page is already a few per cent of its
    // samples, and level 6 makes a 50-entry adhkar file 5 % smaller for
    // twice the time.
    return deflate(runs, 1);
}

void ImagePdfWriter::addRunLengthPalettePage(const QSizeF& pagePoints, QSize pixels, const QList<QRgb>& palette,
                                             const QByteArray& deflatedRuns, QList<PdfTextLine> text) {
    if (pixels.isEmpty() || deflatedRuns.isEmpty() || palette.isEmpty() || palette.size() > 256)
        throw StateError(QStringLiteral("the page has no picture"));
    // A reader inflates the stream, then undoes the run-length code.
    m_pages.push_back(Page{pagePoints, pixels.width(), pixels.height(), "[/FlateDecode /RunLengthDecode]",
                           indexedColourSpace(palette), deflatedRuns, false, std::move(text)});
}

void ImagePdfWriter::addPixelPage(const QSizeF& pagePoints, QSize pixels, const QByteArray& deflatedRows) {
    if (pixels.isEmpty() || deflatedRows.isEmpty()) throw StateError(QStringLiteral("the page has no picture"));
    Page page;
    page.points = pagePoints;
    page.width = pixels.width();
    page.height = pixels.height();
    page.filter = "/FlateDecode";
    page.colourSpace = "/DeviceRGB";
    page.data = deflatedRows;
    page.upPredicted = true;
    m_pages.push_back(std::move(page));
}

QByteArray ImagePdfWriter::toBytes() const {
    if (m_pages.isEmpty()) throw StateError(QStringLiteral("a PDF needs at least one page"));
    QByteArray out("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // The pictures are most of the file: room for them at once, rather
    // than the file copied over as it grows.
    qsizetype pictures = 0;
    for (const Page& page : m_pages) pictures += page.data.size() + 1024 + 128 * page.text.size();
    out.reserve(pictures + 16384);
    QList<qsizetype> offsets;  // of objects 1..n
    const auto begin = [&](int id) {
        if (offsets.size() < id) offsets.resize(id);
        offsets[id - 1] = out.size();
        out += QByteArray::number(id) + " 0 obj\n";
    };
    const auto end = [&] { out += "endobj\n"; };

    // 1 catalog, 2 page tree, 3 information; then page, content and
    // picture of each page in turn.
    const int count = static_cast<int>(m_pages.size());
    const auto pageId = [](int i) { return 4 + 3 * i; };
    const int fontId = pageId(count);

    begin(1);
    out += "<< /Type /Catalog /Pages 2 0 R >>\n";
    end();
    begin(2);
    out += "<< /Type /Pages /Count " + QByteArray::number(count) + " /Kids [";
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + QByteArray::number(pageId(i)) + " 0 R";
    out += "] >>\n";
    end();
    begin(3);
    out += "<< /Title " + pdfTextString(m_title) + " /Author " + pdfTextString(m_author) + " >>\n";
    end();

    for (int i = 0; i < count; ++i) {
        const Page& page = m_pages[i];
        const qreal pw = page.points.width();
        const qreal ph = page.points.height();
        const qreal scale = std::max(pw / page.width, ph / page.height);
        const qreal w = page.width * scale;
        const qreal h = page.height * scale;
        const int imageId = pageId(i) + 2;
        // A pixel page is drawn from the origin over the whole page, and its
        // picture is named after its object.
        const QByteArray name = page.upPredicted ? "X" + QByteArray::number(imageId) : QByteArray("Im0");
        const QByteArray picture = page.upPredicted
                                       ? "q " + QByteArray::number(pw, 'f', 3) + " 0 0 " +
                                             QByteArray::number(ph, 'f', 3) + " 0 0 cm /" + name + " Do Q\n"
                                       : "q " + number(w) + " 0 0 " + number(h) + " " + number((pw - w) / 2) + " " +
                                             number((ph - h) / 2) + " cm /Im0 Do Q\n";
        QByteArray content = picture;
        // Invisible text (mode 3) over the lines of the picture, each
        // stretched to its line's width: every code advances by the font
        // size, so the line's characters share its width evenly.
        const qreal ox = (pw - w) / 2;
        const qreal oy = (ph - h) / 2;
        for (const PdfTextLine& line : page.text) {
            QString shown = line.text.trimmed();
            if (shown.isEmpty() || line.box.isEmpty()) continue;
            if (readsRightToLeft(shown)) shown = visualOrder(shown);
            const qreal size = std::max<qreal>(1, line.box.height() * scale * 0.8);
            const qreal stretch = 100 * line.box.width() * scale / (size * qreal(shown.size()));
            const qreal x = ox + line.box.left() * scale;
            const qreal baseline = ph - (oy + (line.box.bottom() - line.box.height() * 0.2) * scale);
            content += "BT 3 Tr /T0 " + number(size) + " Tf " + number(stretch) + " Tz 1 0 0 1 " + number(x) + " " +
                       number(baseline) + " Tm " + wordsArray(shown) + " TJ ET\n";
        }
        const QByteArray fonts =
            page.text.isEmpty() ? QByteArray() : " /Font << /T0 " + QByteArray::number(fontId) + " 0 R >>";
        begin(pageId(i));
        out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(pw) + " " + number(ph) +
               "] /Resources << /XObject << /" + name + " " + QByteArray::number(imageId) + " 0 R >>" + fonts +
               " >> /Contents " + QByteArray::number(pageId(i) + 1) + " 0 R >>\n";
        end();
        begin(pageId(i) + 1);
        out += "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream\n";
        end();
        begin(pageId(i) + 2);
        out += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(page.width) + " /Height " +
               QByteArray::number(page.height) + " /ColorSpace " + page.colourSpace + " /BitsPerComponent 8 /Filter " +
               page.filter +
               (page.upPredicted ? " /DecodeParms << /Predictor 12 /Colors 3 /BitsPerComponent 8 /Columns " +
                                       QByteArray::number(page.width) + " >>"
                                 : QByteArray()) +
               " /Length " + QByteArray::number(page.data.size()) + " >>\nstream\n";
        out += page.data;
        out += "\nendstream\n";
        end();
    }

    // The one font of the text: named, not embedded (it draws nothing).
    if (std::any_of(m_pages.cbegin(), m_pages.cend(), [](const Page& p) { return !p.text.isEmpty(); })) {
        begin(fontId);
        out += "<< /Type /Font /Subtype /Type0 /BaseFont /SabeluneText /Encoding /Identity-H /DescendantFonts [" +
               QByteArray::number(fontId + 1) + " 0 R] /ToUnicode " + QByteArray::number(fontId + 3) + " 0 R >>\n";
        end();
        begin(fontId + 1);
        out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SabeluneText /CIDSystemInfo << /Registry (Adobe) "
               "/Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
               QByteArray::number(fontId + 2) + " 0 R /DW 1000 /CIDToGIDMap /Identity >>\n";
        end();
        begin(fontId + 2);
        out += "<< /Type /FontDescriptor /FontName /SabeluneText /Flags 4 /FontBBox [0 -250 1000 1000] "
               "/ItalicAngle 0 /Ascent 1000 /Descent -250 /CapHeight 700 /StemV 80 >>\n";
        end();
        const QByteArray cmap = toUnicodeCMap();
        begin(fontId + 3);
        out += "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "endstream\n";
        end();
    }

    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}
