/*
 * Builds the Arabic texts for ayah repeats and carries out a tap on the repeat button. The label
 * functions depend on their arguments and the digits formatNumber writes, while
 * repeatAyahFromButton awaits the engine and then picks its toast from the outcome. Throughout, -1
 * is tested by itself, since it stands for endless and not for a quantity.
 */
#include "features/quran_audio/ayah_repeat_labels.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <QCoreApplication>
#include <QStringList>

QString ayahRepeatLabel(int count) {
    if (count == -1) return QCoreApplication::translate("AyahRepeatLabels", "تكرار مستمر");
    // -1 has been answered above, so this takes 0 and the remaining negatives: a count of -3 reads
    // like no repeat.
    if (count <= 0) return QCoreApplication::translate("AyahRepeatLabels", "تكرار الآية");
    return QCoreApplication::translate("AyahRepeatLabels", "تكرار %1 مرات").arg(formatNumber(count));
}

QString repeatTimesLabel(int count) {
    if (count == 1) return QCoreApplication::translate("AyahRepeatLabels", "مرة واحدة");
    if (count == 2) return QCoreApplication::translate("AyahRepeatLabels", "مرتان");
    if (count == -1) return QCoreApplication::translate("AyahRepeatLabels", "بلا توقف");
    // Arabic counts 3 to 10 with the plural noun and goes back to the singular from 11, so 10
    // gives "10 مرات" and 11 gives "11 مرة". Zero and negatives other than -1 also end in the
    // singular form below.
    if (count >= 3 && count <= 10)
        return QCoreApplication::translate("AyahRepeatLabels", "%1 مرات").arg(formatNumber(count));
    return QCoreApplication::translate("AyahRepeatLabels", "%1 مرة").arg(formatNumber(count));
}

int nextAyahRepeatCount(int count) {
    switch (count) {
    case 3:
        return 5;
    case 5:
        return 10;
    case 10:
        return -1;
    case -1:
        return 0;
    default:
        return 3;
    }
}

QString ayahRepeatToast(int ayah, int count) {
    if (count == 0)
        return QCoreApplication::translate("AyahRepeatLabels", "بلا تكرار: تكمل التلاوة بعد الآية %1")
            .arg(formatNumber(ayah));
    if (count == -1)
        return QCoreApplication::translate("AyahRepeatLabels", "تكرار الآية %1 بلا توقف").arg(formatNumber(ayah));
    // Passing both numbers in one arg call fills the two places in a single pass, so inserted text
    // is not searched for markers again.
    return QCoreApplication::translate("AyahRepeatLabels", "تكرار الآية %1 %2 مرات")
        .arg(formatNumber(ayah), formatNumber(count));
}

QString talqeenTurnCaption(std::optional<int> secondsLeft, std::optional<QString> ayahPart) {
    QStringList parts{QCoreApplication::translate("AyahRepeatLabels", "دورك")};
    if (ayahPart) parts << *ayahPart;
    // The test is for presence, not for a value above zero, so a turn with 0 seconds left still
    // shows its count.
    if (secondsLeft) parts << QCoreApplication::translate("AyahRepeatLabels", "%1 ث").arg(formatNumber(*secondsLeft));
    return parts.join(QStringLiteral(" · "));
}

QCoro::Task<void> repeatAyahFromButton(QPointer<QWidget> context, QuranAudioService& engine, int ayah, int count,
                                       int surah) {
    bool failed = false;
    try {
        if (count != 0) {
            QCoro::Task<void> repeat = engine.repeatAyah(surah, ayah, count, savedAyahRepeatGap());
            co_await std::move(repeat);
        } else {
            QCoro::Task<void> end = engine.endRepeat();
            co_await std::move(end);
        }
    } catch (const std::exception&) {
        // Failure is just noted here, so that both outcomes go through the same check of the
        // widget below.
        failed = true;
    }
    // The widget can be destroyed while the engine is awaited; the QPointer is then null and the
    // result goes unshown.
    if (!context) co_return;
    if (failed)
        AppToast::show(context, QCoreApplication::translate("AyahRepeatLabels", "تعذر تكرار الآية"), faSolid(0xF05A));
    else
        AppToast::show(context, ayahRepeatToast(ayah, count), faSolid(0xF363));
}
