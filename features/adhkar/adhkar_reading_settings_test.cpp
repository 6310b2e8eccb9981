/*
 * Follows one preferences key through its states: absent, of the wrong type, stored, then changed
 * through the setter, loading the group afresh for each of the first three.
 */
#include "features/adhkar/adhkar_reading_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

namespace {

using AdhkarReadingSettingsTest = SettingsFixture;

TEST_F(AdhkarReadingSettingsTest, NoChoiceUntilOneIsStored) {
    EXPECT_TRUE(loadedGroup<AdhkarReadingSettings>().adhkarReadingMode.value().isEmpty());

    prefs->setInt("adhkar_reading_mode", 2);  // of another type: read as absent
    EXPECT_TRUE(loadedGroup<AdhkarReadingSettings>().adhkarReadingMode.value().isEmpty());

    prefs->setString("adhkar_reading_mode", "scroll");
    auto& s = loadedGroup<AdhkarReadingSettings>();
    EXPECT_EQ(s.adhkarReadingMode.value(), "scroll");

    QStringList heard;
    auto sub = s.adhkarReadingMode.subscribe([&](const QString& mode) { heard << mode; });
    s.setAdhkarReadingMode("tap");
    // Exactly one entry: subscribing did not replay the "scroll" already held, and the setter
    // notified once.
    EXPECT_EQ(heard, QStringList{"tap"});
    // The observable alone is not enough; the new mode must also be found under the key.
    EXPECT_EQ(prefs::readString(reread(), "adhkar_reading_mode"), QString("tap"));
}

}  // namespace
