/*
 * Turns a tafsir voice into JSON and finds the short name to show for a voice id. The surah list,
 * sizes and files are written only when they hold something, so a reader must accept their
 * absence.
 */
#include "features/quran_audio/tafsir_voice.h"

#include <QStringList>

QJsonObject TafsirVoice::toJson() const {
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), nameAr},
                  {QStringLiteral("name_en"), nameEn},
                  {QStringLiteral("book"), book},
                  {QStringLiteral("verses_by"), versesBy},
                  {QStringLiteral("verses_riwayah"), versesRiwayah},
                  {QStringLiteral("server"), server},
                  {QStringLiteral("timings"), timings}};
    if (!surahs.isEmpty()) {
        QList<int> sorted = surahs;
        // Sorts a copy as numbers before making text, so 10 and 2 become "2,10" and equal sets
        // give equal text.
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (int n : sorted) parts << QString::number(n);
        o.insert(QStringLiteral("surah_list"), parts.join(QLatin1Char(',')));
    }
    if (!sizes.isEmpty()) {
        QJsonObject table;
        // JSON keys must be text and its numbers are doubles, which hold whole sizes exactly up to
        // 2^53.
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            table.insert(QString::number(it.key()), double(it.value()));
        o.insert(QStringLiteral("sizes"), table);
    }
    if (!files.isEmpty()) {
        QJsonObject table;
        for (auto it = files.cbegin(); it != files.cend(); ++it) table.insert(QString::number(it.key()), it.value());
        o.insert(QStringLiteral("files"), table);
    }
    return o;
}

// The list is empty; the reference stays valid for the whole run.
const QList<TafsirVoice>& builtInTafsirVoices() {
    static const QList<TafsirVoice> voices;
    return voices;
}

std::optional<QString> tafsirVoiceSurname(const QString& id, const QList<TafsirVoice>& voices) {
    for (const TafsirVoice& voice : voices) {
        if (voice.id != id) continue;
        const QStringList words = voice.nameAr.split(QLatin1Char(' '));
        // A name of one word is returned whole; an unknown id gives none.
        return words.size() >= 2 ? words.last() : voice.nameAr;
    }
    return std::nullopt;
}
