/*
 * Decodes a binary table that tells, page by page, which word each contour of a page drawing
 * belongs to. parse() checks the header and the entry table and keeps the bytes; page() decodes a
 * page's block when it is first asked for and caches it. starredWords() goes through all pages
 * once to collect words with starred contours, and spokenIndexForTiming() shifts word numbers by
 * them. Both caches are filled from const methods without a lock, so callers must not use one
 * asset from several threads at once.
 */
#include "features/quran_base/services/words/mushaf_word_asset.h"

#include "platform/compress/compression.h"

#include <algorithm>

namespace {

// Reads little-endian values at absolute offsets, each checked against the
// buffer; a read past the end throws with the caller's message.
class Reader {
public:
    Reader(const QByteArray& bytes, QString pastEnd) : m_bytes(bytes), m_pastEnd(std::move(pastEnd)) {}

    // Offsets are 64-bit, so adding 32-bit values from the file cannot wrap round. Reading up to
    // the exact end is allowed. It also serves to check a whole run of records before memory is
    // set aside for them.
    void need(qint64 at, qint64 count) const {
        if (at < 0 || count < 0 || at + count > m_bytes.size()) throw MushafWordFormatError(m_pastEnd);
    }
    quint32 u8(qint64 at) const {
        need(at, 1);
        // The cast keeps bytes from 0x80 up positive where char is signed.
        return quint8(m_bytes[at]);
    }
    quint32 u16(qint64 at) const {
        need(at, 2);
        return quint32(quint8(m_bytes[at])) | quint32(quint8(m_bytes[at + 1])) << 8;
    }
    quint32 u32(qint64 at) const {
        need(at, 4);
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v |= quint32(quint8(m_bytes[at + i])) << (8 * i);
        return v;
    }
    qint32 s32(qint64 at) const { return qint32(u32(at)); }

private:
    // Only a reference, so the buffer has to stay in place for as long as the reader is used.
    const QByteArray& m_bytes;
    QString m_pastEnd;
};

// One step of 32-bit FNV-1a for each of the four bytes, lowest first. Values stored in two bytes
// are fed as four as well; changing the width or the order would change every artwork value
// computed here.
void fnvFeed(quint32& h, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
}

}  // namespace

QString MushafWordKey::toString() const { return QStringLiteral("%1:%2:%3").arg(surah).arg(ayah).arg(word); }

std::shared_ptr<MushafWordAsset> MushafWordAsset::parse(QByteArray bytes) {
    auto asset = std::make_shared<MushafWordAsset>();
    const qint64 size = bytes.size();
    // Twelve bytes are the shorter of the two headers, enough to read the format and the version
    // before the header length is known.
    if (size < 12 || !bytes.startsWith("MWRD")) throw MushafWordFormatError(QStringLiteral("not a mushaf word asset"));
    const Reader header(bytes, QStringLiteral("word asset header cut short"));
    const int format = int(header.u16(4));
    if (format != 1 && format != 2) throw MushafWordFormatError(QStringLiteral("word asset format %1").arg(format));
    if (format == 2 && size < 20) throw MushafWordFormatError(QStringLiteral("word asset header cut short"));
    const qint64 headerLength = format == 1 ? 12 : 20;
    const quint32 stored = header.u32(6);
    const qint64 count = header.u16(format == 1 ? 10 : 18);
    // An entry takes 10 bytes: page 2, offset 4, length 4. With two pages, format 2 needs at least
    // 20 + 20 = 40 bytes.
    if (size < headerLength + 10 * count) throw MushafWordFormatError(QStringLiteral("word asset table cut short"));

    asset->m_format = format;
    // Brings both formats to one scale: a stored 3 in format 1 becomes 300.
    asset->m_version = format == 1 ? stored * 100 : stored;
    asset->m_dataStart = headerLength + 10 * count;
    const Reader table(bytes, QStringLiteral("word asset table cut short"));
    const QString outside = QStringLiteral("word asset page outside the file");
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = headerLength + 10 * i;
        const int page = int(table.u16(at));
        const Entry entry{qint64(table.u32(at + 2)), qint64(table.u32(at + 6))};
        if (asset->m_dataStart + entry.offset + entry.length > size) throw MushafWordFormatError(outside);
        // A page listed twice appears once in the page list, and its later entry replaces the
        // earlier one.
        if (!asset->m_entries.contains(page)) asset->m_pages.append(page);
        asset->m_entries.insert(page, entry);
    }
    if (format == 2) {
        asset->m_artwork = header.u32(14);
    } else {
        // Older tables name their artwork by what their pages were made for.
        QList<int> ascending = asset->m_pages;
        // Sorting a copy makes the hash independent of the table's order, while the page list
        // keeps it.
        std::sort(ascending.begin(), ascending.end());
        const Reader blocks(bytes, outside);
        quint32 h = 0x811C9DC5u;
        for (int page : ascending) {
            const qint64 at = asset->m_dataStart + asset->m_entries.value(page).offset;
            // Feeds the page number, the contour count and the fingerprint, at the same block
            // offsets that parsePage() reads.
            fnvFeed(h, quint32(page));
            fnvFeed(h, blocks.u16(at + 2));
            fnvFeed(h, blocks.u32(at + 4));
        }
        asset->m_artwork = h;
    }
    // Moved last, because the readers above refer to this buffer.
    asset->m_bytes = std::move(bytes);
    return asset;
}

// Null means the table does not list the page. A damaged block throws before anything is cached,
// so the next call throws again.
MushafPageWordsRef MushafWordAsset::page(int page) const {
    if (const auto cached = m_cache.constFind(page); cached != m_cache.constEnd()) return *cached;
    const auto entry = m_entries.constFind(page);
    if (entry == m_entries.constEnd()) return nullptr;
    MushafPageWordsRef words = parsePage(page, *entry);
    m_cache.insert(page, words);
    return words;
}

// A block is a 10-byte head, 7 bytes for each word, 2 for each contour, one byte with the number
// of cuts, then the cuts.
MushafPageWordsRef MushafWordAsset::parsePage(int page, const Entry& entry) const {
    const Reader r(m_bytes, QStringLiteral("word asset page %1 runs past the end of the file").arg(page));
    const qint64 base = m_dataStart + entry.offset;
    auto words = std::make_shared<MushafPageWords>();
    words->page = int(r.u16(base));
    words->contourCount = int(r.u16(base + 2));
    words->fingerprint = r.u32(base + 4);
    const qint64 wordCount = r.u16(base + 8);
    r.need(base + 10, 7 * wordCount);
    words->words.resize(size_t(wordCount));
    for (qint64 w = 0; w < wordCount; ++w) {
        const qint64 at = base + 10 + 7 * w;
        // Bytes 4 to 6 carry attributes this program does not use.
        words->words[size_t(w)].key = {int(r.u8(at)), int(r.u16(at + 1)), int(r.u8(at + 3))};
    }
    const qint64 owners = base + 10 + 7 * wordCount;
    r.need(owners, 2 * qint64(words->contourCount));
    words->owners.reserve(size_t(words->contourCount));
    const QString noSuchWord = QStringLiteral("word asset page %1 names a word it does not have").arg(page);
    for (int c = 0; c < words->contourCount; ++c) {
        const quint16 owner = quint16(r.u16(owners + 2 * c));
        words->owners.push_back(owner);
        // These two values must be sorted out before the masking below, which would treat them as
        // word numbers.
        if (owner == MushafPageWords::kNoWord || owner == MushafPageWords::kUncovered) continue;
        // The top bit marks a starred contour and the rest is the word number counted from 1:
        // 0x8003 is starred and belongs to word 3, stored at index 2.
        const int number = owner & 0x7FFF;
        if (number < 1 || number > wordCount) throw MushafWordFormatError(noSuchWord);
        MushafWord& word = words->words[size_t(number - 1)];
        (owner & 0x8000 ? word.starredContours : word.contours).push_back(c);
    }
    qint64 at = owners + 2 * qint64(words->contourCount);
    const int cutCount = int(r.u8(at));
    ++at;
    for (int k = 0; k < cutCount; ++k) {
        MushafWordCut cut;
        cut.contour = int(r.u16(at));
        cut.first = int(r.u16(at + 2));
        cut.second = int(r.u16(at + 4));
        const qint64 points = r.u16(at + 6);
        at += 8;
        r.need(at, 8 * points);
        // Cuts count words from 0, unlike the owners above: with five words, 0 to 4 are valid.
        if (cut.first >= wordCount || cut.second >= wordCount || cut.contour >= words->contourCount)
            throw MushafWordFormatError(noSuchWord);
        cut.points.reserve(size_t(points));
        for (qint64 p = 0; p < points; ++p, at += 8) cut.points.emplace_back(r.s32(at), r.s32(at + 4));
        const int index = int(words->cuts.size());
        words->words[size_t(cut.first)].cuts.push_back(index);
        // A cut within one word is listed there only once.
        if (cut.second != cut.first) words->words[size_t(cut.second)].cuts.push_back(index);
        words->cuts.push_back(std::move(cut));
    }
    return words;
}

// Keeps one word for each ayah; if several are starred, the last one met in page and word order
// wins. An empty result is remembered too.
const std::map<std::pair<int, int>, int>& MushafWordAsset::starredWords() const {
    if (!m_starred) {
        std::map<std::pair<int, int>, int> starred;
        for (int p : m_pages) {
            MushafPageWordsRef words;
            try {
                // Never null here, since each listed page has an entry.
                words = page(p);
            } catch (const MushafWordFormatError&) {
                continue;  // a damaged page yields no words to anyone
            }
            for (const MushafWord& w : words->words)
                if (!w.starredContours.empty()) starred[{w.key.surah, w.key.ayah}] = w.key.word;
        }
        m_starred = std::move(starred);
    }
    return *m_starred;
}

// Words after the starred one move down by one: with word 2 starred, 1 and 2 stay and 3 becomes 2.
// The ayahs named here are decided before the table is consulted, so its stars have no effect on
// them.
int MushafWordAsset::spokenIndexForTiming(int surah, int ayah, int word) const {
    std::optional<int> starred;
    if (surah == 2 && (ayah == 233 || ayah == 245)) {
        starred = 2;
    } else if (surah == 2 && (ayah == 234 || ayah == 246)) {
        starred = std::nullopt;
    } else if (const auto it = starredWords().find({surah, ayah}); it != starredWords().end()) {
        starred = it->second;
    }
    return starred && word > *starred ? word - 1 : word;
}

MushafWordChoice chooseMushafWords(const QByteArray& compressed) {
    QByteArray bytes = Compression::brotliDecode(compressed);
    // Parsing a shared copy leaves the decoded bytes free to be handed on, and a malformed header
    // or table throws before a choice is returned.
    const auto asset = MushafWordAsset::parse(bytes);
    return {asset->artwork(), asset->version(), std::move(bytes)};
}
