/*
 * Keeps a list of widgets above all other children of one window. insert() parents, places and
 * raises a widget, and an event filter on the window places the entries again on resize or show
 * and raises them again after another child is added. Removal starts at the entry, which calls
 * back into its host.
 */
#include "ui/widgets/overlay_host.h"

#include <QEvent>
#include <QTimer>

bool OverlayEntry::remove() {
    if (m_removed) return false;
    // Set before the host is called, so a second remove() from a slot of entryRemoved returns
    // false.
    m_removed = true;
    if (m_host) m_host->removeEntry(this);
    return true;
}

void OverlayEntry::relayout() {
    if (isMounted() && m_host) m_host->layoutEntry(*this);
}

OverlayHost::OverlayHost(QWidget* window) : QObject(window), m_window(window) {
    setObjectName(QStringLiteral("OverlayHost"));
    window->installEventFilter(this);
}

OverlayHost* OverlayHost::attach(QWidget* topLevel) {
    if (!topLevel) return nullptr;
    QWidget* window = topLevel->window();
    // The constructor makes the host a direct child of the window, which is how it is found again.
    if (auto* existing = window->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new OverlayHost(window);
}

OverlayHost* OverlayHost::of(const QWidget* context) {
    if (!context) return nullptr;
    const QWidget* window = context->window();
    return window->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
}

OverlayEntryRef OverlayHost::insert(QWidget* content, OverlayEntry::Layout layout) {
    auto entry = std::make_shared<OverlayEntry>();
    entry->m_host = this;
    entry->m_widget = content;
    entry->m_layout = std::move(layout);
    // Reparenting hides a widget, hence the show() below.
    content->setParent(m_window);
    m_entries.push_back(entry);
    layoutEntry(*entry);
    content->show();
    content->raise();
    emit entryInserted(content);
    return entry;
}

void OverlayHost::removeEntry(OverlayEntry* entry) {
    // Read first, since the erase may drop the last reference to the entry. It is null when the
    // widget was already destroyed.
    QWidget* content = entry->m_widget;
    std::erase_if(m_entries, [entry](const OverlayEntryRef& e) { return e.get() == entry; });
    if (content) {
        content->hide();
        // Deferred: removal is often asked from inside the content's own
        // handlers.
        content->deleteLater();
    }
    emit entryRemoved(content);
}

void OverlayHost::layoutEntry(OverlayEntry& entry) {
    if (!entry.m_widget) return;
    const QSize size = m_window->size();
    entry.m_widget->setGeometry(entry.m_layout ? entry.m_layout(size) : QRect(QPoint(0, 0), size));
}

void OverlayHost::raiseEntries() {
    m_raisePending = false;
    // In insertion order, so the latest entry ends on top.
    for (const auto& e : m_entries)
        if (e->m_widget) e->m_widget->raise();
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // Loops over a copy, because a layout callback may insert or remove entries.
            for (const auto& e : std::vector<OverlayEntryRef>(m_entries)) layoutEntry(*e);
        } else if (event->type() == QEvent::ChildAdded && !m_entries.empty() && !m_raisePending) {
            // A page added after an entry must still lie below it.
            m_raisePending = true;
            // Waits for the event loop, so several children added in one go cost a single raise.
            QTimer::singleShot(0, this, &OverlayHost::raiseEntries);
        }
    }
    return QObject::eventFilter(watched, event);
}
