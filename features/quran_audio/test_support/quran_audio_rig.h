/*
 * Wires a QuranAudioService to parts that a test can steer. Rig creates the store and the timings,
 * passes the store to the source provider, and passes the provider, the timings and the player to
 * the service. Because Rig keeps pointers to these same objects, whatever a test puts into them
 * later is what the service meets on its next question. The probe drives inner steps of the
 * service directly, and messageOf turns a thrown QuranAudioException into text that can be
 * compared.
 */
#pragma once

// A recitation service over a fake player, an in-memory download store and
// in-memory timings, for the service's tests.
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "platform/http/http_client.h"

#include <qcoro/qcorotimer.h>

#include <functional>

// Reaches the service's inner steps, which the program reaches only
// through the service's own operations.
class QuranAudioServiceProbe {
public:
    // Sets an ayah number and the clear flag in one change, so a test can see which of the two
    // wins.
    static void emitCleared(QuranAudioService& s, int ayah) { s.emitState({.ayahNumber = ayah, .clearAyah = true}); }
    // An emit whose change has no field set.
    static void emitNothing(QuranAudioService& s) { s.emitState({}); }
    static void playbackError(QuranAudioService& s, std::exception_ptr e) { s.onPlaybackError(std::move(e)); }
    // The answer also depends on the player's duration at the time of the call, because the
    // follower reads it to find where the last ayah may end.
    static std::chrono::microseconds unitEnd(QuranAudioService& s, const AyahTiming& t) {
        return s.m_follower.unitEnd(t);
    }
    // A reference into the service itself, good only while the service lives.
    static TimingFollower& follower(QuranAudioService& s) { return s.m_follower; }
};

namespace quran_audio_rig {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const QString kTimed = QStringLiteral("talvorin_qaloon");
const QString kUntimed = QStringLiteral("mp3quran_201_199");
// Two more timed voices (one with surahs 1 to 10 only) and a tafsir voice.
const QString kOtherTimed = QStringLiteral("other_timed");
const QString kFirstTen = QStringLiteral("first_ten_timed");
const QString kTafsir = QStringLiteral("tafsir_voice");

// The fake player's addresses name no real host: the first contact before a
// stream is answered at once, with no hop.
inline QuranAudioSourceProvider::Probe answeringProbe() {
    // The lambda captures nothing, so its coroutine does not depend on the closure object still
    // being there when it runs.
    return [](QUrl) -> QCoro::Task<std::optional<QUrl>> { co_return std::nullopt; };
}

inline QList<Recitation> extraRecitations() {
    QList<Recitation> out;
    for (const QString& id : {kOtherTimed, kFirstTen, kTafsir}) {
        Recitation r;
        r.id = id;
        r.reciterId = id;
        r.audioType = QuranAudioType::surahWithAyahTimestamps;
        r.timingReadId = 900;
        r.arabicName = id == kFirstTen ? QStringLiteral("قارئ العشر") : QString();
        r.tafsir = id == kTafsir;
        // Only this recitation names its surahs; the other two leave the set at its default.
        if (id == kFirstTen)
            for (int s = 1; s <= 10; ++s) r.availableSurahs.insert(s);
        out.append(r);
    }
    return out;
}

// Downloads a test places on disk, and what was recorded of them.
class MemoryCacheStore : public QuranAudioCacheStore {
public:
    // Filled apart from `described`: a surah can have a path and no description, or the reverse,
    // and each lookup answers from its own map.
    QHash<QString, QString> paths;
    QHash<QString, LocalSurahAudio> described;

    // Joins id and surah with a colon, so surah 2 of "other_timed" is under "other_timed:2". Tests
    // must fill both maps, and MemoryTimings::others, through this key.
    static QString key(const QString& id, int surah) { return id + QLatin1Char(':') + QString::number(surah); }
    QCoro::Task<std::optional<QString>> getLocalSurahPath(QString id, int surah) override {
        const auto it = paths.constFind(key(id, surah));
        if (it == paths.constEnd()) co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<std::optional<LocalSurahAudio>> describeLocalSurah(QString id, int surah) override {
        const auto it = described.constFind(key(id, surah));
        if (it == described.constEnd()) co_return std::nullopt;
        co_return *it;
    }
    // No timing file is ever on disk here, so ayah timings can come only from the repository.
    QCoro::Task<std::optional<QString>> getLocalTimingPath(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString, int) override { co_return std::nullopt; }
    QCoro::Task<void> saveWordTiming(QString, int, QString) override { co_return; }
};

class MemoryTimings : public QuranAudioMetadataRepository {
public:
    // The timed recitation's surahs by number; other recitations' by
    // MemoryCacheStore::key.
    QHash<int, SurahAyahTimings> surahs;
    // Looked up before `surahs`, so an entry here wins even for the timed recitation.
    QHash<QString, SurahAyahTimings> others;
    bool failAyahLookups = false;
    // A source that never answers; `asks` counts every question.
    bool silent = false;
    int asks = 0;
    // One surah whose answer comes this late.
    int lateSurah = 0;
    // Has an effect only once lateSurah names a real surah; its default of 0 matches none.
    std::chrono::milliseconds lateBy{0};

    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString reciterId, int surah) override {
        ++asks;
        if (silent) co_await QCoro::sleepFor(std::chrono::hours(1));
        if (surah == lateSurah) co_await QCoro::sleepFor(lateBy);
        // The maps are read after the waits, so a late answer gives what they hold at that moment,
        // and no iterator is kept across a suspension.
        const auto other = others.constFind(MemoryCacheStore::key(reciterId, surah));
        if (other != others.constEnd()) co_return *other;
        const auto it = surahs.constFind(surah);
        // `surahs` is keyed by number alone. Without the check of the stored reciter id, another
        // voice asking for surah 2 would be given the timed recitation's ayahs.
        if (it == surahs.constEnd() || it->reciterId != reciterId) co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString reciterId, int surah, int ayah) override {
        // Thrown inside the coroutine, so it reaches whoever awaits the task. It comes before any
        // counting and leaves `asks` as it was.
        if (failAyahLookups) throw HttpError(HttpError::Kind::connection, QStringLiteral("Host unreachable"));
        if (silent) {
            // Counted here because getSurahTimings, which does its own counting, is not reached
            // until the hour is over. A test sees one ask while it waits.
            ++asks;
            co_await QCoro::sleepFor(std::chrono::hours(1));
        }
        const auto timings = co_await getSurahTimings(reciterId, surah);
        if (!timings) co_return std::nullopt;
        co_return timings->timingForAyah(ayah);
    }
};

// Takes milliseconds and stores microseconds: at(2, 5200, 9000) starts at 5,200,000. The product
// is an int, so times must stay below about 2,147,000 ms.
inline AyahTiming at(int ayah, int startMs, int endMs) {
    return AyahTiming{ayah, microseconds(startMs * 1000), microseconds(endMs * 1000)};
}

struct Rig {
    std::shared_ptr<MemoryCacheStore> store = std::make_shared<MemoryCacheStore>();
    std::shared_ptr<MemoryTimings> timings = std::make_shared<MemoryTimings>();
    std::shared_ptr<QuranAudioSourceProvider> provider;
    // Borrowed: the service owns the player, so this pointer is good only as long as `service` is.
    FakeAudioPlayer* player = nullptr;
    std::unique_ptr<QuranAudioService> service;

    // `custom` replaces the plain fake player.
    explicit Rig(bool withServer = true, std::unique_ptr<FakeAudioPlayer> custom = {}) {
        QList<Recitation> list = QuranAudioSourceProvider::builtInQaloonRecitations();
        list += extraRecitations();
        // Gives each recitation its own folder on the fake host, so a test can tell from an
        // address which voice was asked for.
        for (Recitation& r : list) r.server = QStringLiteral("https://audio.test/") + r.id + QLatin1Char('/');
        if (withServer)
            provider = std::make_shared<QuranAudioSourceProvider>(store, list, answeringProbe());
        else
            provider = QuranAudioSourceProvider::qaloonDefaults(store);
        auto fake = custom ? std::move(custom) : std::make_unique<FakeAudioPlayer>();
        fake->nextLength = 60s;
        // Taken before the move below, which leaves `fake` empty.
        player = fake.get();
        service = std::make_unique<QuranAudioService>(timings, provider, std::move(fake), kTimed);
        // The gaps differ on purpose of the follower's rules: 1200 ms of silence after ayah 1, 100
        // ms after ayah 2, and a last ayah that ends far before the 60 s set as the player's next
        // length. The service shares `timings`, so adding them after its construction is enough.
        timings->surahs.insert(2, SurahAyahTimings{kTimed, 2, {at(1, 0, 4000), at(2, 5200, 9000), at(3, 9100, 15000)}});
    }
    const QuranAudioPlaybackState& state() const { return service->currentState(); }
    // The player reached the end of what it holds.
    void complete() { player->publish(false, AudioProcessingState::completed); }
};

// Gives a null string when the call throws nothing. Exceptions of other types pass through to the
// test.
inline QString messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const QuranAudioException& e) {
        return e.message();
    }
    return {};
}

}  // namespace quran_audio_rig
