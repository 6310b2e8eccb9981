/*
 * Stores a page picture as compact little-endian bytes, reads it back and paints it. The writer
 * gathers fill and image records while collecting distinct colours in a slot table, and finish
 * joins header, table and records. decode walks the same layout to rebuild fills and images, which
 * paint replays in their recorded order. Fills name colours by slot, so a page can be recoloured
 * by overwriting the table alone. Malformed input ends in MushafPictureFormatError.
 */
#include "features/quran_base/services/page_drawing/mushaf_picture.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'M', 'S', 'P', 'C'};
constexpr quint16 kVersion = 1;
// The sum follows the fields in the order finish writes them: magic, version, two unused bytes,
// width and height, 24 bytes together. A change to the header has to be made here, in finish and
// in readHeader.
constexpr qsizetype kSlotTable = 4 + 2 + 2 + 8 + 8;  // offset of the slot count

// T sets how many bytes are written, so callers name it explicitly. A different type at a call
// changes the format and must be matched in the reader.
template <typename T>
void put(QByteArray& out, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    out.append(buffer, sizeof(T));
}

// A forward cursor that checks the remaining length before each read. It keeps a bare pointer, so
// the byte array must outlive it unchanged, and pointers from raw() point into that same array.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}
    template <typename T>
    T take() {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(m_data + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    const char* raw(qsizetype n) {
        need(n);
        const char* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    qsizetype pos() const { return m_pos; }

private:
    void need(qsizetype n) const {
        // Subtracting from the size avoids the overflow that m_pos + n could cause with a huge
        // length. m_pos never exceeds m_size, so the difference is never negative.
        if (n < 0 || m_size - m_pos < n)
            throw MushafPictureFormatError(QStringLiteral("compiled page picture is truncated"));
    }
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Leaves the reader on the first colour slot and returns how many follow. A null size skips
// storing the dimensions, though they are still read past.
quint32 readHeader(Reader& r, QSizeF* size) {
    const char* magic = r.raw(4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw MushafPictureFormatError(QStringLiteral("not a compiled page picture"));
    const quint16 version = r.take<quint16>();
    // finish writes these two bytes as zero; they are read only to reach the width at offset 8.
    r.take<quint16>();
    if (version != kVersion)
        throw MushafPictureFormatError(QStringLiteral("compiled page picture of unknown version %1").arg(version));
    const double w = r.take<double>();
    const double h = r.take<double>();
    if (size) *size = QSizeF(w, h);
    return r.take<quint32>();
}

}  // namespace

MushafPictureWriter::MushafPictureWriter(QSizeF size) : m_size(size) {}

// Returns the index of a colour, adding it on first use: red, black, red gives 0, 1, 0. Slots are
// only appended, so indices already written into records stay valid. The search is linear in the
// number of distinct colours.
quint32 MushafPictureWriter::slotOf(QRgb colour) {
    for (quint32 i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == colour) return i;
    m_slots.push_back(colour);
    return quint32(m_slots.size() - 1);
}

// Appends tag 1, the fill rule (0 for odd-even, 1 for winding), slot and element count, then all
// element kinds, then all points. An empty path writes nothing and is not counted.
void MushafPictureWriter::addFill(const QPainterPath& path, QRgb colour, bool evenOdd) {
    const int n = path.elementCount();
    if (n == 0) return;
    m_records.append(char(1));
    m_records.append(char(evenOdd ? 0 : 1));
    put<quint32>(m_records, slotOf(colour));
    put<quint32>(m_records, quint32(n));
    const qsizetype kinds = m_records.size();
    // Each element takes one kind byte and two 4-byte floats, so 3 elements need 3 + 24 = 27
    // bytes. Growing at least twofold keeps many small fills from copying the whole buffer each
    // time.
    const qsizetype needed = kinds + n + qsizetype(n) * 8;
    if (needed > m_records.capacity()) m_records.reserve(std::max(needed, m_records.capacity() * 2));
    m_records.resize(needed);
    // Pointers are taken after the resize, which may move the buffer.
    char* k = m_records.data() + kinds;
    char* p = k + n;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        k[i] = char(e.type);
        qToLittleEndian(float(e.x), p);
        qToLittleEndian(float(e.y), p + 4);
        p += 8;
    }
    ++m_count;
}

// Keeps the encoded file bytes as they are. No stacking number is stored: the record's place among
// the fills decides what the image covers, so calls must come in painting order.
void MushafPictureWriter::addImage(const QRectF& rect, const QByteArray& fileBytes) {
    m_records.append(char(2));
    put<float>(m_records, float(rect.left()));
    put<float>(m_records, float(rect.top()));
    put<float>(m_records, float(rect.width()));
    put<float>(m_records, float(rect.height()));
    put<quint32>(m_records, quint32(fileBytes.size()));
    m_records.append(fileBytes);
    ++m_count;
}

QByteArray MushafPictureWriter::finish() const {
    QByteArray out;
    out.reserve(kSlotTable + 8 + qsizetype(m_slots.size()) * 4 + m_records.size());
    out.append(kMagic, 4);
    put<quint16>(out, kVersion);
    put<quint16>(out, 0);
    put<double>(out, m_size.width());
    put<double>(out, m_size.height());
    put<quint32>(out, quint32(m_slots.size()));
    for (QRgb c : m_slots) put<quint32>(out, c);
    put<quint32>(out, m_count);
    out.append(m_records);
    return out;
}

// Maps the picture's own size onto the target; a 100 by 200 picture in a 50 by 100 target is
// scaled by 0.5 both ways. The early return for an empty size prevents a division by zero.
void MushafPicture::paint(QPainter& painter, const QRectF& target) const {
    if (size.isEmpty()) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.setPen(Qt::NoPen);
    size_t nextImage = 0;
    // Draws the pending images that have at most this many fills beneath them. An image of order 2
    // appears after fills 0 and 1 and before fill 2. This relies on images being sorted by order,
    // as decode leaves them. Bytes that do not decode are skipped.
    auto drawImagesUpTo = [&](size_t drawn) {
        while (nextImage < images.size() && size_t(images[nextImage].order) <= drawn) {
            const QImage image = QImage::fromData(images[nextImage].bytes);
            if (!image.isNull()) painter.drawImage(images[nextImage].rect, image);
            ++nextImage;
        }
    };
    for (size_t i = 0; i < fills.size(); ++i) {
        drawImagesUpTo(i);
        painter.fillPath(fills[i].path, QColor::fromRgba(fills[i].colour));
    }
    // Images recorded after the last fill are still pending here.
    drawImagesUpTo(fills.size());
    painter.restore();
}

MushafPicture MushafPictureBytes::decode(const QByteArray& bytes, const std::function<QRgb(QRgb)>& paintColour) {
    Reader r(bytes);
    MushafPicture picture;
    const quint32 slotCount = readHeader(r, &picture.size);
    // A slot takes four bytes, so a count above a quarter of the input cannot be true. A 100-byte
    // input claiming a million slots leaves the table empty and fails the next check instead of
    // allocating for them.
    std::vector<QRgb> table(slotCount <= quint32(bytes.size()) / 4 ? slotCount : 0);
    if (table.size() != slotCount) throw MushafPictureFormatError(QStringLiteral("compiled page picture is truncated"));
    for (QRgb& c : table) {
        c = r.take<quint32>();
        // Colours are mapped once per slot, and fills then copy the result. An empty function
        // keeps the stored colours.
        if (paintColour) c = paintColour(c);
    }
    const quint32 records = r.take<quint32>();
    for (quint32 i = 0; i < records; ++i) {
        const quint8 tag = r.take<quint8>();
        if (tag == 1) {
            const bool evenOdd = r.take<quint8>() == 0;
            const quint32 slot = r.take<quint32>();
            const quint32 n = r.take<quint32>();
            if (slot >= table.size())
                throw MushafPictureFormatError(QStringLiteral("fill names a missing colour slot"));
            // A coarse limit that rejects absurd counts early; the two raw() calls check the exact
            // lengths.
            if (n > quint32(bytes.size()))
                throw MushafPictureFormatError(QStringLiteral("compiled page picture is truncated"));
            const char* kinds = r.raw(qsizetype(n));
            const char* points = r.raw(qsizetype(n) * 8);
            QPainterPath path;
            path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
            path.reserve(int(n));
            for (quint32 e = 0; e < n; ++e) {
                const QPointF pt(qFromLittleEndian<float>(points + e * 8),
                                 qFromLittleEndian<float>(points + e * 8 + 4));
                switch (kinds[e]) {
                case QPainterPath::MoveToElement:
                    path.moveTo(pt);
                    break;
                case QPainterPath::LineToElement:
                    path.lineTo(pt);
                    break;
                case QPainterPath::CurveToElement: {
                    // A curve spans three elements: first control, second control and end point.
                    // Both followers must exist and be curve data before their points are read,
                    // and the index then skips them.
                    if (e + 2 >= n || kinds[e + 1] != QPainterPath::CurveToDataElement ||
                        kinds[e + 2] != QPainterPath::CurveToDataElement)
                        throw MushafPictureFormatError(QStringLiteral("broken curve in compiled page picture"));
                    const QPointF c2(qFromLittleEndian<float>(points + (e + 1) * 8),
                                     qFromLittleEndian<float>(points + (e + 1) * 8 + 4));
                    const QPointF end(qFromLittleEndian<float>(points + (e + 2) * 8),
                                      qFromLittleEndian<float>(points + (e + 2) * 8 + 4));
                    path.cubicTo(pt, c2, end);
                    e += 2;
                    break;
                }
                default:
                    throw MushafPictureFormatError(QStringLiteral("unknown path element in compiled page picture"));
                }
            }
            picture.fills.push_back({std::move(path), table[slot]});
        } else if (tag == 2) {
            MushafPictureImage image;
            const float x = r.take<float>(), y = r.take<float>(), w = r.take<float>(), h = r.take<float>();
            image.rect = QRectF(x, y, w, h);
            const quint32 len = r.take<quint32>();
            if (len > quint32(bytes.size()))
                throw MushafPictureFormatError(QStringLiteral("compiled page picture is truncated"));
            // This constructor copies the bytes, so the picture does not depend on the input
            // staying alive.
            image.bytes = QByteArray(r.raw(qsizetype(len)), qsizetype(len));
            // The number of fills decoded so far is the image's stacking position, which paint
            // compares against.
            image.order = int(picture.fills.size());
            picture.images.push_back(std::move(image));
        } else {
            throw MushafPictureFormatError(QStringLiteral("unknown record in compiled page picture"));
        }
    }
    return picture;
}

// Lists each colour with its byte offset from the start of the input. The first slot is at 28,
// after the 24-byte header and the 4-byte count, and the next at 32.
std::vector<MushafColourSlot> MushafPictureBytes::colourSlots(const QByteArray& bytes) {
    Reader r(bytes);
    const quint32 count = readHeader(r, nullptr);
    std::vector<MushafColourSlot> out;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = r.pos();
        out.push_back({at, r.take<quint32>()});
    }
    return out;
}

// Rewrites only the slot table in a copy, so length, records and the input stay as they were.
// Image pixels are not recoloured. Slots mapped to the same colour remain separate.
QByteArray MushafPictureBytes::recoloured(const QByteArray& bytes, const std::function<QRgb(QRgb)>& map) {
    QByteArray out = bytes;
    for (const MushafColourSlot& slot : colourSlots(bytes))
        qToLittleEndian<quint32>(map(slot.colour), out.data() + slot.offset);
    return out;
}
