/*
 * Moves the reading mode between one observable and one preferences key; load uses the store
 * passed in, the setter the shared instance.
 */
#include "features/adhkar/adhkar_reading_settings.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

void AdhkarReadingSettings::load(Preferences& store) {
    adhkarReadingMode.set(prefs::readString(store, QStringLiteral("adhkar_reading_mode")).value_or(QString()));
}

void AdhkarReadingSettings::setAdhkarReadingMode(const QString& mode) {
    // Subscribers hear the new mode before it is stored.
    adhkarReadingMode.set(mode);
    Preferences::instance().setString(QStringLiteral("adhkar_reading_mode"), mode);
}
