/*
 * Runs the same checks over a table of switches: what each loads, and what its setter does and in
 * which order. Each row ties a key to its observable and setter through member pointers, so a new
 * switch needs one new row. The last assertion compares the table's length with the group from
 * all(), which catches a switch added to one and not the other.
 */
#include "features/quran_base/reader_settings.h"

#include "core/services/test_support/settings_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ReaderSettingsTest = SettingsFixture;

// The member pointers are applied to a ReaderSettings made later, as in (s.*c.value) and
// (s.*c.set)(on), which lets one table serve several instances.
struct Switch {
    const char* key;
    bool initial;
    Observable<bool> ReaderSettings::*value;
    void (ReaderSettings::*set)(bool);
    bool rebuilds;           // the layout of every screen follows it
    // Empty means that the setter must retire no badge.
    const char* badge = "";  // the new-feature badge it retires
};

const Switch kSwitches[] = {
    {"reader_auto_hide_controls", true, &ReaderSettings::readerAutoHideControls,
     &ReaderSettings::setReaderAutoHideControls, true},
    {"reader_return_card", false, &ReaderSettings::readerReturnCard, &ReaderSettings::setReaderReturnCard, false,
     "reader.returnCard"},
    {"reader_full_page_frame", false, &ReaderSettings::readerFullPageFrame, &ReaderSettings::setReaderFullPageFrame,
     false, "reader.fullPageFrame"},
    {"reader_page_fold", true, &ReaderSettings::readerPageFold, &ReaderSettings::setReaderPageFold, false},
    {"reader_page_chrome", true, &ReaderSettings::readerPageChrome, &ReaderSettings::setReaderPageChrome, true},
    {"reader_prayer_pill", true, &ReaderSettings::readerPrayerPill, &ReaderSettings::setReaderPrayerPill, true},
    {"reader_division_cue", false, &ReaderSettings::readerDivisionCue, &ReaderSettings::setReaderDivisionCue, false},
    {"reader_sajda_cue", true, &ReaderSettings::readerSajdaCue, &ReaderSettings::setReaderSajdaCue, false},
    {"reader_audio_ayah_highlight", true, &ReaderSettings::readerAudioAyahHighlight,
     &ReaderSettings::setReaderAudioAyahHighlight, true},
    {"reader_single_page", false, &ReaderSettings::readerSinglePage, &ReaderSettings::setReaderSinglePage, true},
    {"reader_keep_awake", true, &ReaderSettings::readerKeepAwake, &ReaderSettings::setReaderKeepAwake, false},
};

TEST_F(ReaderSettingsTest, EachSwitchLoadsItsKeyOrItsDefault) {
    auto& defaults = loadedGroup<ReaderSettings>();
    for (const Switch& c : kSwitches) EXPECT_EQ((defaults.*c.value).value(), c.initial) << c.key;

    // Storing the opposite of each default shows that the value really came from the store, since
    // a load that ignored the key would leave the default.
    for (const Switch& c : kSwitches) prefs->setBool(QString::fromLatin1(c.key), !c.initial);
    // This has to follow the loop, which has just written a proper bool under the same key.
    prefs->setString("reader_page_fold", "no");  // of another type: the default stays
    auto& stored = loadedGroup<ReaderSettings>();
    for (const Switch& c : kSwitches) {
        const bool expected = QLatin1String(c.key) == QLatin1String("reader_page_fold") ? c.initial : !c.initial;
        EXPECT_EQ((stored.*c.value).value(), expected) << c.key;
    }
}

TEST_F(ReaderSettingsTest, EachSetterSetsThenStoresThenAsksForItsFollowUp) {
    auto& host = registerFake<SettingsAppearanceHost, RecordingAppearance>();
    auto& badges = registerFake<NewFeatureMarker, RecordingBadges>();
    auto& s = loadedGroup<ReaderSettings>();
    for (const Switch& c : kSwitches) {
        SCOPED_TRACE(c.key);
        // The recorders outlive each turn of the loop, so the previous switch's calls would
        // otherwise be counted again.
        host.calls.clear();
        badges.opened.clear();
        // Stays empty if the setter never notifies, and the comparison with c.initial then fails,
        // so one check covers both the notification and its order.
        std::optional<bool> storedWhenAnnounced;
        auto sub = (s.*c.value).subscribe([&](const bool&) {
            // A key not yet written reads as the default, which is the old value here.
            storedWhenAnnounced = prefs::readBool(*prefs, QString::fromLatin1(c.key)).value_or(c.initial);
        });
        (s.*c.set)(!c.initial);
        EXPECT_EQ((s.*c.value).value(), !c.initial);
        EXPECT_EQ(storedWhenAnnounced, c.initial) << "the observable is told before the key is written";
        EXPECT_EQ(prefs::readBool(reread(), QString::fromLatin1(c.key)), !c.initial);
        EXPECT_EQ(host.calls, c.rebuilds ? QStringList{"rebuild"} : QStringList{});
        EXPECT_EQ(badges.opened, *c.badge ? QStringList{c.badge} : QStringList{});
    }
    EXPECT_EQ(s.all().size(), std::size(kSwitches)) << "the group names every switch";
}

}  // namespace
