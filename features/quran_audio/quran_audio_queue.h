#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

enum class QuranRepeatMode { off, one, all };
enum class QuranPlaybackStatus;

// One surah of one recitation, as a queue or a playlist holds it.
struct QuranQueueItem {
    QString reciterId;
    int surah = 0;

    bool operator==(const QuranQueueItem&) const = default;

    QString key() const { return reciterId + QLatin1Char(':') + QString::number(surah); }
    QString toString() const { return QStringLiteral("QuranQueueItem(") + key() + QLatin1Char(')'); }
    QJsonObject toJson() const;
    // An object with a text "reciterId" and an integer "surah" of 1..114;
    // anything else gives none (2.0 is not an integer here).
    static std::optional<QuranQueueItem> fromJson(const QJsonValue& value);
};

// The surahs to play, in their given order and in a play order that shuffle
// mixes the same way for the same count and shuffle generation.
class QuranAudioQueue {
public:
    const QList<QuranQueueItem>& items() const { return m_items; }
    const QList<int>& order() const { return m_order; }
    QuranRepeatMode repeatMode = QuranRepeatMode::off;
    bool shuffle() const { return m_shuffle; }

    void replace(const QList<QuranQueueItem>& items, int start);
    void clear();
    void setShuffle(bool on);
    // Whether a next entry is current now.
    bool advance();
    // Whether the current entry moved.
    bool step(int delta);
    std::optional<QuranQueueItem> current() const;
    int currentItemIndex() const;

private:
    void layOut(int start);

    QList<QuranQueueItem> m_items;
    QList<int> m_order;
    int m_position = -1;
    bool m_shuffle = false;
    int m_shuffleGeneration = 0;
};

// Lets exactly one queue advance run per loaded source, so that a second
// end-of-surah report of the same source does not skip a surah.
class QueueAdvanceGate {
public:
    bool shouldAdvance(bool loading, std::optional<int> loadedSurah);
    void finishAdvance() { m_advancing = false; }
    void sourceLoaded() { m_advancedSurah.reset(); }
    void reset() {
        m_advancedSurah.reset();
        m_advancing = false;
    }

private:
    std::optional<int> m_advancedSurah;
    bool m_advancing = false;
};

// The queue as the queue sheet and the player bars show it.
struct QuranQueueSnapshot {
    QList<QuranQueueItem> items;
    int currentIndex = -1;
    QuranRepeatMode repeatMode = QuranRepeatMode::off;
    bool shuffle = false;
    QuranPlaybackStatus status{};
    QString reciterId;
    std::optional<int> surahNumber;
    std::optional<std::chrono::milliseconds> duration;
    std::optional<QString> errorMessage;

    // The same list object (not merely equal items) and equal other fields.
    bool operator==(const QuranQueueSnapshot& other) const;
    // The entries after the current one, in item order.
    QList<std::pair<int, QuranQueueItem>> upcoming() const;
};
