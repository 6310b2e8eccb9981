/*
 * Ties a page's word table to its ink map: hashes the drawing to tell whether the two belong
 * together, finds each word's line by vote, then rewrites a copy of the map so that contours
 * follow their words. The input map stays untouched, and a mismatch yields no map at all.
 */
#include "features/quran_base/services/words/mushaf_word_index.h"

#include "features/quran_base/services/rounding.h"

#include <cmath>
#include <vector>

namespace {

void feed(quint32& h, quint32 v) {
    for (int i = 0; i < 4; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
}

}  // namespace

quint32 mushafInkFingerprint(const MushafPageInkMap& map) {
    quint32 h = 0x811C9DC5u;
    feed(h, quint32(map.contours.size()));
    for (const MushafInkContour& c : map.contours) {
        feed(h, quint32(roundHalfAway(c.startX)));
        feed(h, quint32(roundHalfAway(c.startY)));
    }
    return h;
}

int mushafWordLine(const MushafPageWords& words, const MushafWord& word, const MushafPageInkMap& map) {
    struct Vote {
        int line;
        int count;
    };
    std::vector<Vote> votes;  // in order of first vote
    auto vote = [&](int contour) {
        if (contour < 0 || contour >= int(map.contours.size())) return;
        const int line = map.contours[size_t(contour)].line;
        if (line < 0) return;
        for (Vote& v : votes)
            if (v.line == line) {
                ++v.count;
                return;
            }
        votes.push_back({line, 1});
    };
    for (int c : word.contours) vote(c);
    // A contour that is both owned and cut votes twice for its owner. Cut indices are not
    // range-checked here, so the word must come from this same page.
    for (int cut : word.cuts) vote(words.cuts[size_t(cut)].contour);
    int best = -1, most = 0;
    for (const Vote& v : votes)
        if (v.count > most) {
            best = v.line;
            most = v.count;
        }
    return best;
}

std::optional<MushafPageInkMap> inkOwnedByWords(const MushafPageWords& words, const MushafPageInkMap& map) {
    // Equal counts also keep owners[k] in range below; the fingerprint, which walks every contour,
    // is compared last.
    if (words.page != map.page || words.contourCount != int(map.contours.size()) ||
        words.owners.size() != map.contours.size() || words.fingerprint != mushafInkFingerprint(map))
        return std::nullopt;
    std::vector<int> lineOfWord(words.words.size()), ayahOfWord(words.words.size());
    for (size_t w = 0; w < words.words.size(); ++w) {
        const MushafWordKey& key = words.words[w].key;
        // Votes read the incoming map, since the loop below overwrites lines in the copy.
        lineOfWord[w] = mushafWordLine(words, words.words[w], map);
        ayahOfWord[w] = int(map.keys.indexOf(QStringLiteral("%1:%2").arg(key.surah).arg(key.ayah)));
    }
    MushafPageInkMap out = map;
    for (size_t k = 0; k < out.contours.size(); ++k) {
        MushafInkContour& c = out.contours[k];
        const quint16 owner = words.owners[k];
        // Tested before masking: 0xFFFF would otherwise pass as word 32767.
        if (owner == MushafPageWords::kUncovered) continue;
        if (owner == MushafPageWords::kNoWord) {
            // Other kinds, numerals among them, keep their kind and ayah.
            if (c.kind == MushafInkKind::ayah) {
                c.kind = MushafInkKind::other;
                c.ayah = -1;
            }
            continue;
        }
        // 0x8003 loses its star bit and gives index 2; 0x8000 would wrap to a huge index and be
        // skipped.
        const size_t w = size_t((owner & 0x7FFF) - 1);
        if (w >= words.words.size()) continue;  // the parser refuses such tables
        c.kind = MushafInkKind::ayah;
        c.line = lineOfWord[w];
        if (ayahOfWord[w] >= 0) c.ayah = ayahOfWord[w];
    }
    return out;
}
