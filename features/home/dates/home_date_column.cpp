/*
 * Makes the date column usable through assistive technology as a button with three actions: press,
 * previous day and next day. A factory registered with QAccessible supplies the interface, whose
 * actions call the same tap() and step() as the column itself.
 */
#include "features/home/dates/home_date_column.h"

#include "features/home/screen/home_text.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class HomeDateColumnAccessible : public QAccessibleWidget {
public:
    explicit HomeDateColumnAccessible(HomeDateColumn* column) : QAccessibleWidget(column, QAccessible::Button) {}

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::pressAction(), HomeDateColumn::previousDayAction(),
                HomeDateColumn::nextDayAction()};
    }
    // The two day actions are named by text that is already translated, so the name doubles as the
    // description.
    QString localizedActionDescription(const QString& name) const override {
        if (name == QAccessibleActionInterface::pressAction()) return HomeText::tr("إعدادات التاريخ");
        return name;
    }
    // Names are matched against the same functions that actionNames() lists; an unknown name does
    // nothing.
    void doAction(const QString& name) override {
        auto* column = static_cast<HomeDateColumn*>(widget());
        if (name == QAccessibleActionInterface::pressAction())
            column->tap();
        else if (name == HomeDateColumn::previousDayAction())
            column->step(false);
        else if (name == HomeDateColumn::nextDayAction())
            column->step(true);
    }
};

// Returning null for other objects leaves them to the remaining factories.
QAccessibleInterface* homeDateColumnFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("HomeDateColumn") && object && object->isWidgetType())
        return new HomeDateColumnAccessible(static_cast<HomeDateColumn*>(object));
    return nullptr;
}

}  // namespace

HomeDateColumn::HomeDateColumn(std::function<void()> onTap, std::function<void(bool)> step, QWidget* parent)
    : TapArea(std::move(onTap), parent), m_step(std::move(step)) {
    // A static local is initialised once per process, so further columns do not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(homeDateColumnFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleDescription(HomeText::tr("إعدادات التاريخ"));
}

void HomeDateColumn::step(bool forward) {
    if (m_step) m_step(forward);
}

QString HomeDateColumn::previousDayAction() { return HomeText::tr("اليوم السابق"); }
QString HomeDateColumn::nextDayAction() { return HomeText::tr("اليوم التالي"); }
