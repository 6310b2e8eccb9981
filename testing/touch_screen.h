#pragma once

#include <QPointingDevice>
#include <QTest>

#include <memory>

// A touch screen for one test. Qt registers the device it makes for a test
// but leaves deleting it to the test: held here, it goes with the test.
inline std::unique_ptr<QPointingDevice> makeTouchScreen() {
    return std::unique_ptr<QPointingDevice>(QTest::createTouchDevice());
}
