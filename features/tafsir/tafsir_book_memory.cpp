/*
 * Keeps the chosen tafsir book's id under one preferences key, using the given store or the shared
 * instance, and lets no std::exception from the store reach the caller.
 */
#include "features/tafsir/tafsir_book_memory.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <exception>

namespace TafsirBookMemory {

std::optional<QString> load(Preferences* store) {
    try {
        Preferences& prefs = store ? *store : Preferences::instance();
        const std::optional<QString> id = prefs::readString(prefs, QLatin1String(kKey));
        // An empty stored id counts as no choice, so callers never receive an empty string.
        if (id && !id->isEmpty()) return id;
    } catch (const std::exception&) {}
    return std::nullopt;
}

void save(const QString& bookId, Preferences* store) {
    try {
        (store ? *store : Preferences::instance()).setString(QLatin1String(kKey), bookId);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("tafsir: chosen book not remembered — ") + QString::fromUtf8(e.what());
    }
}

}  // namespace TafsirBookMemory
