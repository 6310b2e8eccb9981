/*
 * Checks the Qt host's stored values, sign-in entry and window placement, and the text conversions
 * behind that entry. Each platform test points a QtHostPlatform at files under its own TempDir,
 * then reads back what it wrote through the same object, a second object or the raw file. The
 * conversion tests call the sign-in functions directly and need no files.
 */
#include "host/qt_host_platform.h"
#include "host/sign_in_entry.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

namespace {

// The braces fill Locations in the order its fields are declared. All three are strings, so a
// swapped pair would still compile and send registry values to the autostart file.
QtHostPlatform::Locations locationsIn(const TempDir& dir) {
    return {dir.file(u"config/Sabelune/registry.ini"_qs), dir.file(u"config/autostart/Sabelune.desktop"_qs),
            u"/opt/sabelune/Sabelune"_qs};
}

TEST(QtHostPlatformTest, RegistryValuesKeepTheirTypesInTheIniFile) {
    TempDir dir;
    QtHostPlatform platform(locationsIn(dir));
    EXPECT_FALSE(platform.readDword(u"TrayExplained"_qs));
    EXPECT_FALSE(platform.readBinary(u"WindowPlacement"_qs));

    // The record mixes zero bytes with 0a, 0d, 5c and 3d, which in a text file are line breaks, a
    // backslash and an equals sign; all must come back unchanged.
    const QByteArray record = QByteArray::fromHex("2c00000000000000ff00ff0a0d5c3d");
    ASSERT_TRUE(platform.writeDword(u"TrayExplained"_qs, 1));
    ASSERT_TRUE(platform.writeBinary(u"WindowPlacement"_qs, record));

    // A second object over the same file shows that the values do not live only in the members of
    // the first.
    QtHostPlatform reread(locationsIn(dir));
    EXPECT_EQ(reread.readDword(u"TrayExplained"_qs), 1u);
    EXPECT_EQ(reread.readBinary(u"WindowPlacement"_qs), record);
    // A value of the other type reads as absent.
    EXPECT_FALSE(reread.readBinary(u"TrayExplained"_qs));
    EXPECT_FALSE(reread.readDword(u"WindowPlacement"_qs));

    // The temporary QSettings is destroyed at the end of the statement and writes its change out
    // then. A string that is no number must read as absent, not as 0.
    QSettings(dir.file(u"config/Sabelune/registry.ini"_qs), QSettings::IniFormat)
        .setValue(u"TrayExplained"_qs, u"yes"_qs);
    EXPECT_FALSE(reread.readDword(u"TrayExplained"_qs));
}

TEST(QtHostPlatformTest, SignInEntryIsAnAutostartFileStartingThisExecutableHidden) {
    TempDir dir;
    QtHostPlatform platform(locationsIn(dir));
    EXPECT_FALSE(platform.signInEntry());
    EXPECT_TRUE(platform.removeSignInEntry());  // nothing there counts as removed

    const QString command = u"\"/opt/sabelune/Sabelune\" --background"_qs;
    ASSERT_TRUE(platform.writeSignInEntry(command));
    const QString file = QString::fromUtf8(dir.read(u"config/autostart/Sabelune.desktop"_qs));
    EXPECT_TRUE(file.startsWith(u"[Desktop Entry]\n"_qs));
    // The line breaks at both ends pin the whole line, so an extra escape or argument would fail
    // the check.
    EXPECT_TRUE(file.contains(u"\nExec=\"/opt/sabelune/Sabelune\" --background\n"_qs)) << file.toStdString();
    EXPECT_TRUE(file.contains(u"\nType=Application\n"_qs));
    EXPECT_EQ(platform.signInEntry(), command);

    ASSERT_TRUE(platform.removeSignInEntry());
    EXPECT_FALSE(platform.signInEntry());
}

TEST(SignInEntryTest, ExecQuotingKeepsAnyPath) {
    // The fourth path holds a quote followed by a blank, the same pair that ends the program part,
    // so it survives only if the last such pair is taken as the end.
    const QStringList paths{
        u"/opt/sabelune/Sabelune"_qs,
        u"/home/user/My Apps/Sabelune"_qs,
        u"/home/u/$HOME/`x`/100%/back\\slash/Sabelune"_qs,
        u"/home/u/say \"hi\" /Sabelune"_qs,
        u"/home/مستخدم/سابلون/Sabelune"_qs,
    };
    for (const QString& path : paths) {
        const QString command = u"\""_qs + path + u"\" --background"_qs;
        EXPECT_EQ(commandFromAutostartFile(autostartFileContent(command)), command) << path.toStdString();
    }
    EXPECT_EQ(execFromCommand(u"\"/a b/$x%\" --background"_qs), u"\"/a b/\\$x%%\" --background"_qs);
}

TEST(SignInEntryTest, HiddenOrIncompleteFilesAreNoEntry) {
    EXPECT_FALSE(commandFromAutostartFile("[Desktop Entry]\nType=Application\n"));
    EXPECT_FALSE(commandFromAutostartFile("[Desktop Entry]\nExec=/bin/x\nHidden=true\n"));
    EXPECT_FALSE(commandFromAutostartFile("[Other]\nExec=/bin/x\n"));
    EXPECT_FALSE(commandFromAutostartFile("[Desktop Entry]\nExec=/bin/x\nX-GNOME-Autostart-enabled=false\n"));
    EXPECT_EQ(commandFromAutostartFile("[Desktop Entry]\nExec=/bin/x\nX-GNOME-Autostart-enabled=true\n"), u"/bin/x"_qs);
    EXPECT_EQ(commandFromAutostartFile("# comment\n[Desktop Entry]\nHidden=false\nExec = \"/bin/x\" --background\n"),
              u"\"/bin/x\" --background"_qs);
}

// The host's rectangles are outer ones: a window asked for at 0,0 and the
// size of a 900 x 700 screen has its frame there and no more, and the
// placement read back is the rectangle asked for, in the stored format.
TEST(QtHostPlatformTest, TheWindowsFrameIsTheRectangleAskedForAndIsStoredBack) {
    TempDir dir;
    QtHostPlatform platform(locationsIn(dir));
    const QRect asked(0, 0, 900, 700);
    ASSERT_TRUE(platform.createWindow(u"Sabelune"_qs, asked));
    platform.showWindow(ShowMode::normal);
    // Placement settles through events, so they are run before it is read back.
    QCoreApplication::processEvents();
    const auto placement = platform.windowPlacement();
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->normalRect(), asked);
    EXPECT_EQ(placement->toBytes().size(), int(WindowPlacement::byteSize));
    const QRect moved(60, 40, 820, 650);
    WindowPlacement again = *placement;
    again.setNormalRect(moved);
    ASSERT_TRUE(platform.setWindowPlacement(again));
    QCoreApplication::processEvents();
    EXPECT_EQ(platform.windowPlacement()->normalRect(), moved);
    platform.destroyWindow();
}

}  // namespace
