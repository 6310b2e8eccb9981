#include "features/whats_new/notice_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace {

constexpr const char* kRoleProperty = "noticeAccessibleRole";

enum class Mark { heading = 1, hidden, single };

// One answer for every marked widget: the role its mark gives, the label's
// text or the accessible name as its name, and no children where the
// widget stands for what it holds.
class NoticeAccessible : public QAccessibleWidget {
public:
    NoticeAccessible(QWidget* w, Mark mark)
        : QAccessibleWidget(w, mark == Mark::heading  ? QAccessible::Heading
                               : mark == Mark::hidden ? QAccessible::NoRole
                                                      : QAccessible::StaticText),
          m_mark(mark) {}

    QString text(QAccessible::Text t) const override {
        if (m_mark == Mark::hidden) return {};
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        return widget()->accessibleName();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_mark == Mark::hidden) s.invisible = true;
        return s;
    }
    int childCount() const override { return m_mark == Mark::heading ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int index) const override {
        return m_mark == Mark::heading ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return m_mark == Mark::heading ? QAccessibleWidget::indexOfChild(child) : -1;
    }

private:
    Mark m_mark;
};

QAccessibleInterface* noticeAccessibleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const int mark = object->property(kRoleProperty).toInt();
    if (mark == 0) return nullptr;
    return new NoticeAccessible(static_cast<QWidget*>(object), Mark(mark));
}

void mark(QWidget* widget, Mark how) {
    static const bool installed = (QAccessible::installFactory(noticeAccessibleFactory), true);
    Q_UNUSED(installed);
    if (!widget) return;
    widget->setProperty(kRoleProperty, int(how));
    // An answer made before the mark (a label announces itself as it is
    // made) gives way to the marked one.
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget);
        known && !dynamic_cast<NoticeAccessible*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

}  // namespace

namespace notice_accessible {

void markHeading(QWidget* widget) { mark(widget, Mark::heading); }
void markHidden(QWidget* widget) { mark(widget, Mark::hidden); }
void markSingle(QWidget* widget) { mark(widget, Mark::single); }

}  // namespace notice_accessible
