/*
 * Reads the cross-reference table in the constructor, then lets tests follow references from the
 * trailer to objects, pages, text and streams. Lookups search the raw bytes for fixed patterns
 * instead of parsing PDF syntax, so they rely on the writer's exact spacing and line feeds. A
 * failed check is reported through EXPECT, which lets the parsing continue.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

// Reading back a PDF the program wrote, as far as the tests check it.
namespace testing_pdf {

// What a reader needs from the file: the cross-reference table's offsets,
// the objects they point at and the trailer's references.
struct ParsedPdf {
    QByteArray bytes;
    QList<qsizetype> offsets;  // object n at offsets[n - 1]

    explicit ParsedPdf(QByteArray b) : bytes(std::move(b)) {
        const qsizetype start = bytes.lastIndexOf("startxref\n");
        EXPECT_GE(start, 0);
        // The marker is 10 bytes long with its line feed, so the number begins right behind it.
        const qsizetype xref = bytes.mid(start + 10).split('\n').value(0).toLongLong();
        EXPECT_TRUE(bytes.mid(xref).startsWith("xref\n0 "));
        const QList<QByteArray> lines = bytes.mid(xref).split('\n');
        // The second line reads "0 6" for a table of six entries. Entry 0 is the free one, which
        // leaves objects 1 to 5.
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
        // Ids start at 1. An id of 0, which reference() returns when it finds nothing, falls
        // outside the list and gives an empty object.
        const qsizetype at = offsets.value(id - 1, -1);
        if (at < 0) return {};
        const qsizetype stop = bytes.indexOf("endobj", at);
        return bytes.mid(at, stop - at);
    }

    QByteArray trailer() const { return bytes.mid(bytes.lastIndexOf("trailer")); }

    // Returns the object number behind a key: "/Root 7 0 R" gives 7 for "/Root".
    int reference(const QByteArray& dictionary, const QByteArray& key) const {
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                                    QStringLiteral(" ([0-9]+) 0 R"));
        return re.match(QString::fromLatin1(dictionary)).captured(1).toInt();
    }

    QString infoText(const QByteArray& key) const {
        const QByteArray info = object(reference(trailer(), "/Info"));
        const QRegularExpression re(QRegularExpression::escape(QString::fromLatin1(key)) +
                                    QStringLiteral(" <([0-9A-F]*)>"));
        // The text is expected as uppercase hex of big-endian UTF-16 behind a byte order mark, so
        // <FEFF0041> reads as "A".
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
        // Stopping at the closing bracket keeps references from other keys out of the page list.
        auto it = QRegularExpression(QStringLiteral("([0-9]+) 0 R"))
                      .globalMatch(QString::fromLatin1(kids.left(kids.indexOf(']'))));
        while (it.hasNext()) ids.push_back(it.next().captured(1).toInt());
        return ids;
    }

    QByteArray streamOf(int id) const {
        const QByteArray obj = object(id);
        // Only the part before the stream keyword is searched, so stream data cannot be mistaken
        // for the length.
        const qsizetype length = QRegularExpression(QStringLiteral("/Length ([0-9]+)"))
                                     .match(QString::fromLatin1(obj.left(obj.indexOf("stream"))))
                                     .captured(1)
                                     .toLongLong();
        const qsizetype at = obj.indexOf("stream\n") + 7;
        return obj.mid(at, length);
    }
};

// qUncompress expects the unpacked size as four big-endian bytes in front of the zlib data; 300
// becomes 00 00 01 2C.
inline QByteArray inflate(const QByteArray& zlib, qsizetype expected) {
    QByteArray sized(4, '\0');
    sized[0] = char((expected >> 24) & 0xFF);
    sized[1] = char((expected >> 16) & 0xFF);
    sized[2] = char((expected >> 8) & 0xFF);
    sized[3] = char(expected & 0xFF);
    return qUncompress(sized + zlib);
}

}  // namespace testing_pdf
