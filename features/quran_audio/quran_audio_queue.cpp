/*
 * Keeps the surahs to play as a list of items and, apart from it, a play order of indexes into
 * that list, with m_position pointing into the order. Replacing the items or switching shuffle
 * rebuilds the order through layOut, while advance and step only move the position. The rest reads
 * queue items from JSON, limits automatic advances to one for each loaded surah, and compares
 * snapshots of the queue.
 */
#include "features/quran_audio/quran_audio_queue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint32_t kLow31 = 0x7fffffffu;
// A state of zero would stay zero through every shift and draw 0 each time, so a zero seed is
// replaced.
constexpr std::uint32_t kZeroSeedStandIn = 625341585u;

// A small generator whose sequence is fixed by its seed, so that the same
// queue shuffles the same way on every run.
class Xorshift {
public:
    explicit Xorshift(std::uint32_t seed) : m_state(seed & kLow31) {}

    // Draws from 0 up to bound - 1; bound must be above zero. The masks keep the state within 31
    // bits.
    int next(int bound) {
        m_state ^= (m_state << 13) & kLow31;
        m_state ^= m_state >> 17;
        m_state ^= (m_state << 5) & kLow31;
        return int(m_state % std::uint32_t(bound));
    }

private:
    std::uint32_t m_state;
};

std::uint32_t shuffleSeed(int count, int generation) {
    // For 3 items and generation 1 the sum is 2654435764, and its low 31 bits give the seed
    // 506952116.
    const std::uint64_t mixed =
        std::uint64_t(std::int64_t(count)) + std::uint64_t(std::int64_t(generation)) * 2654435761ull;
    const auto seed = std::uint32_t(mixed & kLow31);
    return seed == 0 ? kZeroSeedStandIn : seed;
}

}  // namespace

QJsonObject QuranQueueItem::toJson() const {
    return QJsonObject{{QStringLiteral("reciterId"), reciterId}, {QStringLiteral("surah"), surah}};
}

std::optional<QuranQueueItem> QuranQueueItem::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("reciterId"));
    const QJsonValue surah = o.value(QLatin1String("surah"));
    if (!id.isString() || !surah.isDouble()) return std::nullopt;
    // JSON text keeps "2" and "2.0" apart; Qt reads both as the same double,
    // so the integer form is told by the value's own representation.
    const QVariant raw = surah.toVariant();
    if (raw.typeId() != QMetaType::LongLong && raw.typeId() != QMetaType::Int) return std::nullopt;
    const qint64 n = raw.toLongLong();
    // The Quran has 114 surahs. The test is made on the 64-bit value, before it is narrowed to
    // int.
    if (n < 1 || n > 114) return std::nullopt;
    return QuranQueueItem{id.toString(), int(n)};
}

void QuranAudioQueue::replace(const QList<QuranQueueItem>& items, int start) {
    if (items.isEmpty()) {
        clear();
        return;
    }
    m_items = items;
    // With 3 items a start of 9 becomes 2 and -1 becomes 0. The empty list had to leave earlier,
    // as clamp needs an upper bound not below the lower.
    layOut(std::clamp(start, 0, int(items.size()) - 1));
}

// Repeat mode, shuffle and the shuffle generation survive a clear.
void QuranAudioQueue::clear() {
    m_items.clear();
    m_order.clear();
    m_position = -1;
}

void QuranAudioQueue::setShuffle(bool on) {
    if (on == m_shuffle) return;
    m_shuffle = on;
    // Raised before layOut, which takes its seed from it, so switching shuffle on again uses a new
    // seed.
    ++m_shuffleGeneration;
    if (!m_items.isEmpty()) {
        const int current = currentItemIndex();
        layOut(current < 0 ? 0 : current);
    }
}

// Here start is an index into the items, not a position in the order.
void QuranAudioQueue::layOut(int start) {
    const int count = int(m_items.size());
    QList<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    if (!m_shuffle) {
        m_order = order;
        m_position = start;
        return;
    }
    Xorshift random(shuffleSeed(count, m_shuffleGeneration));
    for (int i = count - 1; i >= 1; --i) {
        const int j = random.next(i + 1);
        std::swap(order[i], order[j]);
    }
    // The starting item moves to the front and the others keep their drawn order: {2, 0, 3, 1}
    // with start 3 becomes {3, 2, 0, 1}.
    const qsizetype at = order.indexOf(start);
    if (at > 0) {
        order.removeAt(at);
        order.prepend(start);
    }
    m_order = order;
    m_position = 0;
}

bool QuranAudioQueue::advance() {
    if (m_items.isEmpty()) return false;
    // True without a move: the same item is to play again.
    if (repeatMode == QuranRepeatMode::one) return true;
    if (m_position + 1 < m_order.size()) {
        ++m_position;
        return true;
    }
    if (repeatMode == QuranRepeatMode::all) {
        m_position = 0;
        return true;
    }
    return false;
}

bool QuranAudioQueue::step(int delta) {
    if (m_items.isEmpty()) return false;
    int target = m_position + delta;
    if (target < 0 || target >= m_order.size()) {
        if (repeatMode != QuranRepeatMode::all) return false;
        // An overshoot lands on the opposite end whatever its size: from position 2 of 3, a delta
        // of 2 gives 0, not 1.
        target = target < 0 ? int(m_order.size()) - 1 : 0;
    }
    if (target == m_position && m_order.size() == 1 && repeatMode != QuranRepeatMode::all) return false;
    m_position = target;
    return true;
}

int QuranAudioQueue::currentItemIndex() const {
    if (m_position < 0 || m_position >= m_order.size()) return -1;
    const int index = m_order[m_position];
    return index >= 0 && index < m_items.size() ? index : -1;
}

std::optional<QuranQueueItem> QuranAudioQueue::current() const {
    const int index = currentItemIndex();
    if (index < 0) return std::nullopt;
    return m_items[index];
}

bool QueueAdvanceGate::shouldAdvance(bool loading, std::optional<int> loadedSurah) {
    // A grant records the surah and sets m_advancing, so asking again in the same state answers
    // false.
    if (m_advancing || loading || !loadedSurah || m_advancedSurah == loadedSurah) return false;
    m_advancedSurah = loadedSurah;
    m_advancing = true;
    return true;
}

bool QuranQueueSnapshot::operator==(const QuranQueueSnapshot& other) const {
    // Compares the lists by shared storage, not content: equal lists built separately count as
    // different.
    return items.isSharedWith(other.items) && currentIndex == other.currentIndex && repeatMode == other.repeatMode &&
           shuffle == other.shuffle && status == other.status && reciterId == other.reciterId &&
           surahNumber == other.surahNumber && duration == other.duration && errorMessage == other.errorMessage;
}

QList<std::pair<int, QuranQueueItem>> QuranQueueSnapshot::upcoming() const {
    QList<std::pair<int, QuranQueueItem>> out;
    // Follows the order of items and pairs each with its index there; a currentIndex of -1 yields
    // the whole list.
    for (int i = currentIndex + 1; i < items.size(); ++i) out.append({i, items[i]});
    return out;
}
