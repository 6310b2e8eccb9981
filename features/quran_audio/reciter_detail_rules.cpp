#include "features/quran_audio/reciter_detail_rules.h"

#include "core/l10n/numerals.h"

#include <cmath>

namespace {

bool downloadingNow(const SurahDownloadState& s) {
    // Verifying is the end of the same transfer.
    return s.transferring() || s.timingStatus == TimingDownloadStatus::downloading;
}

QString percent(double progress) {
    return formatNumerals(QString::number(qRound(std::clamp(progress, 0.0, 1.0) * 100)));
}

}  // namespace

QString surahFilterLabel(SurahFilter filter) {
    switch (filter) {
    case SurahFilter::all:
        return QStringLiteral("الكل");
    case SurahFilter::downloaded:
        return QStringLiteral("محملة");
    case SurahFilter::downloading:
        return QStringLiteral("قيد التنزيل");
    case SurahFilter::missing:
        return QStringLiteral("غير محملة");
    case SurahFilter::repair:
        return QStringLiteral("إصلاح");
    }
    return {};
}

QString surahFilterEmptyText(SurahFilter filter) {
    switch (filter) {
    case SurahFilter::all:
        return QStringLiteral("لا توجد سور لهذا القارئ.");
    case SurahFilter::downloaded:
        return QStringLiteral("لم تُحمَّل أي سورة بعد.");
    case SurahFilter::downloading:
        return QStringLiteral("لا يوجد تحميل جارٍ.");
    case SurahFilter::missing:
        return QStringLiteral("كل السور محملة.");
    case SurahFilter::repair:
        return QStringLiteral("لا توجد ملفات تحتاج إصلاحاً.");
    }
    return {};
}

bool surahFilterMatches(SurahFilter filter, const SurahDownloadState& s) {
    const bool paused = s.status == SurahDownloadStatus::paused;
    switch (filter) {
    case SurahFilter::all:
        return true;
    case SurahFilter::downloaded:
        return s.health == SurahCacheHealth::valid;
    case SurahFilter::downloading:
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
    if (needsRepair > 0 || current == SurahFilter::repair) segments.append(SurahFilter::repair);
    return segments;
}

QList<SurahModel> visibleSurahs(const QList<SurahModel>& surahs, const Recitation& recitation, SurahFilter filter,
                                const std::function<SurahDownloadState(int)>& stateOf) {
    QList<SurahModel> out;
    for (const SurahModel& surah : surahs) {
        if (!recitation.hasSurah(surah.num)) continue;
        if (filter == SurahFilter::all || surahFilterMatches(filter, stateOf(surah.num))) out.append(surah);
    }
    return out;
}

QList<QuranQueueItem> queueForReciter(const QList<SurahModel>& surahs, const std::optional<Recitation>& recitation) {
    QList<QuranQueueItem> items;
    if (!recitation) return items;
    for (const SurahModel& surah : surahs)
        if (recitation->hasSurah(surah.num)) items.append({recitation->id, surah.num});
    return items;
}

int reciterSurahTotal(const Recitation& recitation, int surahCount) {
    return recitation.availableSurahs.isEmpty() ? surahCount : int(recitation.availableSurahs.size());
}

bool isPickable(const SurahDownloadState& s) {
    if (s.isPending()) return false;
    return !(s.status == SurahDownloadStatus::downloaded && !s.outdatedCopy &&
             s.timingStatus != TimingDownloadStatus::missing);
}

QList<int> toggleSelectAll(const QList<int>& picked, const QList<SurahDownloadState>& listed) {
    QList<int> eligible;
    for (const SurahDownloadState& s : listed)
        if (isPickable(s)) eligible.append(s.surah);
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
    if (count <= 0) return QStringLiteral("اختر السور");
    return QStringLiteral("تحميل ") + formatNumerals(QString::number(count)) +
           (count == 1 ? QStringLiteral(" سورة") : QStringLiteral(" سور"));
}

SurahPlayback NowPlaying::forRow(const QString& id, int number) const {
    if (id != reciterId || number != surah) return SurahPlayback::none;
    return running ? SurahPlayback::playing : SurahPlayback::paused;
}

std::optional<NowPlaying> NowPlaying::of(const QuranAudioPlaybackState* state) {
    if (!state || !state->surahNumber) return std::nullopt;
    const QuranPlaybackStatus status = state->status;
    if (status == QuranPlaybackStatus::idle || status == QuranPlaybackStatus::completed ||
        status == QuranPlaybackStatus::error)
        return std::nullopt;
    const bool running = status == QuranPlaybackStatus::playing || status == QuranPlaybackStatus::loading ||
                         status == QuranPlaybackStatus::buffering;
    return NowPlaying{state->reciterId, *state->surahNumber, running};
}

QString surahDownloadStatusText(const SurahDownloadState& s) {
    const QString dot = QStringLiteral(" · ");
    if (s.hasBrokenLocalAudio()) {
        if (s.health == SurahCacheHealth::partial)
            return QStringLiteral("تنزيل غير مكتمل") + dot + QStringLiteral("أعد التحميل");
        return QStringLiteral("ملف تالف") + dot + QStringLiteral("إصلاح التنزيل");
    }
    if (s.outdatedCopy) {
        if (s.transferring())
            return QStringLiteral("تحديث متاح") + dot + QStringLiteral("جاري التحميل ") + percent(s.progress) +
                   QStringLiteral("٪");
        if (s.status == SurahDownloadStatus::queued)
            return QStringLiteral("تحديث متاح") + dot + QStringLiteral("في قائمة التحميل");
        return QStringLiteral("تحديث متاح") + dot + QStringLiteral("تسجيل أحدث لهذه السورة");
    }
    switch (s.status) {
    case SurahDownloadStatus::notDownloaded:
        return QStringLiteral("غير محملة") + dot + QStringLiteral("يمكن التشغيل بالبث");
    case SurahDownloadStatus::queued:
        return QStringLiteral("في قائمة التحميل");
    case SurahDownloadStatus::downloading:
    case SurahDownloadStatus::verifying:
        return QStringLiteral("جاري التحميل ") + percent(s.progress) + QStringLiteral("٪");
    case SurahDownloadStatus::paused:
        if (!s.totalBytes) return QStringLiteral("متوقف") + dot + QStringLiteral("اضغط للمتابعة");
        return QStringLiteral("متوقف عند ") + percent(s.progress) + QStringLiteral("٪") + dot +
               QStringLiteral("اضغط للمتابعة");
    case SurahDownloadStatus::failed:
        return s.message && !s.message->isEmpty() ? *s.message : QStringLiteral("فشل التحميل");
    case SurahDownloadStatus::downloaded:
        if (s.canPlayAyah()) return QStringLiteral("محملة") + dot + QStringLiteral("التوقيتات جاهزة");
        if (s.timingStatus == TimingDownloadStatus::notNeeded)
            return QStringLiteral("محملة") + dot + QStringLiteral("تشغيل السورة فقط");
        return QStringLiteral("محملة") + dot + QStringLiteral("التوقيتات غير جاهزة");
    }
    return {};
}

bool isRowPlayable(const SurahDownloadState& state, SurahPlayback playback) {
    if (playback != SurahPlayback::none) return true;
    return state.canPlaySurah() && !state.hasBrokenLocalAudio();
}

SurahControl surahStateControl(const SurahDownloadState& s) {
    using A = SurahControl::Action;
    using T = SurahControl::Tone;
    if (downloadingNow(s))
        return {A::cancel, QStringLiteral("جاري التحميل · اضغط للإيقاف"), QStringLiteral("إيقاف تنزيل السورة"), T::gold,
                std::nullopt};
    if (s.status == SurahDownloadStatus::queued)
        return {A::cancel, QStringLiteral("في قائمة التحميل · اضغط للإزالة"), {}, T::muted, faRegular(0xF017)};
    if (s.status == SurahDownloadStatus::paused)
        return {A::download, QStringLiteral("متابعة التنزيل"), {}, T::gold, faSolid(0xF04B)};
    if (s.hasBrokenLocalAudio()) return {A::repair, QStringLiteral("إصلاح التنزيل"), {}, T::danger, faSolid(0xF2F9)};
    if (s.status == SurahDownloadStatus::failed)
        return {A::download, QStringLiteral("إعادة المحاولة"), {}, T::danger, faSolid(0xF2F9)};
    if (s.status == SurahDownloadStatus::downloaded && s.outdatedCopy)
        return {A::download, QStringLiteral("تحديث متاح · اضغط للتحديث"), {}, T::gold, faSolid(0xF021)};
    if (s.status != SurahDownloadStatus::downloaded)
        return {A::download, QStringLiteral("تحميل"), {}, T::gold, faSolid(0xF0ED)};
    return {A::remove, QStringLiteral("محملة · اضغط للحذف"), {}, T::success, faSolid(0xF058)};
}

QueueLine downloadQueueLine(int queued, bool paused, const std::optional<QString>& holdMessage) {
    if (holdMessage && !holdMessage->isEmpty()) return {*holdMessage, true};
    const QString lead = paused ? QStringLiteral("التنزيل متوقف · ") : QStringLiteral("يجري التنزيل · ");
    return {lead + formatNumerals(QString::number(queued)) + QStringLiteral(" في القائمة"), false};
}

QString reciterSubtitle(const Recitation& recitation) {
    return recitation.riwayah +
           (recitation.hasAyahTimings() ? QStringLiteral(" · يدعم آية بآية") : QStringLiteral(" · تشغيل السورة فقط"));
}

QString reciterDisplayName(const Recitation& recitation) {
    return recitation.arabicName && !recitation.arabicName->isEmpty() ? *recitation.arabicName : recitation.id;
}
