/*
 * Holds the reciter layout and order in observables and mirrors them to the preferences. Reading
 * goes through load() and reload(), which turn absent or unusable values into defaults. The
 * setters skip a value already held, publish the new one, raise the revision and then write the
 * value with its time. Store exceptions are logged and go no further, so memory can be ahead of
 * the store until the next successful write.
 */
#include "features/quran_audio/reciter_arrangement.h"

#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <exception>

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

ReciterArrangement& ReciterArrangement::instance() {
    // Allocated once and never deleted, so it stays valid for whatever still uses it while the
    // process shuts down.
    static ReciterArrangement* arrangement = new ReciterArrangement();
    return *arrangement;
}

void ReciterArrangement::load() {
    if (m_loaded) return;
    // Set before reading, so an observer that calls load() while reload() publishes returns at
    // once. A failed read counts as loaded too; reload() is the way to try again.
    m_loaded = true;
    reload();
}

void ReciterArrangement::reload() {
    try {
        Preferences& store = Preferences::instance();
        const std::optional<QString> wire = prefs::readString(store, key(kLayoutKey));
        // An absent layout and an unknown one such as "grid9" both become twoColumns.
        layout.set(wire ? reciterLayoutFromWire(*wire).value_or(ReciterLayout::twoColumns) : ReciterLayout::twoColumns);
        const std::optional<QStringList> ids = prefs::readStringList(store, key(kOrderKey));
        order.set(ids && !ids->isEmpty() ? ids : std::nullopt);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] reciter arrangement not read:" << e.what();
    }
}

void ReciterArrangement::setOrder(const QStringList& ids) {
    if (order.value() && *order.value() == ids) return;
    // An empty list is published as none, keeping the rule that `order` never holds an empty list.
    // The store receives the empty list itself, which reload() also reads as none.
    order.set(ids.isEmpty() ? std::nullopt : std::optional<QStringList>(ids));
    // Raised after `order` is set, so whoever listens to the revision finds the new order in
    // place.
    revision.set(revision.value() + 1);
    try {
        Preferences& store = Preferences::instance();
        store.setStringList(key(kOrderKey), ids);
        store.setInt(key(kOrderAtKey), Clock::get().nowMs());
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] reciter order not saved:" << e.what();
    }
}

void ReciterArrangement::setLayout(ReciterLayout next) {
    // The default counts as a held value: choosing twoColumns on a fresh object writes neither
    // layout nor time.
    if (layout.value() == next) return;
    layout.set(next);
    revision.set(revision.value() + 1);
    try {
        Preferences& store = Preferences::instance();
        store.setString(key(kLayoutKey), reciterLayoutWire(next));
        store.setInt(key(kLayoutAtKey), Clock::get().nowMs());
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] reciter layout not saved:" << e.what();
    }
}

// Removes the list together with its time and leaves the layout alone. With no order held it does
// nothing, and the revision stays.
void ReciterArrangement::resetOrder() {
    if (!order.value()) return;
    order.set(std::nullopt);
    revision.set(revision.value() + 1);
    try {
        Preferences& store = Preferences::instance();
        store.remove(key(kOrderKey));
        store.remove(key(kOrderAtKey));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] reciter order not reset:" << e.what();
    }
}

void ReciterArrangement::resetForTests() {
    m_loaded = false;
    layout.set(ReciterLayout::twoColumns);
    order.set(std::nullopt);
    revision.set(0);
}
