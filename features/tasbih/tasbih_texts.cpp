/*
 * Builds the counter's spoken value, the automatic reset line and the vowelled phrase text. The
 * two functions that show numbers fill the translated Arabic sentences first and pass the finished
 * text through formatNumerals, so each number in it gets the same numerals. The phrase lookup
 * depends on no state but its own constant table.
 */
#include "features/tasbih/tasbih_texts.h"

#include "core/l10n/numerals.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"

#include <QCoreApplication>
#include <QHash>

QString tasbihCountValue(int count, int cycles, int target) {
    QString value = target >= 1 ? QCoreApplication::translate("TasbihTexts", "%1 من %2").arg(count).arg(target)
                                : QString::number(count);
    // The text so far becomes the first part of a longer sentence: count 5, target 33 and 2 cycles
    // give "5 من 33، الدورات المكتملة 2" before the numerals are converted.
    if (cycles >= 1)
        value = QCoreApplication::translate("TasbihTexts", "%1، الدورات المكتملة %2").arg(value).arg(cycles);
    return formatNumerals(value);
}

QString tasbihAutoResetDetail(bool autoReset, int target) {
    return formatNumerals((autoReset ? QCoreApplication::translate("TasbihTexts", "يعود إلى الصفر عند %1")
                                     : QCoreApplication::translate("TasbihTexts", "يتابع العدّ بعد %1"))
                              .arg(target));
}

QString tasbihPhraseDisplay(const QString& phraseId) {
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> vowelled{
        {QStringLiteral("subhan_allah"), QStringLiteral("سُبْحَانَ الله")},
        {QStringLiteral("alhamdulillah"), QStringLiteral("الْحَمْدُ لِلَّه")},
        {QStringLiteral("la_ilaha_illa_allah"), QStringLiteral("لَا إِلَهَ إِلَّا الله")},
        {QStringLiteral("allahu_akbar"), QStringLiteral("اللهُ أَكْبَر")},
        {QStringLiteral("astaghfirullah"), QStringLiteral("أَسْتَغْفِرُ الله")},
        {QStringLiteral("la_hawla_wa_la_quwwata"), QStringLiteral("لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِالله")},
        {QStringLiteral("salat_ala_muhammad"), QStringLiteral("اللَّهُمَّ صَلِّ عَلَى مُحَمَّد")},
        {QStringLiteral("subhan_allah_wabihamdihi"), QStringLiteral("سُبْحَانَ اللهِ وَبِحَمْدِه")},
    };
    if (const auto it = vowelled.constFind(phraseId); it != vowelled.constEnd()) return *it;
    // A linear search over the reminder options, reached only for ids the table lacks.
    for (const DhikrReminderOption& option : dhikrReminderOptions())
        if (option.id == phraseId) return option.label;
    return QStringLiteral("سبحان الله");
}
