/*
 * Tells assistive technology how to read chosen widgets, marks chrome that floats over content,
 * and lays out a row of equal cells. For accessibility, the mark functions set a dynamic property
 * through markAccessible(), and a factory registered with Qt reads that property when an interface
 * is asked for and returns the matching class. The row layout measures and places its items from
 * one cellWidth(), so that the height it reports belongs to the width its cells get.
 */
#include "features/adhkar_collections/adhkar_v2_chrome.h"

#include "ui/theme/app_fonts.h"
#include "ui/widgets/scope_markers.h"
#include "ui/widgets/tap_target.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

FloatingRouteChrome::FloatingRouteChrome(QWidget* child, QWidget* parent) : QWidget(parent) {
    mark(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
}

bool FloatingRouteChrome::isActive(const QWidget* context) {
    return ScopeMarkers::encloses(context, ScopeMarkers::kFloatingRouteChrome);
}

void FloatingRouteChrome::mark(QWidget* widget) { ScopeMarkers::mark(widget, ScopeMarkers::kFloatingRouteChrome); }

namespace {

constexpr const char* kHeadingProperty = "adhkarHeading";
constexpr const char* kHiddenProperty = "adhkarAccessibleHidden";
constexpr const char* kButtonProperty = "adhkarAccessibleButton";

class AdhkarHeadingAccessible : public QAccessibleWidget {
public:
    explicit AdhkarHeadingAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The label's text is read at the time of the question, so a later setText() is
            // followed without marking again.
            if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
            return widget()->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }
};

// What a widget whose content another element reads answers: nothing to
// read, and marked invisible so that readers pass over it.
class AdhkarHiddenAccessible : public QAccessibleWidget {
public:
    explicit AdhkarHiddenAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    // Reporting no children keeps readers from walking into the widgets inside, which have
    // interfaces of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A tap target read as one button: its accessible name, a press that runs
// it, and none of the pieces it is drawn with.
class AdhkarButtonAccessible : public QAccessibleWidget {
public:
    explicit AdhkarButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction())
            if (auto* target = qobject_cast<TapTarget*>(widget())) target->activate();
    }
};

// Qt asks this for objects of other kinds too, so the type is checked before the cast, and a null
// answer lets Qt go on to its other factories. For a widget with several marks, hidden is tested
// before heading and heading before button.
QAccessibleInterface* adhkarAccessibleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (object->property(kHiddenProperty).toBool()) return new AdhkarHiddenAccessible(widget);
    if (object->property(kHeadingProperty).toBool()) return new AdhkarHeadingAccessible(widget);
    if (object->property(kButtonProperty).toBool()) return new AdhkarButtonAccessible(widget);
    return nullptr;
}

// Sets the property that the factory reads; what answered for the widget
// before (a label announces its text as it is made, and that answer is
// kept) gives way to the new one.
void markAccessible(QWidget* widget, const char* property) {
    static const bool installed = (QAccessible::installFactory(adhkarAccessibleFactory), true);
    Q_UNUSED(installed);
    // The property is set before the query, because a query with no stored interface runs the
    // factory and already yields the right class. An older interface of another class is deleted,
    // so that the next query runs the factory.
    widget->setProperty(property, true);
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget);
        known && !dynamic_cast<AdhkarHeadingAccessible*>(known) && !dynamic_cast<AdhkarHiddenAccessible*>(known) &&
        !dynamic_cast<AdhkarButtonAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

}  // namespace

void markAdhkarHeading(QWidget* widget) { markAccessible(widget, kHeadingProperty); }

void hideFromAdhkarAccessibility(QWidget* widget) { markAccessible(widget, kHiddenProperty); }

void markAdhkarButton(TapTarget* target) { markAccessible(target, kButtonProperty); }

namespace AppToolbarMetrics {

AppTextStyle browseTitle(const QColor& color) {
    AppTextStyle s;
    s.families = {AppFonts::interface};
    s.size = 17;
    s.height = 1.5;
    s.features = {QStringLiteral("ss01")};
    s.weight = 900;
    s.color = color;
    return s;
}

}  // namespace AppToolbarMetrics

namespace AppAdaptiveButtonMetrics {

// With an inset of 34 this gives 34 + 16 + 44 + 16 = 110; without one, 76.
qreal pinnedBarScrollExtent(qreal bottomSafeInset) { return bottomSafeInset + 16 + 44 + 16; }

}  // namespace AppAdaptiveButtonMetrics

AdhkarV2EqualHeightRow::AdhkarV2EqualHeightRow(int columns, int gap, QWidget* parent)
    : QLayout(parent), m_columns(columns), m_gap(gap) {
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass, so they are deleted here; the widgets they wrap belong
// to the parent widget and stay. takeAt() returns null once the list is empty, which ends the
// loop.
AdhkarV2EqualHeightRow::~AdhkarV2EqualHeightRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void AdhkarV2EqualHeightRow::setColumns(int columns) {
    if (columns == m_columns) return;
    m_columns = columns;
    invalidate();
}

void AdhkarV2EqualHeightRow::setGap(int gap) {
    if (gap == m_gap) return;
    m_gap = gap;
    invalidate();
}

// Example: 920 wide with 3 columns and a gap of 10 gives (920 - 20) / 3 = 300. At least one column
// is assumed, which avoids a division by zero, and a width smaller than the gaps gives 0.
qreal AdhkarV2EqualHeightRow::cellWidth(int width) const {
    const int n = std::max(1, m_columns);
    return std::max<qreal>(0, (width - qreal(m_gap) * (n - 1)) / n);
}

void AdhkarV2EqualHeightRow::addItem(QLayoutItem* item) {
    m_items << item;
    invalidate();
}

QLayoutItem* AdhkarV2EqualHeightRow::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* AdhkarV2EqualHeightRow::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int AdhkarV2EqualHeightRow::rowHeight(int width) const {
    // Cells are measured at the rounded-down width and placed at the rounded one: a cell of 326.67
    // is measured at 326 and set to 327, so wrapped text does not get less width than it was
    // measured with.
    const int cell = int(std::floor(cellWidth(width)));
    int tallest = kMinHeight;
    for (QLayoutItem* item : m_items) {
        const int h = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
        tallest = std::max(tallest, h);
    }
    return tallest;
}

int AdhkarV2EqualHeightRow::heightForWidth(int width) const { return rowHeight(width); }

QSize AdhkarV2EqualHeightRow::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : m_items) width = std::max(width, item->sizeHint().width());
    const int n = std::max(1, m_columns);
    const int total = width * n + m_gap * (n - 1);
    return {total, rowHeight(total)};
}

QSize AdhkarV2EqualHeightRow::minimumSize() const { return {0, kMinHeight}; }

void AdhkarV2EqualHeightRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const qreal cell = cellWidth(rect.width());
    const int height = rect.height();
    const bool rtl = (parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight) == Qt::RightToLeft;
    for (int i = 0; i < m_items.size(); ++i) {
        // Positions are computed from the index with the fraction kept, so rounding does not add
        // up along the row. Right to left, 920 wide with cells of 300 and a gap of 10, the cells
        // start at 620, 310 and 0. There is no wrapping: an item past the column count lands
        // outside the rectangle.
        const qreal step = i * (cell + m_gap);
        const qreal x = rtl ? rect.width() - step - cell : step;
        // Qt mirrors a layout's geometry for right-to-left widgets; the row
        // places its cells itself, so it hands Qt the already mirrored box.
        m_items[i]->setGeometry(QRect(rect.x() + int(std::lround(x)), rect.y(), int(std::lround(cell)), height));
    }
}
