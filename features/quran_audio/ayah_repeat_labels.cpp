#include "features/quran_audio/ayah_repeat_labels.h"

#include "core/l10n/numerals.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_sheet_helpers.h"

#include <QStringList>

QString ayahRepeatLabel(int count) {
    if (count == -1) return QStringLiteral("تكرار مستمر");
    if (count <= 0) return QStringLiteral("تكرار الآية");
    return QStringLiteral("تكرار ") + formatNumber(count) + QStringLiteral(" مرات");
}

QString repeatTimesLabel(int count) {
    if (count == 1) return QStringLiteral("مرة واحدة");
    if (count == 2) return QStringLiteral("مرتان");
    if (count == -1) return QStringLiteral("بلا توقف");
    if (count >= 3 && count <= 10) return formatNumber(count) + QStringLiteral(" مرات");
    return formatNumber(count) + QStringLiteral(" مرة");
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
    if (count == 0) return QStringLiteral("بلا تكرار: تكمل التلاوة بعد الآية ") + formatNumber(ayah);
    if (count == -1) return QStringLiteral("تكرار الآية ") + formatNumber(ayah) + QStringLiteral(" بلا توقف");
    return QStringLiteral("تكرار الآية ") + formatNumber(ayah) + QLatin1Char(' ') + formatNumber(count) +
           QStringLiteral(" مرات");
}

QString talqeenTurnCaption(std::optional<int> secondsLeft, std::optional<QString> ayahPart) {
    QStringList parts{QStringLiteral("دورك")};
    if (ayahPart) parts << *ayahPart;
    if (secondsLeft) parts << formatNumber(*secondsLeft) + QStringLiteral(" ث");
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
        failed = true;
    }
    if (!context) co_return;
    if (failed)
        AppToast::show(context, QStringLiteral("تعذر تكرار الآية"), faSolid(0xF05A));
    else
        AppToast::show(context, ayahRepeatToast(ayah, count), faSolid(0xF363));
}
