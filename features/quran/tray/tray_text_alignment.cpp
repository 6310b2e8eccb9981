/*
 * Converts ayah numbers between the Qalun and Hafs countings. Both lookups ask the alignment read
 * from the asset bundle first and turn to the fixed tables when it is empty or has no entry for
 * that ayah. The parsed alignment is kept in function statics and read again when the bundle's
 * root folder changes.
 */
#include "features/quran/tray/tray_text_alignment.h"

#include "core/quran/ayah_alignment.h"
#include "core/quran/ayah_number_maps.h"
#include "platform/assets/asset_bundle.h"

#include <QDebug>
#include <QJsonDocument>

#include <exception>

const AyahAlignment& shippedAyahAlignment() {
    static QString folder;
    static bool read = false;
    static AyahAlignment alignment;
    const QString root = AssetBundle::root().rootFolder();
    if (!read || folder != root) {
        // Marked as read before the attempt, so an absent or failing asset is not tried again on
        // each lookup. Resetting the alignment as well keeps the previous folder's data from
        // surviving a failed load.
        read = true;
        folder = root;
        alignment = AyahAlignment();
        try {
            if (AssetBundle::root().contains(QString::fromLatin1(AyahAlignment::kAssetName)))
                alignment = AyahAlignment::parse(
                    QJsonDocument::fromJson(AssetBundle::root().load(QString::fromLatin1(AyahAlignment::kAssetName))).object());
        } catch (const std::exception& e) {
            // The fixed tables still place the tafsir.
            qDebug().noquote() << "ayah tray: the Qalun-Hafs alignment did not load —" << e.what();
        }
    }
    return alignment;
}

QList<int> trayHafsAyahsForQalun(int surah, int ayah) {
    const AyahAlignment& a = shippedAyahAlignment();
    if (!a.isEmpty()) {
        QList<int> hafs = a.hafsAyahsForQalun(surah, ayah);
        if (!hafs.isEmpty()) return hafs;
    }
    return tafsirAyahNumbersForQalun(surah, ayah);
}

QList<int> trayQalunAyahsForHafs(int surah, int hafsAyah) {
    const AyahAlignment& a = shippedAyahAlignment();
    if (!a.isEmpty()) {
        QList<int> qalun = a.qalunAyahsForHafs(surah, hafsAyah);
        if (!qalun.isEmpty()) return qalun;
    }
    return qalunAyahNumbersForTafsir(surah, hafsAyah);
}
