// Starting recitation: the sheet's passage with its options, and a whole
// surah from the downloads panel.
#include "features/quran_audio/recitation_command_centre.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_command_centre_internal.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

// Plays the passage set in the sheet with its options. It copies the passage and options, checks
// the local audio of each surah in it, sets reciter and speed on the service, then plays either
// the ranges or, for a recitation without ayah timings, a whole surah. Failures are only noted in
// the catch blocks and answered after them.
QCoro::Task<void> QuranAudioDownloadsSheet::startConfiguredPlayback() {
    QuranAudioService* service = recitation_centre::recitationService();
    if (!service) co_return;
    QPointer<QuranAudioDownloadsSheet> self(this);
    // An empty passage is answered with a toast that names the unit to choose, before the service
    // is touched.
    const QList<QuranAudioRange> passage = m_passage.passage().effectiveRanges();
    if (passage.isEmpty()) {
        AppToast::show(this,
                       QCoreApplication::translate("RecitationCommandCentre", "اختر %1 قبل تشغيل التلاوة.")
                           .arg(segmentUnitWord(m_passage.passage().segmentMode)),
                       faSolid(0xF05A));
        co_return;
    }
    // The options and the surah number are copied, and the controller is held by a local
    // reference, before the first wait. Changes made in the sheet during the waits do not alter
    // this start, and the later steps need no member of a sheet that may be gone.
    QuranAudioDownloadController& downloads = m_downloads;
    const RecitationOptions options = m_options.options();
    const int surahNum = m_passage.passage().surahNum;
    // Both helpers refer to the guard kept in this coroutine, which lives until the coroutine
    // ends. Once the sheet is destroyed they do nothing, while playback itself carries on.
    const std::function toast = [&self](const QString& message, int glyph) {
        if (self) AppToast::show(self, message, faSolid(char32_t(glyph)));
    };
    const std::function close = [&self] {
        if (!self) return;
        if (SheetRoute* route = SheetRoute::of(self)) route->close();
    };
    // The two texts carry a failure out of the try block. The second attempt below has to wait for
    // the service, and C++ does not allow co_await inside a catch handler.
    std::optional<QString> audioFailure;
    std::optional<QString> otherFailure;
    try {
        for (const QuranAudioRange& range : passage) {
            // The state is read only after its refresh has finished. One broken surah stops the
            // whole start before any call to the player: for a passage over surahs 2 and 3 with 3
            // broken, not even surah 2 is played.
            QCoro::Task<void> refresh = downloads.refreshSurah(range.surah);
            co_await std::move(refresh);
            if (downloads.stateFor(range.surah).hasBrokenLocalAudio()) {
                if (self)
                    toast(QCoreApplication::translate("RecitationCommandCentre",
                                                      "تنزيل سورة %1 يحتاج إصلاحاً قبل التشغيل.")
                              .arg(self->surahName(range.surah)),
                          0xF2F9);
                co_return;
            }
        }
        // Reciter and speed are set, one after the other, before the call that plays, so that the
        // recitation begins with both in place.
        QCoro::Task<void> reciter = service->setReciter(downloads.selectedReciterId.value());
        co_await std::move(reciter);
        QCoro::Task<void> speed = service->setPlaybackSpeed(options.speed);
        co_await std::move(speed);
        const Recitation recitation = downloads.selectedRecitation();
        // Without ayah timings a range cannot be cut out, so the surah of the first range is
        // played whole. The toast says which case applies: a repeated surah, or a whole surah in
        // place of the chosen passage.
        if (!recitation.hasAyahTimings()) {
            QCoro::Task<void> whole = service->playSurah(passage.first().surah);
            co_await std::move(whole);
            // The mode is set in both cases, since leaving it alone would let a repeat from an
            // earlier start carry on.
            service->setRepeatMode(options.repeatSurah ? QuranRepeatMode::one : QuranRepeatMode::off);
            if (self) {
                toast(
                    options.repeatSurah
                        ? QCoreApplication::translate("RecitationCommandCentre", "تُتلى السورة كاملة وتُعاد كلما انتهت.")
                        : QCoreApplication::translate("RecitationCommandCentre",
                                                      "هذا القارئ بلا توقيتات للآيات، فتُتلى السورة كاملة."),
                    options.repeatSurah ? 0xF363 : 0xF028);
                close();
            }
            co_return;
        }
        // An option that is switched off is passed as zero, whatever count is still stored for it.
        // With the ayah repeat on at 3, the passage repeat off at a stored 5 and talqeen off, the
        // service gets 3, 0 and a turn of 0.0.
        QCoro::Task<void> play = service->playAyahRanges(
            passage, options.repeatEachAyah ? options.ayahRepeatCount : 0, options.ayahRepeatGap,
            options.passageRepeatGap, options.repeatPassage ? options.passageRepeatCount : 0,
            options.talqeen ? QuranTalqeen{options.talqeenTurn} : QuranTalqeen{0.0});
        co_await std::move(play);
        close();
        co_return;
    } catch (const QuranAudioException& e) {
        // This handler stands before the general one because the wording of this message decides
        // below whether a whole surah is tried instead.
        audioFailure = e.message();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] recitation not started:" << e.what();
        otherFailure = recitationFailureText(e);
    }
    // The missing timings are recognised by two phrases in the message. Whoever rewords the
    // exception must change them here too, or the fallback is no longer reached.
    if (audioFailure && (audioFailure->contains(QStringLiteral("لا تتوفر توقيتات")) ||
                         audioFailure->contains(QStringLiteral("يدعم تشغيل السورة فقط")))) {
        bool played = false;
        try {
            // The fallback uses the surah number copied at the start, not the ranges. A second
            // failure is not told by its own cause: the listener gets one general sentence, and
            // the sheet stays open for another choice.
            QCoro::Task<void> whole = service->playSurah(surahNum);
            co_await std::move(whole);
            played = true;
        } catch (const std::exception&) {
            played = false;
        }
        if (played) {
            toast(QCoreApplication::translate("RecitationCommandCentre",
                                              "هذا القارئ لا يدعم التحديد آية بآية، فتم تشغيل السورة كاملة."),
                  0xF028);
            close();
        } else {
            toast(QCoreApplication::translate("RecitationCommandCentre",
                                              "تعذر تشغيل التلاوة. جرّب قارئاً آخر أو نزّل السورة."),
                  0xF05A);
        }
        co_return;
    }
    // At most one of the two texts is set, since one exception enters one handler. When neither is
    // set, playback was not interrupted by a failure and there is nothing to say.
    if (audioFailure)
        toast(*audioFailure, 0xF05A);
    else if (otherFailure)
        toast(*otherFailure, 0xF1EB);
}

// Plays one whole surah for the widget given as context, which serves only to carry toasts: if it
// is destroyed during a wait, the messages fall away and playback still goes on. Without the
// service or the download controller it ends silently.
QCoro::Task<void> playSurahFromDownloads(QPointer<QWidget> context, int surah) {
    Registry& registry = Registry::instance();
    QuranAudioService* service = recitation_centre::recitationService();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!service || !downloads) co_return;
    const std::function toast = [&context](const QString& message) {
        if (context) AppToast::show(context, message, faSolid(0xF05A));
    };
    try {
        QCoro::Task<void> refresh = downloads->refreshSurah(surah);
        co_await std::move(refresh);
        // Broken audio is ruled out first, so a damaged copy is reported for repair and never
        // handed to the player by this path.
        SurahDownloadState state = downloads->stateFor(surah);
        if (state.hasBrokenLocalAudio()) {
            toast(QCoreApplication::translate("RecitationCommandCentre",
                                              "تنزيل هذه السورة تالف أو غير مكتمل. استخدم إصلاح التنزيل."));
            co_return;
        }
        if (state.isPending() && !state.canPlaySurah()) {
            // First in the queue; playing waits for a playable copy.
            startDetachedLogging(downloads->downloadSurah(surah), QStringLiteral("[QuranAudio] download not run: "));
            // The download above is not waited for, so the state is refreshed and read once more.
            // Unless it now shows a playable and unbroken copy, the function ends here without
            // sound or message, and the download goes on by itself.
            QCoro::Task<void> again = downloads->refreshSurah(surah);
            co_await std::move(again);
            state = downloads->stateFor(surah);
            if (!state.canPlaySurah() || state.hasBrokenLocalAudio()) co_return;
        }
        // Reached when nothing is pending or a pending surah can already be played. The reciter is
        // set first, so that the surah is requested for the one selected in the downloads.
        QCoro::Task<void> reciter = service->setReciter(downloads->selectedReciterId.value());
        co_await std::move(reciter);
        QCoro::Task<void> play = service->playSurah(surah);
        co_await std::move(play);
        co_return;
    } catch (const std::exception& e) {
        // The cause itself: a guessed remedy would send the listener to a
        // download that fails for the same reason.
        toast(recitationFailureText(e));
    }
}
