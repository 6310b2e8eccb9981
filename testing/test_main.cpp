#include <gtest/gtest.h>

#include <QApplication>

// Every test executable runs inside a QApplication (offscreen in CTest), so
// timers, coroutines and widgets behave as in the program.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the built assets are, also when a test binary is
    // started by hand rather than through CTest.
    if (qEnvironmentVariableIsEmpty("SABELUNE_SOURCE_DIR")) qputenv("SABELUNE_SOURCE_DIR", SABELUNE_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("SABELUNE_DATA_DIR")) qputenv("SABELUNE_DATA_DIR", SABELUNE_DATA_DIR_DEFAULT);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
