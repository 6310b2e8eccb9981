/*
 * Turns the published playback state and the tray's ayah into what the tray's buttons and
 * recitation card show. Both face functions are pure: they start from the defaults of their struct
 * and change only what the state calls for. The rail button compares surah and ayah, while the
 * card follows the whole surah. The service lookup answers null when the engine cannot be built.
 */
#include "features/quran_audio/quran_audio_tray_faces.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "features/quran_audio/quran_audio_service.h"

#include <QCoreApplication>
#include <QDebug>

TrayPlaySlotFace trayPlaySlotFace(const QuranAudioPlaybackState& s, int surah, int ayah) {
    using S = QuranPlaybackStatus;
    // An absent surah or ayah never equals a number, so an idle state falls through to the last
    // branch, where the default action playHere stands.
    const bool here = s.surahNumber == surah && s.ayahNumber == ayah;
    TrayPlaySlotFace face;
    if (here && (s.status == S::loading || s.status == S::buffering)) {
        face.label = QCoreApplication::translate("TrayRecitation", "جارٍ التحميل");
        face.busy = true;
        face.action = TrayPlaySlotFace::Action::none;
    } else if (here && s.status == S::playing) {
        face.pauseGlyph = true;
        face.label = QCoreApplication::translate("TrayRecitation", "إيقاف مؤقت");
        face.action = TrayPlaySlotFace::Action::pauseResume;
    } else if (here && s.status == S::paused) {
        face.label = QCoreApplication::translate("TrayRecitation", "متابعة التلاوة");
        face.action = TrayPlaySlotFace::Action::pauseResume;
    } else {
        face.label = QCoreApplication::translate("TrayRecitation", "تشغيل من هذه الآية");
    }
    return face;
}

RecitationCardFace recitationCardFace(const QuranAudioPlaybackState& s, int surah, int ayah) {
    using S = QuranPlaybackStatus;
    const bool here = s.surahNumber == surah;
    const bool playing = here && s.status == S::playing;
    const bool paused = here && s.status == S::paused;
    const bool busy = here && (s.status == S::loading || s.status == S::buffering);
    const bool active = playing || paused || busy;
    const bool stepping = active && (s.canStepBack || s.canStepForward);
    // With the tray on ayah 7 and ayah 5 paused, this is true and the play button starts ayah 7.
    // An unknown paused ayah counts as the tray's own.
    const bool pausedElsewhere = paused && s.ayahNumber && *s.ayahNumber != ayah;

    RecitationCardFace face;
    face.playing = playing;
    face.busy = busy;
    // Takes the missing ayah number too, so the next branch can dereference it.
    if (playing && (!s.ayahNumber || *s.ayahNumber == ayah))
        face.status = QCoreApplication::translate("TrayRecitation", "قيد التشغيل");
    else if (playing)
        face.status = QCoreApplication::translate("TrayRecitation", "تُتلى الآن الآية %1")
                          .arg(formatNumerals(QString::number(*s.ayahNumber)));
    else if (paused && !pausedElsewhere)
        face.status = QCoreApplication::translate("TrayRecitation", "متوقف مؤقتاً");
    else
        face.status = QCoreApplication::translate("TrayRecitation", "اضغط للبدء من هذه الآية");
    face.playsHere = pausedElsewhere || !active;
    // Otherwise both step flags keep their default of true. Loading blocks stepping, buffering
    // does not, and holdSeeks stays on through both.
    if (stepping) {
        const bool loading = s.status == S::loading;
        face.canStepBack = s.canStepBack && !loading;
        face.canStepForward = s.canStepForward && !loading;
    }
    face.holdSeeks = stepping;
    return face;
}

QString recitationCardSubtitle(const QString& ayahText) {
    return ayahText.size() > 30 ? ayahText.left(30) + QStringLiteral("…") : ayahText;
}

QuranAudioService* trayRecitationService() {
    try {
        return Registry::instance().tryFind<QuranAudioService>();
    } catch (const std::exception& e) {
        qDebug().noquote() << "ayah tray: no recitation engine —" << e.what();
        return nullptr;
    }
}
