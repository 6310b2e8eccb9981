#include "features/quran/view/page/mushaf_ayah_actions.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/share/share_texts.h"
#include "features/tafsir/tafsir_navigation.h"
#include "platform/base/errors.h"

#include <QCoreApplication>

namespace mushaf_ayah_actions {

// Outside the anonymous namespace: the playing coroutine's frame holds one.
enum class Fallback { none, surahOnly, noTimings };

namespace {

QuranAudioService* recitation() {
    // A registration that cannot build the engine counts as none.
    try {
        return Registry::instance().tryFind<QuranAudioService>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

void toast(const QPointer<QWidget>& context, const QString& text, FaGlyph icon) {
    if (context) AppToast::show(context, text, icon);
}

const FaGlyph kWarning = faSolid(0xF071);
const FaGlyph kSignal = faSolid(0xF012);
const FaGlyph kPlay = faSolid(0xF04B);
const FaGlyph kWrench = faSolid(0xF0AD);
const FaGlyph kInfo = faSolid(0xF05A);

Fallback fallbackFor(const QString& message) {
    if (message.contains(kSurahOnlyReciter)) return Fallback::surahOnly;
    if (message.contains(kNoTimings)) return Fallback::noTimings;
    return Fallback::none;
}

}  // namespace

Observable<int>& recitationStartsFromPage() {
    static Observable<int> starts{0};
    return starts;
}

QCoro::Task<void> playFromVerse(QPointer<QWidget> context, int surah, int ayah) {
    QuranAudioService* audio = recitation();
    if (!audio) co_return;
    recitationStartsFromPage().set(recitationStartsFromPage().value() + 1);
    if (auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>()) {
        // A surah whose downloaded file is damaged would play wrong ayahs;
        // its files are looked at again first, as they stand now. A look
        // that fails leaves the state known before.
        try {
            co_await downloads->refreshSurah(surah);
        } catch (const std::exception&) {}
        const auto states = downloads->states.value();
        if (states.contains(surah) && states.value(surah).hasBrokenLocalAudio()) {
            toast(context,
                  QCoreApplication::translate("MushafAyahActions", "تنزيل هذه السورة يحتاج إصلاحاً قبل تشغيل الآيات."),
                  kWrench);
            co_return;
        }
    }
    Fallback fallback = Fallback::none;
    try {
        if (auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>()) {
            QString reciter = downloads->selectedReciterId.value();
            co_await audio->setReciter(reciter);
        }
        // Each ayah repeats as the listener set it in the recitation options.
        co_await audio->playFromAyah(surah, ayah, savedEachAyahRepeat(), savedAyahRepeatGap());
        co_return;
    } catch (const AppError& e) {
        // The engine's failures carry the listener's reason.
        fallback = fallbackFor(e.message());
        if (fallback == Fallback::none) {
            toast(context, e.message(), kWarning);
            co_return;
        }
    } catch (const std::exception& e) {
        toast(context, recitationFailureText(e), kSignal);
        co_return;
    }
    // The reciter cannot start at this ayah: the surah plays from its start.
    const bool surahOnly = fallback == Fallback::surahOnly;
    try {
        co_await audio->playSurah(surah);
    } catch (const std::exception& e) {
        // Why the surah itself did not play is what the listener needs.
        toast(context, recitationFailureText(e), kWarning);
        co_return;
    }
    toast(context,
          surahOnly ? QCoreApplication::translate("MushafAyahActions",
                                                  "هذا القارئ لا يدعم التحديد آية بآية، فتم تشغيل السورة كاملة.")
                    : QCoreApplication::translate("MushafAyahActions",
                                                  "لا تتوفر نقطة بدء لهذه الآية بعد، فتم تشغيل السورة من بدايتها."),
          kPlay);
}

QCoro::Task<void> playWholeSurah(QPointer<QWidget> context, int surah) {
    QuranAudioService* audio = recitation();
    if (!audio) co_return;
    recitationStartsFromPage().set(recitationStartsFromPage().value() + 1);
    try {
        if (auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>()) {
            QString reciter = downloads->selectedReciterId.value();
            co_await audio->setReciter(reciter);
        }
        co_await audio->playSurah(surah);
    } catch (const std::exception& e) {
        toast(context, recitationFailureText(e), kWarning);
    }
}

QCoro::Task<void> toggleAudioPauseResume(QPointer<QWidget> context) {
    QuranAudioService* audio = recitation();
    if (!audio) co_return;
    try {
        // The engine pauses what plays, loads or buffers and resumes the rest.
        co_await audio->pauseOrResume();
    } catch (const std::exception&) {
        toast(context, QCoreApplication::translate("MushafAyahActions", "تعذر التحكم في المشغل حالياً"), kWarning);
    }
}

QString readerShareMessage(int ayah, int surah, const QString& surahName, const QStringList& texts, bool copy,
                           std::optional<int> last) {
    // A copy leaves the reader behind, so it points at the site itself
    // rather than at the ayah.
    const QString link = copy ? shareWebSite() : ayahLink(surah, ayah);
    return ayahShareMessage(texts, ayah, last, link, surahName);
}

void showUnavailableFeature(const QWidget* context, const QString& name) {
    AppToast::show(context, QCoreApplication::translate("MushafAyahActions", "%1 غير متاح حالياً").arg(name), kInfo);
}

void openTafsirChoices(const QWidget* context, std::optional<int> surah, std::optional<int> ayah) {
    startDetached(tafsir_navigation::showTafsirChoices(const_cast<QWidget*>(context), surah, ayah));
}

}  // namespace mushaf_ayah_actions
