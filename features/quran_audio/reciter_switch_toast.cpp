/*
 * Turns the outcome of a reciter switch into a sentence for the listener and shows it as a toast.
 * showReciterSwitchToast gets the sentence from reciterSwitchToastText, which leaves the
 * kept-voice wording to keptText, and then looks for a page to show it on. Without a sentence or a
 * page nothing is shown.
 */
#include "features/quran_audio/reciter_switch_toast.h"

#include "core/navigation/navigator.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

// The voice that goes on: by name when the catalogue knows it.
QString keptText(const QString& message, const QuranAudioService* service, const QuranAudioSourceProvider* provider) {
    // The unnamed wording stays in use when either pointer is null, the recitation is not found or
    // it has no Arabic name.
    QString base = QCoreApplication::translate("ReciterSwitchToast", "تستمر التلاوة بالصوت السابق.");
    if (service && provider) {
        const std::optional<Recitation> held = provider->recitationOrNull(service->reciterId());
        if (held && held->arabicName && !held->arabicName->isEmpty())
            base = QCoreApplication::translate("ReciterSwitchToast", "تستمر التلاوة بصوت %1.").arg(*held->arabicName);
    }
    // The reason for staying, if there is one, comes before the sentence about the voice.
    return message.isEmpty() ? base : message + QLatin1Char(' ') + base;
}

}  // namespace

std::optional<QString> reciterSwitchToastText(const QuranReciterSwitch& result, const QuranAudioService* service,
                                              const QuranAudioSourceProvider* provider) {
    switch (result.outcome) {
    case QuranReciterSwitchOutcome::fromSurahStart:
        return QCoreApplication::translate("ReciterSwitchToast",
                                           "هذا القارئ لا يدعم التحديد آية بآية، فبدأت السورة من أولها.");
    case QuranReciterSwitchOutcome::kept:
        return keptText(result.message, service, provider);
    // The other outcomes need no explanation, so the caller gets none instead of an empty text.
    default:
        return std::nullopt;
    }
}

void showReciterSwitchToast(const QuranReciterSwitch& result, const QuranAudioService* service,
                            const QuranAudioSourceProvider* provider) {
    const std::optional<QString> text = reciterSwitchToastText(result, service, provider);
    if (!text) return;
    Navigator* navigator = Navigator::main();
    // Both the navigator and its page may be missing; the message is then dropped, not kept for
    // later.
    QWidget* page = navigator ? navigator->currentPage() : nullptr;
    if (!page) return;
    AppToast::show(page, *text, faSolid(0xF05A), AppToastOptions{.duration = std::chrono::milliseconds(3600)});
}
