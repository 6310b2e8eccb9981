/*
 * Compares finished pages, the regions file and the table of drawn words with the Qalun text and
 * the print's layout, and gathers what disagrees as readable messages. The checks share no state
 * and can run in any order; an empty list means that check found nothing. Several of them step
 * through two sequences side by side, so pages, lines, items and ayahs have to arrive in reading
 * order. A mismatch is returned as text, not thrown, and a check goes on to further faults unless
 * its two sequences have fallen out of step.
 */
#include "tools/mushaf_pages/mushaf_setting_checks.h"

#include "tools/mushaf_pages/mushaf_print_layout.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Gives "2:255" for surah 2, ayah 255. The same form serves as the lookup key and as the name
// shown in messages.
QString keyOf(int surah, int ayah) { return QStringLiteral("%1:%2").arg(surah).arg(ayah); }

// A tolerance well under the one decimal the outlines are written with.
constexpr double kEps = 1e-6;

}  // namespace

// Flattens the text lines of the pages into one run of items and moves a single cursor along it
// while going through the ayahs, expecting every word in turn and then the mark. This catches
// lost, repeated and swapped words alike, since any of them puts the wrong item under the cursor.
// Header and basmala lines are left out because their words belong to no ayah's word list.
QStringList checkAyahPlaces(const std::vector<SourceAyah>& ayahs, const std::vector<SetPage>& pages) {
    QStringList faults;
    struct Seen {
        int page, line;
        const SetItem* item;
    };
    // The item pointers reach into the caller's pages, so they hold only while those stay
    // unchanged.
    std::vector<Seen> seen;
    for (const SetPage& p : pages)
        for (const SetLine& l : p.lines)
            if (l.kind == SetLineKind::text)
                for (const SetItem& i : l.items) seen.push_back({p.page, l.number, &i});
    size_t at = 0;
    for (const SourceAyah& a : ayahs) {
        const QString key = keyOf(a.surah, a.ayah);
        auto inRange = [&](int page, int line) {
            const int lo = a.firstPage * 100 + a.lineStart, hi = a.lastPage * 100 + a.lineEnd, v = page * 100 + line;
            return v >= lo && v <= hi;
        };
        // Runs one step past the last word on purpose: that extra turn stands for the ayah-end
        // mark. An ayah of 4 words takes 5 items, with w = 4 as the mark.
        for (int w = 0; w <= a.words.size(); ++w) {
            const bool mark = w == a.words.size();
            if (at >= seen.size()) {
                faults << key + QStringLiteral(" is missing from the pages");
                return faults;
            }
            const Seen& s = seen[at++];
            // The mark is matched by its number text and a word by its position and its source
            // spelling, so an inserted kashida does not count as a difference.
            const bool same =
                s.item->surah == a.surah && s.item->ayah == a.ayah &&
                (mark ? s.item->kind == SetItemKind::mark && s.item->text == a.number
                      : s.item->kind == SetItemKind::word && s.item->word == w + 1 && s.item->text == a.words[w]);
            if (!same) {
                faults << QStringLiteral("page %1 line %2: %3:%4 word %5 stands where %6 %7 belongs")
                              .arg(s.page)
                              .arg(s.line)
                              .arg(s.item->surah)
                              .arg(s.item->ayah)
                              .arg(s.item->word)
                              .arg(key)
                              .arg(mark ? QStringLiteral("mark") : QStringLiteral("word %1").arg(w + 1));
                // Once one item is out of place, every later comparison would be shifted too, so
                // the walk stops at the first such fault. Faults of page or line below leave the
                // cursor in step and do not stop it.
                return faults;
            }
            if (!inRange(s.page, s.line))
                faults << QStringLiteral("%1 word %2 is on page %3 line %4, outside its lines")
                              .arg(key)
                              .arg(w + 1)
                              .arg(s.page)
                              .arg(s.line);
            if (w == 0 && (s.page != a.firstPage || s.line != a.lineStart))
                faults << QStringLiteral("%1 starts on page %2 line %3, not on its first line")
                              .arg(key)
                              .arg(s.page)
                              .arg(s.line);
            if (mark && (s.page != a.lastPage || s.line != a.lineEnd))
                faults << QStringLiteral("%1 ends on page %2 line %3, not on its last line")
                              .arg(key)
                              .arg(s.page)
                              .arg(s.line);
        }
    }
    // Items left after the last ayah are surplus, as the loop above took exactly one item for each
    // word and mark.
    if (at != seen.size()) faults << QStringLiteral("%1 items on the pages belong to no ayah").arg(seen.size() - at);
    return faults;
}

// Translates the first and last word drawn on a text line into layout word indexes and compares
// them with where the print's line starts and ends. Only the two ends are compared; the words
// between them are covered by the order check in checkAyahPlaces.
QStringList checkPrintLines(const MushafSetter& setter, const std::vector<SetPage>& pages) {
    QStringList faults;
    const MushafPrintLayout& layout = setter.layout();
    const MushafPrintAlignment& align = setter.alignment();
    const auto& starts = layout.lineStarts;
    // The key stays unique while ayah numbers are below 1000: 2:255 becomes 2255. The index found
    // is the position in setter.ayahs(), which spanOf expects.
    std::map<int, int> ayahIndex;  // surah * 1000 + ayah → index
    for (size_t i = 0; i < setter.ayahs().size(); ++i)
        ayahIndex[setter.ayahs()[i].surah * 1000 + setter.ayahs()[i].ayah] = int(i);
    for (const SetPage& p : pages) {
        const int pageCount = int(layout.pageStarts.size());
        if (p.page < 1 || p.page > pageCount) {
            faults << QStringLiteral("page %1 is not in the layout").arg(p.page);
            continue;
        }
        // The layout's lines of this page, in order.
        const int from = layout.pageStarts[p.page - 1];
        // One past the page's last layout word: the next page's start, or the word count on the
        // last page.
        const int to = p.page < pageCount ? layout.pageStarts[p.page] : align.layoutWordCount();
        // Finds the first line that starts at or after the page's first word. The binary search
        // needs lineStarts in ascending order.
        auto k = int(std::lower_bound(starts.begin(), starts.end(), from) - starts.begin());
        for (const SetLine& l : p.lines) {
            // A basmala uses up a layout line only where the layout itself starts a line with one.
            // Any other basmala, like a surah header, is passed over without moving k; otherwise
            // the text lines after it would be compared with the wrong starts.
            const bool layoutBasmala = l.kind == SetLineKind::basmala && k < int(starts.size()) && starts[k] < to &&
                                       align.startAt(starts[k]).basmala;
            if (layoutBasmala) {
                ++k;
                continue;
            }
            if (l.kind != SetLineKind::text) continue;
            const QString where = QStringLiteral("page %1 line %2").arg(p.page).arg(l.number);
            if (k >= int(starts.size()) || starts[k] >= to) {
                faults << where + QStringLiteral(" is a text line the layout does not have");
                continue;
            }
            const int first = starts[k];
            // A line ends just before the next one starts: with starts 40 and 47 it holds words 40
            // to 46. The last line of the layout ends at its word count less one.
            const int last = (k + 1 < int(starts.size()) ? starts[k + 1] : align.layoutWordCount()) - 1;
            ++k;
            // The first and last words the line draws, ۞ and marks aside.
            PrintWordSpan drawnFirst, drawnLast;
            for (const SetItem& i : l.items) {
                if (i.kind != SetItemKind::word) continue;
                const auto a = ayahIndex.find(i.surah * 1000 + i.ayah);
                // Items that cannot be found in the text are skipped here, which also keeps the
                // index given to spanOf within the ayah's words.
                if (a == ayahIndex.end() || i.word < 1 || i.word > setter.ayahs()[a->second].words.size()) continue;
                const PrintWordSpan span = align.spanOf(a->second, i.word);
                // A negative start means the word has no counterpart among the layout's words, so
                // it cannot mark either end of the line.
                if (span.first < 0) continue;
                if (drawnFirst.first < 0) drawnFirst = span;
                drawnLast = span;
            }
            if (drawnFirst.first != first)
                faults << where + QStringLiteral(" starts at layout word %1, the print's line at %2")
                                      .arg(drawnFirst.first)
                                      .arg(first);
            if (drawnLast.last != last)
                faults << where + QStringLiteral(" ends at layout word %1, the print's line at %2")
                                      .arg(drawnLast.last)
                                      .arg(last);
        }
        // Layout lines of this page not yet used up have no text line drawn for them. Only the
        // first one is named.
        if (k < int(starts.size()) && starts[k] < to)
            faults << QStringLiteral("page %1 lacks lines of the print from layout word %2").arg(p.page).arg(starts[k]);
    }
    return faults;
}

// Measures one page against the bounds MushafSetter declares, using the positions stored in the
// items. Header and basmala lines go through the width and bearing tests as well.
QStringList checkLineFit(const SetPage& page) {
    QStringList faults;
    // With an em of 50 a word may keep 0.06 * 50 = 3 units of empty advance at a side, plus 0.01
    // for rounding.
    const double bearing = MushafSetter::maxBearingEm * page.em + 0.01;
    for (const SetLine& l : page.lines) {
        bool emptyAdvance = false;
        for (const SetItem& i : l.items) {
            if (i.left < page.textFrame.left() - kEps || i.right > page.textFrame.right() + kEps)
                faults << QStringLiteral("page %1 line %2 runs past the text width").arg(page.page).arg(l.number);
            // Gathered over the whole line, so several such words give one fault.
            emptyAdvance = emptyAdvance || i.right - i.inkRight > bearing || i.inkLeft - i.left > bearing;
        }
        if (l.condensed < MushafSetter::minCondensed - kEps)
            faults << QStringLiteral("page %1 line %2: words condensed to %3 %")
                          .arg(page.page)
                          .arg(l.number)
                          .arg(100 * l.condensed, 0, 'f', 1);
        if (emptyAdvance)
            faults << QStringLiteral("page %1 line %2: a word with empty advance").arg(page.page).arg(l.number);
        // The lower bound concerns justified lines only. With a normal space of 10, a space under
        // 8 is reported.
        if (l.justified && l.space < MushafSetter::minSpaceFactor * page.normalSpace - kEps)
            faults << QStringLiteral("page %1 line %2: spaces of %3 normal spaces")
                          .arg(page.page)
                          .arg(l.number)
                          .arg(l.space / page.normalSpace, 0, 'f', 2);
        // Items run from right to left, so the front one must touch the right edge of the measure
        // and the back one the left. A justified line must therefore hold at least one item.
        if (l.justified &&
            (std::abs(l.items.front().right - l.right) > 0.01 || std::abs(l.items.back().left - l.left) > 0.01))
            faults << QStringLiteral("page %1 line %2 does not fill its measure").arg(page.page).arg(l.number);
        // Pages 1 and 2 are exempt because their lines are set to measures of their own.
        if (l.kind == SetLineKind::text && page.page > 2 &&
            (std::abs(l.right - page.textFrame.right()) > 0.01 || std::abs(l.left - page.textFrame.left()) > 0.01))
            faults << QStringLiteral("page %1 line %2 is set to a measure other than the text width")
                          .arg(page.page)
                          .arg(l.number);
        // Unlike the lower bound, this one covers centred text lines too.
        if (l.kind == SetLineKind::text && l.space > MushafSetter::maxSpaceFactor * page.normalSpace + kEps)
            faults << QStringLiteral("page %1 line %2: spaces of %3 normal spaces")
                          .arg(page.page)
                          .arg(l.number)
                          .arg(l.space / page.normalSpace, 0, 'f', 2);
    }
    return faults;
}

// Tests the regions in fractions of the page size, the unit of their polygons, so the text frames
// are divided by the page's width and height first. JSON that does not parse yields an empty
// object and so is reported as not verified.
QStringList checkRegions(const QByteArray& regionsJson, const std::vector<SetPage>& pages) {
    QStringList faults;
    std::map<int, QRectF> frames;
    for (const SetPage& p : pages)
        frames[p.page] = QRectF(p.textFrame.left() / p.size.width(), p.textFrame.top() / p.size.height(),
                                p.textFrame.width() / p.size.width(), p.textFrame.height() / p.size.height());
    const QJsonObject root = QJsonDocument::fromJson(regionsJson).object();
    if (!root.value("meta").toObject().value("verified").toBool())
        faults << QStringLiteral("the regions are not marked verified");
    std::map<int, std::vector<std::pair<QString, QRectF>>> byPage;
    for (const QJsonValue& av : root.value("ayahs").toArray()) {
        const QJsonObject a = av.toObject();
        const QString key = keyOf(a.value("surah").toInt(), a.value("ayah").toInt());
        for (const QJsonValue& rv : a.value("regions").toArray()) {
            const int page = rv.toObject().value("page").toInt();
            for (const QJsonValue& sv : rv.toObject().value("segments").toArray()) {
                // Starts from reversed extremes so that the first point sets all four sides. The
                // polygon is reduced to its bounding box, and both tests below work on that box.
                double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
                for (const QJsonValue& pt : sv.toObject().value("polygon").toArray()) {
                    const double x = pt.toArray().at(0).toDouble(), y = pt.toArray().at(1).toDouble();
                    l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                }
                const QRectF box(QPointF(l, t), QPointF(r, b));
                // A page that was not set gets an empty frame at the origin, so a region of real
                // size on it is reported as outside.
                const QRectF frame = frames.count(page) ? frames[page] : QRectF();
                if (!(box.left() >= frame.left() - 1e-4 && box.right() <= frame.right() + 1e-4 &&
                      box.top() >= frame.top() - 1e-4 && box.bottom() <= frame.bottom() + 1e-4))
                    faults
                        << QStringLiteral("a region of %1 on page %2 lies outside the text frame").arg(key).arg(page);
                byPage[page].push_back({key, box});
            }
        }
    }
    // Compares each pair of boxes on a page once, including two boxes of the same ayah.
    for (const auto& [page, boxes] : byPage)
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Shared edges are allowed; the rounding of the file is 1e-5.
                const QRectF overlap = boxes[i].second.intersected(boxes[j].second);
                // Both sides must exceed the tolerance, so neighbours that overlap 0.00001 across
                // and 0.05 down pass as sharing an edge.
                if (overlap.width() > 2e-5 && overlap.height() > 2e-5)
                    faults << QStringLiteral("page %1: regions of %2 and %3 overlap")
                                  .arg(page)
                                  .arg(boxes[i].first, boxes[j].first);
            }
    return faults;
}

// Checks the table both ways: its words must own at least one contour, and the words listed for an
// ayah, put together across pages, must spell its text. Pages and their words have to come in
// reading order, as the lists are joined as they arrive.
QStringList checkWordTable(const std::vector<SourceAyah>& ayahs, const std::vector<PageInk>& inks) {
    QStringList faults;
    QHash<QString, QStringList> drawn;
    QHash<QString, const SourceAyah*> byKey;
    for (const SourceAyah& a : ayahs) byKey.insert(keyOf(a.surah, a.ayah), &a);
    for (const PageInk& ink : inks) {
        std::vector<int> contours(ink.words.size(), 0);
        for (quint16 owner : ink.owners)
            if (owner != kNoWord && owner != kBuilderDecides) {
                // The low 15 bits hold the word's number on the page, counted from 1, so 3 gives
                // index 2. The top bit is masked off before the lookup.
                const int w = (owner & 0x7FFF) - 1;
                if (w < 0 || w >= int(contours.size())) {
                    faults << QStringLiteral("page %1: a contour names word %2 of %3")
                                  .arg(ink.page)
                                  .arg(w + 1)
                                  .arg(contours.size());
                    continue;
                }
                ++contours[w];
            }
        for (size_t i = 0; i < ink.words.size(); ++i) {
            const WordRef& w = ink.words[i];
            if (!contours[i])
                faults << QStringLiteral("page %1: word %2:%3:%4 has no ink")
                              .arg(ink.page)
                              .arg(w.surah)
                              .arg(w.ayah)
                              .arg(w.word);
            auto& list = drawn[keyOf(w.surah, w.ayah)];
            const SourceAyah* a = byKey.value(keyOf(w.surah, w.ayah));
            // A word number outside the ayah leaves a "?" in its place, so the comparison below
            // fails instead of passing over it.
            list << (a && w.word >= 1 && w.word <= a->words.size() ? a->words[w.word - 1] : QStringLiteral("?"));
        }
    }
    // Going by the text's ayahs also catches one that the table leaves out altogether, as its list
    // is then empty.
    for (const SourceAyah& a : ayahs)
        if (drawn.value(keyOf(a.surah, a.ayah)).join(' ') != a.words.join(' '))
            faults << QStringLiteral("the word table draws %1:%2 otherwise than its text").arg(a.surah).arg(a.ayah);
    return faults;
}

// Collects the ayahs where the text changes juz, then asks the alignment where the layout's juz
// starts fall and expects the same ayahs.
QStringList checkJuzStarts(const MushafSetter& setter) {
    QStringList faults;
    const auto& ayahs = setter.ayahs();
    std::vector<int> firsts;  // the first ayah of each juz the text names
    for (int i = 0; i < int(ayahs.size()); ++i)
        if (i == 0 || ayahs[i].juz != ayahs[i - 1].juz) {
            // Juz must count up from 1 without gaps: with two already found, the next has to be 3.
            // The ayah is recorded even when the number is wrong, so later ones are judged by
            // their position in the list.
            if (ayahs[i].juz != int(firsts.size()) + 1)
                faults << QStringLiteral("ayah %1:%2 opens juz %3 after juz %4")
                              .arg(ayahs[i].surah)
                              .arg(ayahs[i].ayah)
                              .arg(ayahs[i].juz)
                              .arg(firsts.size());
            firsts.push_back(i);
        }
    const auto& starts = setter.layout().juzStarts;
    if (firsts.size() != starts.size())
        faults << QStringLiteral("the text names %1 juz, the layout %2").arg(firsts.size()).arg(starts.size());
    // Stops at the shorter list, so a difference in count, reported above, still lets the common
    // part be compared.
    for (size_t j = 0; j < std::min(firsts.size(), starts.size()); ++j) {
        const MushafPrintAlignment::Start s = setter.alignment().startAt(starts[j]);
        // A juz opening with a surah starts at the surah's basmala.
        if (!s.placeable || s.ayahIndex != firsts[j] || (!s.basmala && s.word != 1)) {
            const SourceAyah& a = ayahs[firsts[j]];
            faults << QStringLiteral("juz %1 starts at %2:%3 in the text, elsewhere in the layout")
                          .arg(j + 1)
                          .arg(a.surah)
                          .arg(a.ayah);
        }
    }
    return faults;
}
