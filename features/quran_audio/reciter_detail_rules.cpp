/*
 * Turns a surah's download state, the playback state and a recitation into what the reciter page
 * shows: labels, filters, queues, picks and the control each row offers. The functions keep no
 * state of their own and change nothing they are given, so the same input gives the same answer in
 * a given language. Where several conditions can hold at once, the order of the tests decides
 * which one wins, above all in surahDownloadStatusText and surahStateControl. Texts are translated
 * on each call and numbers pass through formatNumerals.
 */
#include "features/quran_audio/reciter_detail_rules.h"

#include "core/l10n/numerals.h"

#include <cmath>

#include <QCoreApplication>

namespace {

// Also true once the audio is complete but its timings are still on the way, so such a surah is
// still shown as running and offers a stop.
bool downloadingNow(const SurahDownloadState& s) {
    // Verifying is the end of the same transfer.
    return s.transferring() || s.timingStatus == TimingDownloadStatus::downloading;
}

// Clamps first, so an out-of-range share cannot show as more than 100 or less than 0, then rounds
// to a whole number: 0.456 gives 46, and 0.996 already gives 100 before the end.
QString percent(double progress) {
    return formatNumerals(QString::number(qRound(std::clamp(progress, 0.0, 1.0) * 100)));
}

}  // namespace

QString surahFilterLabel(SurahFilter filter) {
    switch (filter) {
    case SurahFilter::all:
        return QCoreApplication::translate("ReciterDetailRules", "الكل");
    case SurahFilter::downloaded:
        return QCoreApplication::translate("ReciterDetailRules", "محملة");
    case SurahFilter::downloading:
        return QCoreApplication::translate("ReciterDetailRules", "قيد التنزيل");
    case SurahFilter::missing:
        return QCoreApplication::translate("ReciterDetailRules", "غير محملة");
    case SurahFilter::repair:
        return QCoreApplication::translate("ReciterDetailRules", "إصلاح");
    }
    // Reached only by a value outside the enum, which gets an empty label.
    return {};
}

QString surahFilterEmptyText(SurahFilter filter) {
    switch (filter) {
    case SurahFilter::all:
        return QCoreApplication::translate("ReciterDetailRules", "لا توجد سور لهذا القارئ.");
    case SurahFilter::downloaded:
        return QCoreApplication::translate("ReciterDetailRules", "لم تُحمَّل أي سورة بعد.");
    case SurahFilter::downloading:
        return QCoreApplication::translate("ReciterDetailRules", "لا يوجد تحميل جارٍ.");
    case SurahFilter::missing:
        return QCoreApplication::translate("ReciterDetailRules", "كل السور محملة.");
    case SurahFilter::repair:
        return QCoreApplication::translate("ReciterDetailRules", "لا توجد ملفات تحتاج إصلاحاً.");
    }
    return {};
}

// The filters may overlap: a valid copy that is being fetched again matches both downloaded and
// downloading. Missing is exactly what none of the other three narrow filters take, so every surah
// matches at least one of the four.
bool surahFilterMatches(SurahFilter filter, const SurahDownloadState& s) {
    const bool paused = s.status == SurahDownloadStatus::paused;
    switch (filter) {
    case SurahFilter::all:
        return true;
    case SurahFilter::downloaded:
        return s.health == SurahCacheHealth::valid;
    case SurahFilter::downloading:
        // A paused download stays with the running ones, so pausing does not move it over to the
        // missing list.
        return s.isPending() || paused;
    case SurahFilter::missing:
        return s.health != SurahCacheHealth::valid && !s.isPending() && !paused && !s.hasBrokenLocalAudio();
    case SurahFilter::repair:
        return s.hasBrokenLocalAudio();
    }
    return false;
}

QList<SurahFilter> surahFilterSegments(SurahFilter current, int needsRepair) {
    QList<SurahFilter> segments{SurahFilter::all, SurahFilter::downloaded, SurahFilter::downloading,
                                SurahFilter::missing};
    // Repair is offered while something needs it, and also while it is the current choice. When
    // the last repair brings the count from 1 to 0, the selected segment therefore stays until the
    // user leaves it.
    if (needsRepair > 0 || current == SurahFilter::repair) segments.append(SurahFilter::repair);
    return segments;
}

QList<SurahModel> visibleSurahs(const QList<SurahModel>& surahs, const Recitation& recitation, SurahFilter filter,
                                const std::function<SurahDownloadState(int)>& stateOf) {
    QList<SurahModel> out;
    for (const SurahModel& surah : surahs) {
        if (!recitation.hasSurah(surah.num)) continue;
        // With the all filter the state is not looked up, so stateOf is called only when its
        // answer matters. The order of the input list is kept.
        if (filter == SurahFilter::all || surahFilterMatches(filter, stateOf(surah.num))) out.append(surah);
    }
    return out;
}

// Queues every surah the recitation has, in list order, whatever its download state or the page's
// filter. Without a recitation the queue is empty.
QList<QuranQueueItem> queueForReciter(const QList<SurahModel>& surahs, const std::optional<Recitation>& recitation) {
    QList<QuranQueueItem> items;
    if (!recitation) return items;
    for (const SurahModel& surah : surahs)
        if (recitation->hasSurah(surah.num)) items.append({recitation->id, surah.num});
    return items;
}

int reciterSurahTotal(const Recitation& recitation, int surahCount) {
    // An empty list of available surahs counts as no restriction: with 114 surahs it gives 114,
    // while a list of 30 gives 30.
    return recitation.availableSurahs.isEmpty() ? surahCount : int(recitation.availableSurahs.size());
}

// Tells whether a download could still bring something. Pending surahs are already on their way,
// and a downloaded one qualifies only if its copy is outdated or its timings are missing. Paused
// and failed ones can be picked again.
bool isPickable(const SurahDownloadState& s) {
    if (s.isPending()) return false;
    return !(s.status == SurahDownloadStatus::downloaded && !s.outdatedCopy &&
             s.timingStatus != TimingDownloadStatus::missing);
}

// Ticks every eligible surah in the list, or unticks them if all are ticked already. Picks outside
// the list are left alone: with 2 and 3 eligible and 2 and 9 picked, the first call gives 2, 9, 3
// and the next gives 9.
QList<int> toggleSelectAll(const QList<int>& picked, const QList<SurahDownloadState>& listed) {
    QList<int> eligible;
    for (const SurahDownloadState& s : listed)
        if (isPickable(s)) eligible.append(s.surah);
    // This is also true when nothing is eligible; the removal below then finds nothing and the
    // picks come back unchanged.
    const bool allPicked = std::all_of(eligible.cbegin(), eligible.cend(), [&](int n) { return picked.contains(n); });
    QList<int> out = picked;
    if (allPicked) {
        out.removeIf([&](int n) { return eligible.contains(n); });
    } else {
        for (int n : eligible)
            if (!out.contains(n)) out.append(n);
    }
    return out;
}

QString pickBarLabel(int count) {
    if (count <= 0) return QCoreApplication::translate("ReciterDetailRules", "اختر السور");
    const QString number = formatNumerals(QString::number(count));
    return count == 1 ? QCoreApplication::translate("ReciterDetailRules", "تحميل %1 سورة").arg(number)
                      : QCoreApplication::translate("ReciterDetailRules", "تحميل %1 سور").arg(number);
}

SurahPlayback NowPlaying::forRow(const QString& id, int number) const {
    // Both must match, since the same surah by another reciter is a different recording.
    if (id != reciterId || number != surah) return SurahPlayback::none;
    // The row is the one being heard, so anything not running counts as paused.
    return running ? SurahPlayback::playing : SurahPlayback::paused;
}

// Gives nothing for a null state, for one without a surah, and for playback that is idle, finished
// or failed, so no row is marked then.
std::optional<NowPlaying> NowPlaying::of(const QuranAudioPlaybackState* state) {
    if (!state || !state->surahNumber) return std::nullopt;
    const QuranPlaybackStatus status = state->status;
    if (status == QuranPlaybackStatus::idle || status == QuranPlaybackStatus::completed ||
        status == QuranPlaybackStatus::error)
        return std::nullopt;
    // Loading and buffering count as running, so the row's mark does not flip to paused while the
    // sound waits for data.
    const bool running = status == QuranPlaybackStatus::playing || status == QuranPlaybackStatus::loading ||
                         status == QuranPlaybackStatus::buffering;
    return NowPlaying{state->reciterId, *state->surahNumber, running};
}

QString surahDownloadStatusText(const SurahDownloadState& s) {
    // Damage is reported ahead of everything else, because the status alone could still read as
    // downloaded.
    if (s.hasBrokenLocalAudio()) {
        if (s.health == SurahCacheHealth::partial)
            return QCoreApplication::translate("ReciterDetailRules", "تنزيل غير مكتمل · أعد التحميل");
        return QCoreApplication::translate("ReciterDetailRules", "ملف تالف · إصلاح التنزيل");
    }
    // An outdated copy keeps the update notice at the front in all three cases. The last one
    // serves any status that is neither transferring nor queued.
    if (s.outdatedCopy) {
        if (s.transferring())
            return QCoreApplication::translate("ReciterDetailRules", "تحديث متاح · جاري التحميل %1٪")
                .arg(percent(s.progress));
        if (s.status == SurahDownloadStatus::queued)
            return QCoreApplication::translate("ReciterDetailRules", "تحديث متاح · في قائمة التحميل");
        return QCoreApplication::translate("ReciterDetailRules", "تحديث متاح · تسجيل أحدث لهذه السورة");
    }
    switch (s.status) {
    case SurahDownloadStatus::notDownloaded:
        return QCoreApplication::translate("ReciterDetailRules", "غير محملة · يمكن التشغيل بالبث");
    case SurahDownloadStatus::queued:
        return QCoreApplication::translate("ReciterDetailRules", "في قائمة التحميل");
    case SurahDownloadStatus::downloading:
    case SurahDownloadStatus::verifying:
        return QCoreApplication::translate("ReciterDetailRules", "جاري التحميل %1٪").arg(percent(s.progress));
    case SurahDownloadStatus::paused:
        // Without a known total there is no share to name, so the text leaves the percentage out.
        if (!s.totalBytes) return QCoreApplication::translate("ReciterDetailRules", "متوقف · اضغط للمتابعة");
        return QCoreApplication::translate("ReciterDetailRules", "متوقف عند %1٪ · اضغط للمتابعة")
            .arg(percent(s.progress));
    case SurahDownloadStatus::failed:
        // The failure's own message is preferred; a missing or empty one falls back to the general
        // text.
        return s.message && !s.message->isEmpty() ? *s.message
                                                  : QCoreApplication::translate("ReciterDetailRules", "فشل التحميل");
    case SurahDownloadStatus::downloaded:
        // Playing verse by verse is tested first, then recordings that need no timings. What
        // remains is audio whose timings are not ready.
        if (s.canPlayAyah()) return QCoreApplication::translate("ReciterDetailRules", "محملة · التوقيتات جاهزة");
        if (s.timingStatus == TimingDownloadStatus::notNeeded)
            return QCoreApplication::translate("ReciterDetailRules", "محملة · تشغيل السورة فقط");
        return QCoreApplication::translate("ReciterDetailRules", "محملة · التوقيتات غير جاهزة");
    }
    return {};
}

bool isRowPlayable(const SurahDownloadState& state, SurahPlayback playback) {
    // The surah being heard stays tappable even without a usable local copy, for instance while it
    // streams; otherwise its row could not be used to pause it.
    if (playback != SurahPlayback::none) return true;
    return state.canPlaySurah() && !state.hasBrokenLocalAudio();
}

// Picks the one action a row offers; the first match wins. Running, queued and paused downloads
// come before damage, so a repair already under way offers a stop or a resume instead of a second
// repair.
SurahControl surahStateControl(const SurahDownloadState& s) {
    using A = SurahControl::Action;
    using T = SurahControl::Tone;
    // The only result without a glyph; the row's button takes that as the sign to draw its
    // progress ring. It also has a spoken text that differs from its tip.
    if (downloadingNow(s))
        return {A::cancel, QCoreApplication::translate("ReciterDetailRules", "جاري التحميل · اضغط للإيقاف"),
                QCoreApplication::translate("ReciterDetailRules", "إيقاف تنزيل السورة"), T::gold, std::nullopt};
    if (s.status == SurahDownloadStatus::queued)
        return {A::cancel,
                QCoreApplication::translate("ReciterDetailRules", "في قائمة التحميل · اضغط للإزالة"),
                {},
                T::muted,
                faRegular(0xF017)};
    if (s.status == SurahDownloadStatus::paused)
        return {A::download,
                QCoreApplication::translate("ReciterDetailRules", "متابعة التنزيل"),
                {},
                T::gold,
                faSolid(0xF04B)};
    if (s.hasBrokenLocalAudio())
        return {A::repair,
                QCoreApplication::translate("ReciterDetailRules", "إصلاح التنزيل"),
                {},
                T::danger,
                faSolid(0xF2F9)};
    // Looks like the repair control but starts an ordinary download, since no broken local audio
    // was found above.
    if (s.status == SurahDownloadStatus::failed)
        return {A::download,
                QCoreApplication::translate("ReciterDetailRules", "إعادة المحاولة"),
                {},
                T::danger,
                faSolid(0xF2F9)};
    // Has to come before the final return, or an outdated copy would offer deletion instead of the
    // update.
    if (s.status == SurahDownloadStatus::downloaded && s.outdatedCopy)
        return {A::download,
                QCoreApplication::translate("ReciterDetailRules", "تحديث متاح · اضغط للتحديث"),
                {},
                T::gold,
                faSolid(0xF021)};
    // Takes every status not handled above other than downloaded, so the removal below is offered
    // only for a finished copy that is neither broken nor outdated.
    if (s.status != SurahDownloadStatus::downloaded)
        return {A::download, QCoreApplication::translate("ReciterDetailRules", "تحميل"), {}, T::gold, faSolid(0xF0ED)};
    return {A::remove,
            QCoreApplication::translate("ReciterDetailRules", "محملة · اضغط للحذف"),
            {},
            T::success,
            faSolid(0xF058)};
}

QueueLine downloadQueueLine(int queued, bool paused, const std::optional<QString>& holdMessage) {
    // A hold message replaces the count altogether, and the true beside it lets the caller tell it
    // from an ordinary queue line.
    if (holdMessage && !holdMessage->isEmpty()) return {*holdMessage, true};
    const QString number = formatNumerals(QString::number(queued));
    return {paused ? QCoreApplication::translate("ReciterDetailRules", "التنزيل متوقف · %1 في القائمة").arg(number)
                   : QCoreApplication::translate("ReciterDetailRules", "يجري التنزيل · %1 في القائمة").arg(number),
            false};
}

QString reciterSubtitle(const Recitation& recitation) {
    return recitation.riwayah + QStringLiteral(" · ") +
           (recitation.hasAyahTimings() ? QCoreApplication::translate("ReciterDetailRules", "يدعم آية بآية")
                                        : QCoreApplication::translate("ReciterDetailRules", "تشغيل السورة فقط"));
}

QString reciterDisplayName(const Recitation& recitation) {
    // Trimming serves only the test, so a name made of blanks is passed over while a real one is
    // returned as it stands.
    if (recitation.arabicName && !recitation.arabicName->trimmed().isEmpty()) return *recitation.arabicName;
    // Our folder ids mean nothing to a listener: an unnamed recording is
    // called by its riwaya.
    return recitation.riwayah.trimmed().isEmpty() ? QCoreApplication::translate("ReciterDetailRules", "تلاوة")
                                                  : recitation.riwayah;
}
