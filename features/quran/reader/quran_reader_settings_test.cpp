/*
 * Checks the reader's settings panel and its palette picker at two levels. The choice tables
 * (segments, wording, scroll offsets) are called directly with stored values, while the fixture
 * tests drive real widgets over a preferences file in a temporary folder. A typical test acts on a
 * control found by its object name, lets the event loop run through settle(), and then compares
 * both the stored value and the wording on the row. The fixture registers the settings objects
 * before it builds the panel and destroys the panel before it removes them, because the panel
 * holds references to them.
 */
#include "features/quran/reader/quran_reader_settings.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/settings_group.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_base/reader_settings.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/settings/settings_inline_stepper.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/quran/reader/mushaf_palette_picker.h"
#include "features/quran/reader/study_text_size_screen.h"
#include "ui/widgets/route_navigator.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Panel = QuranReaderSettingsPanel;

// A stored count need not have a segment of its own: the control shows a stand-by choice while the
// sentence keeps the exact number. With the values 0, 2, 3, 5, 10, -1, a stored 4 lights segment 3
// (the value 5) yet reads "4", and 12 stays on segment 4 (the value 10) yet reads "12". The cases
// also cover the Arabic wording, which changes between one, two, a few and more than ten.
TEST(QuranReaderSettingsChoices, RepeatCountsPickTheirSegmentAndWording) {
    struct Case {
        int stored;
        int segment;
        const char* subtitle;
    } cases[] = {
        {0, 0, "تُتلى كل آية مرة واحدة."},
        {1, 1, "تُتلى كل آية مرة واحدة، ثم التي بعدها."},
        {2, 1, "تُتلى كل آية مرتان، ثم التي بعدها."},
        {4, 3, "تُتلى كل آية 4 مرات، ثم التي بعدها."},
        {10, 4, "تُتلى كل آية 10 مرات، ثم التي بعدها."},
        {12, 4, "تُتلى كل آية 12 مرة، ثم التي بعدها."},
        {-1, 5, "تتكرر الآية التي تبدأ منها بلا توقف."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Panel::repeatIndexFor(c.stored), c.segment) << c.stored;
        EXPECT_EQ(Panel::repeatSubtitle(c.stored), QString::fromUtf8(c.subtitle)) << c.stored;
    }
    // The segment numbers above are positions in this list, so reordering or inserting a value
    // shifts them all. The endless choice, -1, comes last although it is the smallest number.
    EXPECT_EQ(Panel::repeatValues(), (QList<int>{0, 2, 3, 5, 10, -1}));
}

// A speed matches a step only when it is very close to it. 1.255 is 0.005 from 1.25 and lights
// segment 2, but 1.3 is 0.05 away and falls back to segment 1, the normal speed. The sentence is
// judged from the stored speed itself, so 1.3 still reads as faster.
TEST(QuranReaderSettingsChoices, SpeedsPickTheNearestStepOrNormal) {
    struct Case {
        double stored;
        int segment;
        const char* subtitle;
    } cases[] = {
        {1.0, 1, "سرعة التلاوة الطبيعية."},
        {0.75, 0, "تلاوة أبطأ، مناسبة للتعلّم."},
        {1.255, 2, "تلاوة أسرع."},
        {1.3, 1, "تلاوة أسرع."},
        {2.0, 5, "تلاوة أسرع."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Panel::speedIndexFor(c.stored), c.segment) << c.stored;
        EXPECT_EQ(Panel::speedSubtitle(c.stored), QString::fromUtf8(c.subtitle)) << c.stored;
    }
    EXPECT_EQ(Panel::speedLabels(), (QStringList{"0.75×", "1×", "1.25×", "1.5×", "1.75×", "2×"}));
}

// Both lists keep a colour family at the same position, so an id from one list can be looked up in
// the other: "midnight" is entry 5 of the dark list and selects chip 5 in the light one, where
// "sky_blue" stands. An unknown id gives -1, no chip at all.
TEST(MushafPalettePickerChoices, StoredIdsSelectTheirFamilysChip) {
    const QList<MushafPalettePicker::Option> light = MushafPalettePicker::options(false);
    const QList<MushafPalettePicker::Option> dark = MushafPalettePicker::options(true);
    ASSERT_EQ(light.size(), 10);
    EXPECT_EQ(light[0].palette->id, QStringLiteral("default_light"));
    EXPECT_EQ(dark[0].palette->id, QStringLiteral("default_dark"));
    EXPECT_EQ(light[5].palette->id, QStringLiteral("sky_blue"));
    EXPECT_EQ(dark[5].palette->id, QStringLiteral("midnight"));
    struct Case {
        const char* stored;
        int chip;
    } cases[] = {{"default_dark", 1}, {"oled", 3}, {"sepia", 4}, {"system", 0}, {"midnight", 5}, {"nothing", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MushafPalettePicker::selectedIndex(QString::fromLatin1(c.stored), light), c.chip) << c.stored;
    // The second argument is the furthest the strip can scroll. Chip 5 asks for 306, which fits in
    // 1000 but is cut to 200 when the strip ends there.
    EXPECT_EQ(MushafPalettePicker::revealOffset(5, 1000), 306);
    EXPECT_EQ(MushafPalettePicker::revealOffset(5, 200), 200) << "no further than the strip's end";
    EXPECT_EQ(MushafPalettePicker::revealOffset(0, 1000), 0);
}

class QuranReaderSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is installed as the shared instance before any settings object is made, since
        // those are constructed here without being handed one.
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        Preferences::setInstance(prefs.get());
        settings = std::make_shared<AppearanceSettings>();
        Registry::instance().put<AppearanceSettings>(settings, false);
        reader = &bindSettingsGroup<ReaderSettings>(Registry::instance());
        audio = &bindSettingsGroup<RecitationAudioSettings>(Registry::instance());
        // A known starting theme: the true black row and the palette positions both depend on
        // whether light or dark is in force.
        settings->themeMode.set(QStringLiteral("light"));
        panel = std::make_unique<Panel>(*settings, true);
        panel->resize(480, 1200);
        panel->show();
    }
    // Undoes SetUp from the top down: the panel first, as it refers to all three settings objects,
    // then the registry entries, then the fixture's own share, and the preferences instance last.
    // The `reader` and `audio` pointers are not valid after the removals.
    void TearDown() override {
        panel.reset();
        Registry::instance().remove<AppearanceSettings>(true);
        Registry::instance().remove<ReaderSettings>(true);
        Registry::instance().remove<RecitationAudioSettings>(true);
        settings.reset();
        Preferences::setInstance(nullptr);
    }
    SettingsSwitchRow* switchRow(const char* key) const {
        return panel->findChild<SettingsSwitchRow*>(QString::fromLatin1(key));
    }
    // Tiles come in two builds: a SettingsRow exposes its subtitle directly, the others hold a
    // label named "tileSubtitle". When neither is found the result is an empty string, so a lost
    // tile shows up as a failed comparison and not as a crash.
    QString subtitleOf(const char* key) const {
        QWidget* tile = panel->findChild<QWidget*>(QString::fromLatin1(key));
        if (auto* row = qobject_cast<SettingsRow*>(tile)) return row->subtitleText()->text();
        auto* label = tile ? tile->findChild<QLabel*>(QStringLiteral("tileSubtitle")) : nullptr;
        return label ? label->text() : QString();
    }
    // Runs the event loop for 5 ms, so that queued work such as the panel's scheduled rebuild or a
    // deferred deletion is done before the next check.
    static void settle() { QTest::qWait(5); }

    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AppearanceSettings> settings;
    ReaderSettings* reader = nullptr;
    RecitationAudioSettings* audio = nullptr;
    std::unique_ptr<Panel> panel;
};

TEST_F(QuranReaderSettingsPanelTest, TrueBlackWaitsForTheDarkTheme) {
    SettingsSwitchRow* oled = switchRow("darkOled");
    ASSERT_TRUE(oled);
    EXPECT_FALSE(oled->isRowEnabled());
    EXPECT_EQ(oled->subtitleText()->text(), QStringLiteral("يُفعَّل مع النمط الداكن."));
    // Read beforehand so that the test holds whichever way the switch starts.
    const bool before = settings->darkOled.value();
    oled->activate();
    settle();
    EXPECT_EQ(settings->darkOled.value(), before) << "a tap does nothing in the light theme";

    settings->setThemeMode(QStringLiteral("dark"));
    settle();
    // Looked up again, because the theme change may have rebuilt the list and replaced the earlier
    // row.
    oled = switchRow("darkOled");
    ASSERT_TRUE(oled->isRowEnabled());
    EXPECT_EQ(oled->subtitleText()->text(), QStringLiteral("خلفية سوداء بالكامل على شاشات OLED."));
    oled->activate();
    settle();
    EXPECT_EQ(settings->darkOled.value(), !before);
}

TEST_F(QuranReaderSettingsPanelTest, EveryControlWritesAtOnceAndTheWordingFollows) {
    switchRow("readerKeepAwake")->activate();
    settle();
    EXPECT_FALSE(reader->readerKeepAwake.value());
    // The fallback is true, so a key that was never written fails the check just as a wrong value
    // does.
    EXPECT_FALSE(prefs::readBool(*prefs, QStringLiteral("reader_keep_awake")).value_or(true)) << "stored, not held";
    EXPECT_EQ(subtitleOf("readerKeepAwake"), QStringLiteral("تنطفئ الشاشة حسب إعدادات الجهاز."));
    switchRow("readerSinglePage")->activate();
    settle();
    EXPECT_TRUE(reader->readerSinglePage.value());

    auto* repeat = panel->findChild<QWidget*>(QStringLiteral("audioRepeatCount"))
                       ->findChild<AdaptiveSegmentedControl*>(QStringLiteral("segments"));
    ASSERT_TRUE(repeat);
    // Segment 2 stands for the value 3 in repeatValues(), which is what the store must hold
    // afterwards.
    QTest::mouseClick(repeat, Qt::LeftButton, {}, repeat->segmentRect(2).center().toPoint());
    settle();
    EXPECT_EQ(audio->audioRepeatCount.value(), 3);
    EXPECT_EQ(subtitleOf("audioRepeatCount"), QStringLiteral("تُتلى كل آية 3 مرات، ثم التي بعدها."));

    // A change made elsewhere shows here too, in the user's digits.
    settings->setUseEasternNumerals(true);
    settle();
    auto* speed = panel->findChild<QWidget*>(QStringLiteral("audioPlaybackSpeed"))
                      ->findChild<AdaptiveSegmentedControl*>(QStringLiteral("segments"));
    ASSERT_TRUE(speed);
    // Only the digits change; the decimal point and the multiplication sign stay as they are.
    EXPECT_EQ(Panel::speedLabels().value(2), QStringLiteral("١.٢٥×"));
    EXPECT_EQ(subtitleOf("audioRepeatCount"), QStringLiteral("تُتلى كل آية ٣ مرات، ثم التي بعدها."));
    // speedLabels() takes no argument, so its digits come from shared state; putting the setting
    // back keeps the Western digits other tests expect.
    settings->setUseEasternNumerals(false);
}

TEST_F(QuranReaderSettingsPanelTest, TheStudyTextSizeStepsAlongItsLadderAndSaysItsPercent) {
    // The scale is reached through static functions and outlives a single test, so it is set at
    // the start and restored at the end.
    StudyTextScale::set(1.0, prefs.get());
    settle();
    EXPECT_EQ(subtitleOf("studyTextScale"), QStringLiteral("100٪ · للتفسير والإعراب وسائر أدوات الدراسة."));
    // The tile opens the size's own page over the panel, which stays.
    auto* tile = panel->findChild<SettingsRow*>(QStringLiteral("studyTextScale"));
    ASSERT_TRUE(tile);
    tile->activate();
    settle();
    // The page is searched for from the window, as it lies over the panel and not inside it. The
    // QPointer turns null when the page is deleted, which is how the end of the test proves that
    // going back destroyed it.
    QPointer<StudyTextSizeScreen> page =
        dynamic_cast<StudyTextSizeScreen*>(panel->window()->findChild<QWidget*>(QStringLiteral("studyTextSizeScreen")));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(panel->isVisible());
    auto* larger = page->findChild<QAbstractButton*>(QStringLiteral("studyTextLarger"));
    ASSERT_TRUE(larger);
    QTest::mouseClick(larger, Qt::LeftButton);
    settle();
    // One press moves from 1.0 to the next step, 1.08, and the tile behind the page shows it as
    // 108.
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.08);
    EXPECT_EQ(subtitleOf("studyTextScale"), QStringLiteral("108٪ · للتفسير والإعراب وسائر أدوات الدراسة."));
    StudyTextScale::set(StudyTextScale::kMax, prefs.get());
    settle();
    EXPECT_FALSE(larger->isEnabled()) << "nothing above the last step";
    // Its back (Escape, the back button) takes it away and leaves the panel.
    EXPECT_TRUE(RouteNavigator::maybePop(page));
    settle();
    EXPECT_FALSE(page);
    EXPECT_TRUE(panel->isVisible());
    StudyTextScale::set(1.0, prefs.get());
}

TEST_F(QuranReaderSettingsPanelTest, TheStudyTilesOpenTheTafsirAndEachStudyKindAtTheReadersSurah) {
    EXPECT_FALSE(panel->findChild<SettingsRow*>(QStringLiteral("studyTafsir")))
        << "with nowhere to open them only the size is offered";
    QList<std::pair<QString, QVariantMap>> pushed;
    panel->setPushNamed([&pushed](const QString& route, const QVariantMap& arguments) {
        pushed.append({route, arguments});
    });
    settle();
    // The order counts as well as the set: the rows found in the section are compared with this
    // list one by one.
    const QStringList keys{"studyTextScale",    "studyTafsir",       "studyTranslation", "studyIrab",
                           "studyWordMeanings", "studySarf",         "studyBalagha",     "studyTopics",
                           "studyAsbab",        "studyMutashabihat", "studyWaqafat",     "studyQiraat"};
    QWidget* section = panel->findChild<QWidget*>(QStringLiteral("studySection"));
    ASSERT_TRUE(section);
    QStringList shown;
    for (SettingsRow* row : section->findChildren<SettingsRow*>()) shown << row->objectName();
    EXPECT_EQ(shown, keys);

    panel->findChild<SettingsRow*>(QStringLiteral("studyTafsir"))->activate();
    panel->findChild<SettingsRow*>(QStringLiteral("studyWaqafat"))->activate();
    // No settle() is needed before this, since activating a tile calls the handler directly.
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed[0].first, QStringLiteral("/quran/tafsir-books"));
    EXPECT_EQ(pushed[1].first, QStringLiteral("/quran/browse"));
    EXPECT_EQ(pushed[1].second.value(QStringLiteral("feature")).toString(), QStringLiteral("waqafat"));
    EXPECT_FALSE(pushed[1].second.contains(QStringLiteral("surah"))) << "no reading position known";
}

TEST_F(QuranReaderSettingsPanelTest, APaletteChipStoresItsFamilyAndTheStripFollows) {
    auto* picker =
        dynamic_cast<MushafPalettePicker*>(panel->findChild<QWidget*>(QStringLiteral("mushafPalettePicker")));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selected(), 0);
    // Chips are named after the family, and the family name is what gets stored: "blue" here, not
    // "sky_blue", the id of the light palette at the same position.
    QWidget* blue = picker->findChild<QWidget*>(QStringLiteral("paletteChip-blue"));
    ASSERT_TRUE(blue);
    QTest::mouseClick(blue, Qt::LeftButton, {}, blue->rect().center());
    settle();
    EXPECT_EQ(settings->mushafPaletteId.value(), QStringLiteral("blue"));
    // Fetched again, since storing the new id may have replaced the picker along with the rest of
    // the list.
    picker = dynamic_cast<MushafPalettePicker*>(panel->findChild<QWidget*>(QStringLiteral("mushafPalettePicker")));
    EXPECT_EQ(picker->selected(), 5);
    EXPECT_TRUE(picker->chips().value(5)->property("selected").toBool());
    EXPECT_FALSE(picker->chips().value(0)->property("selected").toBool());
}

}  // namespace

namespace {

TEST_F(QuranReaderSettingsPanelTest, ANarrowStripScrollsItsChosenChipIntoView) {
    // Chosen before the picker exists, so this covers the strip's opening position and not its
    // reaction to a later change.
    settings->mushafPaletteId.set(QStringLiteral("turquoise"));
    MushafPalettePicker picker(*settings);
    picker.resize(260, picker.sizeHint().height());
    picker.show();
    QTest::qWait(20);
    ASSERT_EQ(picker.selected(), 9);
    QScrollArea* strip = picker.strip();
    // Without room to scroll, the last chip would be in view anyway and the check below would
    // prove nothing.
    ASSERT_GT(strip->horizontalScrollBar()->maximum(), 0) << "the strip must be narrower than its chips";
    // The last chip, which starts the strip scrolled as far as it goes.
    const QRect shown(picker.chips().value(9)->mapTo(strip->viewport(), QPoint(0, 0)), picker.chips().value(9)->size());
    EXPECT_TRUE(strip->viewport()->rect().contains(shown)) << shown.x() << " in " << strip->viewport()->width();
}

}  // namespace
