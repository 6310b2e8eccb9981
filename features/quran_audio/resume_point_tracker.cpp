// Keeping the point the listener left off at in step with playback, and
// what it offers once playback is over.
#include "features/quran_audio/resume_point_tracker.h"

#include "features/quran_audio/quran_audio_service.h"

using std::chrono::milliseconds;
using namespace std::chrono_literals;

namespace {

// An untimed surah's point moves on in steps this long...
constexpr milliseconds kUntimedResumeStep{5000};
// ...and is worth resuming from this far in.
constexpr milliseconds kShortestUntimedResume{3000};

}  // namespace

ResumePointTracker::ResumePointTracker(QuranAudioService& service) : m_service(service) {}

void ResumePointTracker::restore(const QuranResumePoint& point) {
    if (m_service.m_resumePoint.value() || m_service.m_transport.m_loadedSurah) return;
    m_service.m_resumePoint.set(point);
}

// Takes the position from the player itself, where follow() is handed one. With nothing loaded, a
// broken source, or an idle or completed status, the point noted earlier stays as it is.
void ResumePointTracker::note() {
    const AudioTransport& transport = m_service.m_transport;
    if (!transport.m_loadedSurah || transport.m_sourceBroken) return;
    const QuranPlaybackStatus status = m_service.m_state.value().status;
    if (status == QuranPlaybackStatus::idle || status == QuranPlaybackStatus::completed) return;
    QuranResumePoint point{m_service.m_reciterId, *transport.m_loadedSurah, std::nullopt,
                           transport.m_player->position().value()};
    // The ayah is added only when the loaded surah is timed and an ayah is being heard; otherwise
    // the point holds the position alone.
    if (m_service.m_follower.timedSurahLoaded())
        if (const auto timing = m_service.heardTiming()) point.ayah = timing->ayah;
    m_service.m_resumePoint.set(point);
}

void ResumePointTracker::follow(milliseconds position, const std::optional<AyahTiming>& timing) {
    const std::optional<int> surah = m_service.m_transport.m_loadedSurah;
    if (!surah) return;
    const QString& reciterId = m_service.m_reciterId;
    const auto& current = m_service.m_resumePoint.value();
    if (current && current->surah == *surah && current->reciterId == reciterId) {
        // The distance counts in both directions, so a seek back also moves the point: one noted
        // at 12000 ms stays until the position reaches 17000 or drops to 7000.
        if (!timing && std::chrono::abs(position - current->position) < kUntimedResumeStep) return;
        // Within one ayah the point keeps the position first noted there, so the frequent position
        // updates do not set it again.
        if (timing && current->ayah == timing->ayah) return;
    }
    m_service.m_resumePoint.set(
        QuranResumePoint{reciterId, *surah, timing ? std::optional<int>(timing->ayah) : std::nullopt, position});
}

// The ayah is preferred to the stored position, which serves when the point has no ayah, the surah
// is not timed, or the ayah's entry is missing or empty.
milliseconds ResumePointTracker::placeOf(const QuranResumePoint& point) {
    TimingFollower& follower = m_service.m_follower;
    if (point.ayah && follower.timedSurahLoaded()) {
        for (const AyahTiming& t : follower.m_timings->ayahs) {
            if (t.ayah == *point.ayah && !t.isEmpty())
                return std::chrono::duration_cast<milliseconds>(follower.entryOf(t));
        }
    }
    const auto duration = m_service.m_transport.m_player->duration().value();
    // A position at or past the end starts over: 90000 ms in a file of 80000 gives 0. While the
    // duration is unknown the position is taken as it stands.
    if (!duration || point.position < *duration) return point.position;
    return 0ms;
}

std::optional<QuranResumeOffer> ResumePointTracker::offer() const {
    const auto& point = m_service.m_resumePoint.value();
    const QString& reciterId = m_service.m_reciterId;
    if (!point || point->reciterId != reciterId || m_service.m_state.value().status != QuranPlaybackStatus::idle)
        return std::nullopt;
    const auto recitation = m_service.m_provider->recitationOrNull(reciterId);
    if (!recitation || !recitation->hasSurah(point->surah)) return std::nullopt;
    // An ayah counts only if the voice has ayah timings. Without one the position decides: 2999 ms
    // gives no offer, 3000 does, while a timed ayah is offered at any position.
    const std::optional<int> ayah = recitation->hasAyahTimings() ? point->ayah : std::nullopt;
    if (!ayah && point->position < kShortestUntimedResume) return std::nullopt;
    return QuranResumeOffer{ayah, point->position, point->surah};
}

// Unlike offer(), this does not look at the playback status, so it can answer while something
// plays. The point comes back unchanged, even if its ayah was not what qualified it.
std::optional<QuranResumePoint> ResumePointTracker::pointFor(int surah) const {
    const auto point = m_service.m_resumePoint.value();
    const QString& reciterId = m_service.m_reciterId;
    if (!point || point->surah != surah || point->reciterId != reciterId) return std::nullopt;
    const auto recitation = m_service.m_provider->recitationOrNull(reciterId);
    if (!recitation || !recitation->hasSurah(surah)) return std::nullopt;
    const bool timed = recitation->hasAyahTimings() && point->ayah;
    if (!timed && point->position < kShortestUntimedResume) return std::nullopt;
    return point;
}
