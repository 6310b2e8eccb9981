#include "app/test_support/assembled_app.h"

#include "core/prayer/calculation_methods.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// A notch of the mouse wheel over the middle of `target`, as the window
// system delivers it: spontaneous, so that it goes on to the parents when
// the widget under the pointer leaves it.
void wheelNotch(QWidget* target, int angle) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(target, &e);
}

QAbstractScrollArea* scrollerAround(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
    return nullptr;
}

}  // namespace

// The wheel over the list of calculation methods scrolls the page, as over
// any other part of it, and leaves the chosen method as it was.
TEST(CityPickerWheelApp, TheWheelOverTheMethodsScrollsAndKeepsTheMethod) {
    AssembledApp app({.windowSize = {1100, 700}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(app.router().push(QStringLiteral("/city-picker")));
    ASSERT_TRUE(app.click(QStringLiteral("modeCard2")));
    QWidget* methods = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            methods = app.window().findChild<QWidget*>(QStringLiteral("calculationMethodPanel"));
            return methods && methods->isVisible();
        },
        4000));
    AssembledApp::pump(100);
    const QString method = prayers.calculationMethod.value();
    QList<QWidget*> tiles;
    for (QWidget* w : methods->findChildren<QWidget*>())
        if (w->objectName().startsWith(QLatin1String("method:")) && w->isVisible()) tiles << w;
    ASSERT_GE(tiles.size(), 3);
    QAbstractScrollArea* page = scrollerAround(methods);
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(0);

    // Down over a method card, notch by notch: each moves the page.
    QWidget* under = tiles.at(tiles.size() / 2);
    int last = page->verticalScrollBar()->value();
    for (int notch = 0; notch < 3; ++notch) {
        wheelNotch(under, -120);
        AssembledApp::pump(30);
        EXPECT_GT(page->verticalScrollBar()->value(), last) << "notch " << notch << " did not scroll";
        last = page->verticalScrollBar()->value();
        EXPECT_EQ(prayers.calculationMethod.value(), method) << "notch " << notch << " changed the method";
    }
    // And back up, over the same cards.
    for (int notch = 0; notch < 3; ++notch) {
        wheelNotch(tiles.at(tiles.size() / 2), 120);
        AssembledApp::pump(30);
    }
    EXPECT_LT(page->verticalScrollBar()->value(), last);
    EXPECT_EQ(prayers.calculationMethod.value(), method);
    app.keep(QStringLiteral("h127"), QStringLiteral("city_picker_methods"));
    // The method cards themselves, with their descriptions.
    if (auto* area = qobject_cast<QScrollArea*>(page); area && area->widget())
        page->verticalScrollBar()->setValue(methods->mapTo(area->widget(), QPoint(0, 0)).y());
    app.keep(QStringLiteral("h127"), QStringLiteral("city_picker_method_cards"));
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}
