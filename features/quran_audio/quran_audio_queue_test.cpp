/*
 * Checks the queue types as plain values, with no player or event loop: the shuffled order, moves
 * under each repeat mode, the gate in front of an advance, reading entries from JSON and comparing
 * snapshots. Each test builds its own objects, so none depends on another having run. Within a
 * test the order of calls does matter, because shuffle generations and the gate's state carry over
 * from one check to the next.
 */
#include "features/quran_audio/quran_audio_queue.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <algorithm>

namespace {

// Index i holds surah i + 1, so index 17 is surah 18. A count of 0 gives an empty list, which the
// table below uses for the empty queue.
QList<QuranQueueItem> surahs(int count) {
    QList<QuranQueueItem> items;
    for (int s = 1; s <= count; ++s) items.append({QStringLiteral("r"), s});
    return items;
}

TEST(QuranAudioQueueTest, ShuffleIsTheSameForTheSameCountAndGenerationAndStartsAtTheChosenEntry) {
    QuranAudioQueue queue;
    queue.setShuffle(true);
    queue.replace(surahs(114), 17);
    const QList<int> first = queue.order();
    EXPECT_EQ(first.value(0), 17);
    // Sorting a copy and comparing it with 0..113 shows that the order is a permutation: no entry
    // is lost and none would play twice.
    QList<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    QList<int> all(114);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    // The chosen entry sits in front, so mixing is looked for behind it. Had the rest merely kept
    // item order, places 1 to 10 would hold 0 to 9.
    EXPECT_NE(first.mid(1, 10), all.mid(0, 10));

    queue.replace(surahs(114), 17);
    EXPECT_EQ(queue.order(), first);  // same generation, same order

    queue.setShuffle(false);
    EXPECT_EQ(queue.order(), all);
    // Leaving shuffle keeps the same entry current, although its place in the order goes from
    // first to eighteenth.
    EXPECT_EQ(queue.currentItemIndex(), 17);
    queue.setShuffle(true);
    EXPECT_NE(queue.order(), first);  // another generation
    EXPECT_EQ(queue.order().value(0), 17);

    // Two queues stepped the same way agree: the order is fixed by count and
    // generation alone.
    QuranAudioQueue again;
    again.setShuffle(true);
    again.replace(surahs(114), 17);
    EXPECT_EQ(again.order(), first);
}

TEST(QuranAudioQueueTest, AdvanceAndStepFollowTheRepeatMode) {
    struct Case {
        QuranRepeatMode mode;
        int items;
        int start;
        int delta;  // 0: advance
        bool moved;
        // An index into the items, not a place in the order; -1 stands for an empty queue.
        int current;
    };
    // Repeat one holds the entry only for advance: from 2 it stays at 2 and reports true, while a
    // step of +1 from 1 goes to 2. Under repeat all a single entry wraps onto itself and still
    // counts as moved.
    const Case cases[] = {
        {QuranRepeatMode::off, 3, 2, +1, false, 2}, {QuranRepeatMode::all, 3, 2, +1, true, 0},
        {QuranRepeatMode::all, 3, 0, -1, true, 2},  {QuranRepeatMode::off, 3, 0, -1, false, 0},
        {QuranRepeatMode::one, 3, 1, +1, true, 2},  {QuranRepeatMode::off, 1, 0, +1, false, 0},
        {QuranRepeatMode::all, 1, 0, +1, true, 0},  {QuranRepeatMode::off, 3, 1, 0, true, 2},
        {QuranRepeatMode::off, 3, 2, 0, false, 2},  {QuranRepeatMode::one, 3, 2, 0, true, 2},
        {QuranRepeatMode::all, 3, 2, 0, true, 0},   {QuranRepeatMode::off, 0, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        QuranAudioQueue queue;
        queue.repeatMode = c.mode;
        queue.replace(surahs(c.items), c.start);
        const bool moved = c.delta == 0 ? queue.advance() : queue.step(c.delta);
        EXPECT_EQ(moved, c.moved) << int(c.mode) << " " << c.items << " " << c.start << " " << c.delta;
        EXPECT_EQ(queue.currentItemIndex(), c.current) << int(c.mode) << " " << c.start << " " << c.delta;
    }
    // A start index past the end falls back to the last entry, here 9 to 2.
    QuranAudioQueue clamped;
    clamped.replace(surahs(3), 9);
    EXPECT_EQ(clamped.currentItemIndex(), 2);
    clamped.clear();
    EXPECT_FALSE(clamped.current());
}

TEST(QuranAudioQueueTest, TheGateLetsOneAdvancePerLoadedSource) {
    QueueAdvanceGate gate;
    EXPECT_FALSE(gate.shouldAdvance(false, std::nullopt));
    EXPECT_FALSE(gate.shouldAdvance(true, 2));
    EXPECT_TRUE(gate.shouldAdvance(false, 2));
    EXPECT_FALSE(gate.shouldAdvance(false, 3));  // one advance at a time
    gate.finishAdvance();
    EXPECT_FALSE(gate.shouldAdvance(false, 2));  // the same source again
    gate.sourceLoaded();
    EXPECT_TRUE(gate.shouldAdvance(false, 2));
    // At this point an advance is unfinished and surah 2 has had its turn. Reset clears both,
    // where finishAdvance or sourceLoaded alone would clear one.
    gate.reset();
    EXPECT_TRUE(gate.shouldAdvance(false, 2));
}

TEST(QuranAudioQueueTest, ItemsReadOnlyWholeSurahNumbersAndSnapshotsListWhatComesNext) {
    const std::vector<std::pair<const char*, std::optional<QuranQueueItem>>> cases{
        {R"({"reciterId":"a","surah":2})", QuranQueueItem{QStringLiteral("a"), 2}},
        {R"({"reciterId":"a","surah":114})", QuranQueueItem{QStringLiteral("a"), 114}},
        {R"({"reciterId":"a","surah":115})", std::nullopt},
        {R"({"reciterId":"a","surah":0})", std::nullopt},
        {R"({"reciterId":"a","surah":2.5})", std::nullopt},
        {R"({"reciterId":3,"surah":2})", std::nullopt},
        {R"({"surah":2})", std::nullopt},
        {R"([{"reciterId":"a","surah":2}])", std::nullopt},
    };
    for (const auto& [text, item] : cases) {
        // The added brackets make the text the single element of an array, so at(0) yields it as a
        // QJsonValue of whatever kind it is. The last case therefore arrives as an array, not an
        // object.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
        EXPECT_EQ(QuranQueueItem::fromJson(doc.array().at(0)), item) << text;
    }
    const QuranQueueItem item{QStringLiteral("a"), 7};
    EXPECT_EQ(QuranQueueItem::fromJson(item.toJson()), item);
    EXPECT_EQ(item.toString(), QStringLiteral("QuranQueueItem(a:7)"));

    QuranQueueSnapshot snapshot;
    snapshot.items = surahs(5);
    snapshot.currentIndex = 2;
    const auto next = snapshot.upcoming();
    // Index 2 of five leaves indexes 3 and 4, which are surahs 4 and 5.
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[0].first, 3);
    EXPECT_EQ(next[1].second.surah, 5);

    // The same items in another list are another snapshot.
    QuranQueueSnapshot copy = snapshot;
    // Copying a QList shares its data, so the copy still has the same list; surahs(5) builds new
    // storage with equal entries.
    EXPECT_EQ(copy, snapshot);
    copy.items = surahs(5);
    EXPECT_FALSE(copy == snapshot);
}

}  // namespace
