#pragma once

#include <QByteArray>
#include <QPoint>

#include <vector>

// Writes word tables byte by byte, little-endian, the way the page-setting
// tool lays them out, so tests can build exactly the table they need.
namespace word_table_bytes {

inline void u8(QByteArray& out, quint32 v) { out += char(v & 0xFF); }
inline void u16(QByteArray& out, quint32 v) {
    u8(out, v);
    u8(out, v >> 8);
}
inline void u32(QByteArray& out, quint32 v) {
    u16(out, v);
    u16(out, v >> 16);
}

struct Word {
    int surah, ayah, position;
};
struct Cut {
    int contour, first, second;
    std::vector<QPoint> points;
};
struct Page {
    int page = 0;
    quint32 fingerprint = 0;
    std::vector<Word> words;
    std::vector<quint16> owners;  // one per contour
    std::vector<Cut> cuts;
};

inline QByteArray block(const Page& p) {
    QByteArray b;
    u16(b, quint32(p.page));
    u16(b, quint32(p.owners.size()));
    u32(b, p.fingerprint);
    u16(b, quint32(p.words.size()));
    for (const Word& w : p.words) {
        u8(b, quint32(w.surah));
        u16(b, quint32(w.ayah));
        u8(b, quint32(w.position));
        b += QByteArray(3, '\x7F');  // attributes the reader skips
    }
    for (quint16 o : p.owners) u16(b, o);
    u8(b, quint32(p.cuts.size()));
    for (const Cut& c : p.cuts) {
        u16(b, quint32(c.contour));
        u16(b, quint32(c.first));
        u16(b, quint32(c.second));
        u16(b, quint32(c.points.size()));
        for (QPoint pt : c.points) {
            u32(b, quint32(pt.x()));
            u32(b, quint32(pt.y()));
        }
    }
    return b;
}

// Header, page table and blocks; format 1 leaves out the reserved field and
// the artwork.
inline QByteArray table(const std::vector<Page>& pages, int format = 2, quint32 version = 1, quint32 artwork = 0) {
    QByteArray out("MWRD");
    u16(out, quint32(format));
    u32(out, version);
    if (format == 2) {
        u32(out, 0);
        u32(out, artwork);
    }
    u16(out, quint32(pages.size()));
    QByteArray blocks;
    for (const Page& p : pages) {
        const QByteArray b = block(p);
        u16(out, quint32(p.page));
        u32(out, quint32(blocks.size()));
        u32(out, quint32(b.size()));
        blocks += b;
    }
    return out + blocks;
}

}  // namespace word_table_bytes
