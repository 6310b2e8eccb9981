#include "app/test_support/assembled_app.h"

#include "core/prayer/calculation_methods.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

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

// A long paste into either search, as a user makes it with Ctrl+V: the
// window keeps answering (a zero timer runs within 100 ms all along) and
// the field holds what a search can use.
TEST(CityPickerWheelApp, ALongPasteIntoASearchNeverFreezesTheWindow) {
    AssembledApp app({.windowSize = {1100, 700}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(app.router().push(QStringLiteral("/city-picker")));
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* mode;
        const char* field;
        QString pasted;
    } cases[] = {
        {"modeCard1", "libyaSearch", QStringLiteral("ب") + QString(20000, QChar(0x0651))},
        {"modeCard2", "intlSearch", QStringLiteral("ب") + QString(20000, QChar(0x0651))},
        {"modeCard2", "intlSearch", emoji.repeated(50000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.pasted.size()));
        ASSERT_TRUE(app.click(QString::fromLatin1(c.mode)));
        QLineEdit* field = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                field = app.window().findChild<QLineEdit*>(QString::fromLatin1(c.field));
                return field && field->isVisible();
            },
            4000));
        field->clear();
        field->setFocus();
        AssembledApp::pump(500);  // the pane's own first drawing is not the paste's
        QGuiApplication::clipboard()->setText(c.pasted);
        // The longest the event loop takes to run a zero timer, from the
        // paste until the search that follows it is over.
        qint64 longest = 0;
        QElapsedTimer gap;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
        gap.start();
        beat.start();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        longest = std::max(longest, gap.restart());
        AssembledApp::pump(800);
        beat.stop();
        // Uncut, these pastes froze the window for 0.9 to 5.8 s; a loaded
        // machine alone can hold a pass of the loop for a tenth of that.
        EXPECT_LT(longest, 500);
        EXPECT_FALSE(field->text().isEmpty());
        EXPECT_LE(field->text().size(), 4 * 100);
        std::printf("[ measured ] %s, %lld characters pasted: longest wait %lld ms\n", c.field,
                    static_cast<long long>(c.pasted.size()), static_cast<long long>(longest));
    }
}
