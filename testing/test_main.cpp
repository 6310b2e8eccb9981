#include <gtest/gtest.h>

#include <QApplication>

// Every test executable runs inside a QApplication (offscreen in CTest), so
// timers, coroutines and widgets behave as in the program.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
