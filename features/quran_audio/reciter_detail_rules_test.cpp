/*
 * Checks the plain rules behind the reciter page: status text, row control, filters, counts,
 * picking, the playing mark and the queue line. Most tests build small SurahDownloadState values
 * with `state` and `with`, put them in a table beside the expected answer and walk the table in a
 * loop. Neighbouring rows often differ in one field, which shows which rule wins when several
 * could apply. No widget or controller is created; where a rule has to look up a surah's state,
 * the test hands it a lambda.
 */
#include "features/quran_audio/reciter_detail_rules.h"

#include "features/quran_audio/reciter_download_watcher.h"

#include <gtest/gtest.h>

namespace {

using S = SurahDownloadStatus;
using T = TimingDownloadStatus;
using H = SurahCacheHealth;

// The defaults describe ready timings and no local audio, so a case that leaves out the health has
// no copy on the device. The surah is fixed at 1; a test that needs different numbers overwrites
// it or tells states apart by a map key.
SurahDownloadState state(S status, T timing = T::ready, H health = H::missing, bool outdated = false) {
    SurahDownloadState s;
    s.surah = 1;
    s.status = status;
    s.timingStatus = timing;
    s.health = health;
    s.outdatedCopy = outdated;
    return s;
}

// Takes the state by value and returns the changed copy. Progress is a fraction, so 0.25 stands
// for 25 percent. A total or message that is left out is written as empty, which clears whatever
// the state held before.
SurahDownloadState with(SurahDownloadState s, double progress, std::optional<qint64> total = {},
                        std::optional<QString> message = {}) {
    s.progress = progress;
    s.totalBytes = total;
    s.message = message;
    return s;
}

// Keeps the order of `numbers`, which the list tests rely on. They compare surah numbers alone, so
// the generated name and the fixed 7 are just filler.
QList<SurahModel> surahs(std::initializer_list<int> numbers) {
    QList<SurahModel> out;
    for (int n : numbers) out.append(SurahModel{n, QStringLiteral("س") + QString::number(n), {}, 7, {}});
    return out;
}

// Every rule of the status line, first match wins.
TEST(ReciterDetailRulesTest, TheStatusLineTakesTheFirstRuleThatApplies) {
    // Order is what these rows pin down. Progress 0.456 must read 46, so percentages round rather
    // than truncate. A paused surah with progress 0.3 and a total names the point where it
    // stopped, and a failed one shows its own message in place of the general failure text.
    const struct {
        SurahDownloadState s;
        const char* text;
    } cases[] = {
        // Broken audio outranks everything, even an outdated copy being fetched.
        {state(S::downloading, T::ready, H::partial, true), "تنزيل غير مكتمل · أعد التحميل"},
        {state(S::failed, T::missing, H::corrupt), "ملف تالف · إصلاح التنزيل"},
        {with(state(S::downloading, T::ready, H::valid, true), 0.25), "تحديث متاح · جاري التحميل 25٪"},
        {state(S::queued, T::ready, H::valid, true), "تحديث متاح · في قائمة التحميل"},
        {state(S::downloaded, T::ready, H::valid, true), "تحديث متاح · تسجيل أحدث لهذه السورة"},
        {state(S::notDownloaded, T::missing), "غير محملة · يمكن التشغيل بالبث"},
        {state(S::queued, T::missing), "في قائمة التحميل"},
        {with(state(S::downloading, T::missing, H::downloading), 0.456), "جاري التحميل 46٪"},
        // A paused partial file is not broken.
        {state(S::paused, T::missing, H::partial), "متوقف · اضغط للمتابعة"},
        {with(state(S::paused, T::missing, H::partial), 0.3, 1000), "متوقف عند 30٪ · اضغط للمتابعة"},
        {state(S::failed, T::missing), "فشل التحميل"},
        {with(state(S::failed, T::missing), 0, {}, QStringLiteral("انقطع الاتصال")), "انقطع الاتصال"},
        {state(S::downloaded, T::ready, H::valid), "محملة · التوقيتات جاهزة"},
        {state(S::downloaded, T::notNeeded, H::valid), "محملة · تشغيل السورة فقط"},
        {state(S::downloaded, T::failed, H::valid), "محملة · التوقيتات غير جاهزة"},
        {state(S::downloaded, T::missing, H::valid), "محملة · التوقيتات غير جاهزة"},
    };
    // One expectation serves the whole table, so the expected text is streamed to tell which row
    // failed.
    for (const auto& c : cases) EXPECT_EQ(surahDownloadStatusText(c.s), QString::fromUtf8(c.text)) << c.text;
}

TEST(ReciterDetailRulesTest, TheRowControlTakesTheFirstRuleThatApplies) {
    using A = SurahControl::Action;
    using Tone = SurahControl::Tone;
    // Timings still being fetched count as work in flight: a downloaded surah in that state offers
    // cancel, not delete. An outdated copy offers a download before it offers removal.
    const struct {
        SurahDownloadState s;
        A action;
        Tone tone;
        char32_t glyph;  // 0: the progress ring
        const char* tip;
    } cases[] = {
        {state(S::downloading, T::missing, H::downloading), A::cancel, Tone::gold, 0, "جاري التحميل · اضغط للإيقاف"},
        {state(S::downloaded, T::downloading, H::valid), A::cancel, Tone::gold, 0, "جاري التحميل · اضغط للإيقاف"},
        {state(S::queued, T::missing), A::cancel, Tone::muted, 0xF017, "في قائمة التحميل · اضغط للإزالة"},
        {state(S::paused, T::missing, H::partial), A::download, Tone::gold, 0xF04B, "متابعة التنزيل"},
        // A corrupt file that failed is offered repair, not a retry.
        {state(S::failed, T::missing, H::corrupt), A::repair, Tone::danger, 0xF2F9, "إصلاح التنزيل"},
        {state(S::failed, T::missing), A::download, Tone::danger, 0xF2F9, "إعادة المحاولة"},
        {state(S::downloaded, T::ready, H::valid, true), A::download, Tone::gold, 0xF021, "تحديث متاح · اضغط للتحديث"},
        {state(S::notDownloaded, T::missing), A::download, Tone::gold, 0xF0ED, "تحميل"},
        // Timings that failed still leave a downloaded surah to delete.
        {state(S::downloaded, T::failed, H::valid), A::remove, Tone::success, 0xF058, "محملة · اضغط للحذف"},
    };
    for (const auto& c : cases) {
        const SurahControl control = surahStateControl(c.s);
        EXPECT_EQ(control.action, c.action) << c.tip;
        EXPECT_EQ(control.tone, c.tone) << c.tip;
        // An absent glyph is folded to 0 so that the progress ring and real glyphs share one
        // column of the table.
        EXPECT_EQ(control.glyph ? control.glyph->codePoint : 0, c.glyph) << c.tip;
        EXPECT_EQ(control.tip, QString::fromUtf8(c.tip));
    }
    // The table compares neither the announced label nor the glyph's face, so one example of both
    // is checked apart from it.
    EXPECT_EQ(surahStateControl(state(S::downloading, T::missing)).announced, QStringLiteral("إيقاف تنزيل السورة"));
    EXPECT_EQ(surahStateControl(state(S::queued, T::missing)).glyph->face, FaFace::regular);
}

TEST(ReciterDetailRulesTest, FiltersSortEachStateIntoItsPlace) {
    using F = SurahFilter;
    // A state may belong under several filters: downloaded audio whose timings are still coming
    // passes both downloaded and downloading. A paused partial copy counts as downloading, while a
    // failed partial or corrupt one goes to repair. A failed download with no audio at all counts
    // as missing.
    const struct {
        SurahDownloadState s;
        QList<F> passes;
    } cases[] = {
        {state(S::paused, T::missing, H::partial), {F::downloading}},
        {state(S::failed, T::missing, H::corrupt), {F::repair}},
        {state(S::failed, T::missing, H::partial), {F::repair}},
        {state(S::downloaded, T::ready, H::valid), {F::downloaded}},
        {state(S::downloaded, T::downloading, H::valid), {F::downloaded, F::downloading}},
        {state(S::queued, T::missing), {F::downloading}},
        {state(S::notDownloaded, T::missing), {F::missing}},
        {state(S::failed, T::missing), {F::missing}},
    };
    for (const auto& c : cases) {
        QList<F> passed;
        // The filters are tried in this order and the results compared as lists, so `passes` in
        // the table must be written in the same order.
        for (F f : {F::downloaded, F::downloading, F::missing, F::repair})
            if (surahFilterMatches(f, c.s)) passed.append(f);
        EXPECT_EQ(passed, c.passes) << surahDownloadStatusText(c.s).toStdString();
        // The filter `all` is kept out of `passes` because it must accept every row.
        EXPECT_TRUE(surahFilterMatches(F::all, c.s));
    }
    // With nothing to repair there are four segments; one broken surah adds repair at the end.
    EXPECT_EQ(surahFilterSegments(F::all, 0).size(), 4);
    EXPECT_EQ(surahFilterSegments(F::all, 1).last(), F::repair);
    // The repair segment stays while it is the filter, with nothing left to repair.
    EXPECT_EQ(surahFilterSegments(F::repair, 0).last(), F::repair);
}

TEST(ReciterDetailRulesTest, StatsCountAStateInEveryCountItPasses) {
    // Every state made by the helper still says surah 1, so here the map key is what separates
    // them.
    QMap<int, SurahDownloadState> states;
    states.insert(1, state(S::downloaded, T::ready, H::valid));
    // Outdated with ready timings: on the device and an update, not ayah by ayah.
    states.insert(2, state(S::downloaded, T::ready, H::valid, true));
    // Timings that are not needed leave the surah on the device but outside the ayah by ayah
    // count.
    states.insert(3, state(S::downloaded, T::notNeeded, H::valid));
    // Verifying belongs to the work in progress, though the audio is no longer being fetched.
    states.insert(4, state(S::verifying, T::missing, H::downloading));
    states.insert(5, state(S::downloaded, T::downloading, H::valid));
    states.insert(6, state(S::failed, T::missing, H::corrupt));
    // A partial copy of a paused download is no repair.
    states.insert(7, state(S::paused, T::missing, H::partial));
    states.insert(8, state(S::failed, T::missing, H::partial));
    // Surahs 1, 2, 3 and 5 are on the device, and just 1 plays ayah by ayah. Surahs 4 and 5 are in
    // progress, 6 and 8 need repair, and 2 has an update. The paused surah 7 adds to none of the
    // counts, although the downloading filter would list it.
    const ReciterDownloadStats stats = ReciterDownloadStats::of(states);
    EXPECT_EQ(stats, (ReciterDownloadStats{
                         .onDevice = 4, .ayahByAyah = 1, .inProgress = 2, .needsRepair = 2, .updatesAvailable = 1}));
}

TEST(ReciterDetailRulesTest, TheListedSurahsAndThePlayAllQueueFollowWhatTheRecitationHas) {
    // A recitation with no `availableSurahs` offers whatever the list holds, so its total is the
    // list's length: 4 here, and 0 for an empty list.
    Recitation all;
    all.id = QStringLiteral("r");
    const QList<SurahModel> list = surahs({1, 2, 3, 114});
    auto fresh = [](int n) { return SurahDownloadState::fresh(n); };
    QList<int> numbers;
    for (const SurahModel& s : visibleSurahs(list, all, SurahFilter::all, fresh)) numbers.append(s.num);
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 114}));
    EXPECT_EQ(reciterSurahTotal(all, int(list.size())), 4);
    EXPECT_EQ(reciterSurahTotal(all, 0), 0);

    Recitation some = all;
    // Given as 114, 2 on purpose: the result has to come back as 2, 114, in the order of the surah
    // list. The total is then the recitation's own 2, even though 114 is passed as the list's
    // length.
    some.availableSurahs = {114, 2};
    numbers.clear();
    for (const SurahModel& s : visibleSurahs(list, some, SurahFilter::all, fresh)) numbers.append(s.num);
    EXPECT_EQ(numbers, (QList<int>{2, 114}));
    EXPECT_EQ(reciterSurahTotal(some, 114), 2);
    EXPECT_EQ(queueForReciter(list, some),
              (QList<QuranQueueItem>{{QStringLiteral("r"), 2}, {QStringLiteral("r"), 114}}));
    EXPECT_TRUE(queueForReciter(list, std::nullopt).isEmpty());

    // A filter asks each listed surah's state.
    auto states = [](int n) {
        // Surah 2 alone is downloaded, so the downloaded filter must cut the four listed surahs
        // down to it.
        return n == 2 ? state(S::downloaded, T::ready, H::valid) : SurahDownloadState::fresh(n);
    };
    numbers.clear();
    for (const SurahModel& s : visibleSurahs(list, all, SurahFilter::downloaded, states)) numbers.append(s.num);
    EXPECT_EQ(numbers, (QList<int>{2}));
}

TEST(ReciterDetailRulesTest, PickingTicksOnlyWhatADownloadWouldChange) {
    // Missing and failed timings are treated differently: a downloaded, current surah can be
    // picked when its timings are missing but not when they failed. An outdated copy can be picked
    // even with ready timings, and so can a paused download.
    const struct {
        SurahDownloadState s;
        bool pickable;
    } cases[] = {
        {state(S::queued, T::missing), false},
        {state(S::downloading, T::missing), false},
        {state(S::downloaded, T::downloading, H::valid), false},
        {state(S::downloaded, T::ready, H::valid), false},
        {state(S::downloaded, T::notNeeded, H::valid), false},
        {state(S::downloaded, T::failed, H::valid), false},
        {state(S::downloaded, T::ready, H::valid, true), true},
        {state(S::downloaded, T::missing, H::valid), true},
        {state(S::failed, T::missing), true},
        {state(S::paused, T::missing, H::partial), true},
        {state(S::notDownloaded, T::missing), true},
    };
    for (const auto& c : cases) EXPECT_EQ(isPickable(c.s), c.pickable) << surahDownloadStatusText(c.s).toStdString();

    // Selecting all returns surah numbers, so these states need numbers of their own in place of
    // the helper's fixed 1.
    auto numbered = [](int n, SurahDownloadState s) {
        s.surah = n;
        return s;
    };
    // Surahs 1 and 3 can be picked, while 2 is already complete. From {3} the missing 1 is
    // appended, giving {3, 1}. Once both are picked the same call takes them out, and 7, which is
    // not listed, stays picked.
    const QList<SurahDownloadState> listed{numbered(1, state(S::notDownloaded, T::missing)),
                                           numbered(2, state(S::downloaded, T::ready, H::valid)),
                                           numbered(3, state(S::failed, T::missing))};
    // Adds the eligible ones after what was picked; again, removes them all.
    EXPECT_EQ(toggleSelectAll({3}, listed), (QList<int>{3, 1}));
    EXPECT_EQ(toggleSelectAll({3, 1}, listed), QList<int>{});
    EXPECT_EQ(toggleSelectAll({7, 1, 3}, listed), QList<int>{7});

    EXPECT_EQ(pickBarLabel(0), QStringLiteral("اختر السور"));
    EXPECT_EQ(pickBarLabel(1), QStringLiteral("تحميل 1 سورة"));
    EXPECT_EQ(pickBarLabel(12), QStringLiteral("تحميل 12 سور"));
}

TEST(ReciterDetailRulesTest, NowPlayingKeepsWhatARowNeeds) {
    QuranAudioPlaybackState s;
    s.reciterId = QStringLiteral("r");
    s.surahNumber = 5;
    // An empty `running` means that no NowPlaying at all is expected, which is different from
    // false, the value for a paused surah.
    const struct {
        QuranPlaybackStatus status;
        std::optional<bool> running;
    } cases[] = {
        {QuranPlaybackStatus::playing, true},       {QuranPlaybackStatus::loading, true},
        {QuranPlaybackStatus::buffering, true},     {QuranPlaybackStatus::paused, false},
        {QuranPlaybackStatus::idle, std::nullopt},  {QuranPlaybackStatus::completed, std::nullopt},
        {QuranPlaybackStatus::error, std::nullopt},
    };
    for (const auto& c : cases) {
        s.status = c.status;
        const std::optional<NowPlaying> now = NowPlaying::of(&s);
        EXPECT_EQ(now.has_value(), c.running.has_value());
        // EXPECT lets the test go on after a failure, so both optionals are checked before they
        // are read.
        if (now && c.running) {
            EXPECT_EQ(now->running, *c.running);
        }
    }
    // The loop ends on the error status, which gives no value by itself. Going back to playing
    // leaves the missing surah as the one reason for an empty result.
    s.status = QuranPlaybackStatus::playing;
    s.surahNumber.reset();
    EXPECT_FALSE(NowPlaying::of(&s));
    EXPECT_FALSE(NowPlaying::of(nullptr));

    // A row matches when both the reciter and the surah agree; a difference in either one gives
    // none.
    const NowPlaying paused{QStringLiteral("r"), 5, false};
    EXPECT_EQ(paused.forRow(QStringLiteral("r"), 5), SurahPlayback::paused);
    EXPECT_EQ((NowPlaying{QStringLiteral("r"), 5, true}).forRow(QStringLiteral("r"), 5), SurahPlayback::playing);
    EXPECT_EQ(paused.forRow(QStringLiteral("other"), 5), SurahPlayback::none);
    EXPECT_EQ(paused.forRow(QStringLiteral("r"), 6), SurahPlayback::none);

    // A broken copy does not play from the row; an outdated copy plays while
    // its replacement downloads; what is heard can always be paused.
    EXPECT_FALSE(isRowPlayable(state(S::failed, T::missing, H::corrupt), SurahPlayback::none));
    EXPECT_TRUE(isRowPlayable(state(S::failed, T::missing, H::corrupt), SurahPlayback::paused));
    EXPECT_TRUE(isRowPlayable(state(S::downloading, T::ready, H::valid, true), SurahPlayback::none));
    // A first download still on its way has no complete copy to play, yet a surah that is not
    // downloaded at all can be played as a stream.
    EXPECT_FALSE(isRowPlayable(state(S::downloading, T::missing, H::downloading), SurahPlayback::none));
    EXPECT_TRUE(isRowPlayable(state(S::notDownloaded, T::missing), SurahPlayback::none));
}

TEST(ReciterDetailRulesTest, TheQueueLineSaysWhyDownloadsWait) {
    EXPECT_EQ(downloadQueueLine(3, true, std::nullopt).text, QStringLiteral("التنزيل متوقف · 3 في القائمة"));
    EXPECT_EQ(downloadQueueLine(1, false, std::nullopt).text, QStringLiteral("يجري التنزيل · 1 في القائمة"));
    // A hold message replaces the whole line, count included, and sets `held`.
    const QueueLine held = downloadQueueLine(2, true, QStringLiteral("انقطع الاتصال."));
    EXPECT_TRUE(held.held);
    EXPECT_EQ(held.text, QStringLiteral("انقطع الاتصال."));

    Recitation r;
    r.id = QStringLiteral("r");
    r.riwayah = QStringLiteral("قالون عن نافع");
    EXPECT_EQ(reciterSubtitle(r), QStringLiteral("قالون عن نافع · تشغيل السورة فقط"));
    // The audio type and the timing id are set together before the subtitle is expected to promise
    // ayah by ayah; neither is tried alone.
    r.audioType = QuranAudioType::surahWithAyahTimestamps;
    r.timingReadId = 5;
    EXPECT_EQ(reciterSubtitle(r), QStringLiteral("قالون عن نافع · يدعم آية بآية"));
    // Never the folder id: the riwaya, or a plain word without one.
    EXPECT_EQ(reciterDisplayName(r), QStringLiteral("قالون عن نافع"));
    // With the riwayah gone as well, the generic word is the last resort. An Arabic name, once
    // set, takes its place.
    r.riwayah.clear();
    EXPECT_EQ(reciterDisplayName(r), QStringLiteral("تلاوة"));
    r.arabicName = QStringLiteral("قارئ");
    EXPECT_EQ(reciterDisplayName(r), QStringLiteral("قارئ"));
}

}  // namespace
