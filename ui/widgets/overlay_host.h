#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class OverlayHost;

// One entry of an overlay: a widget shown above every page of its window.
// An entry is inserted once and removed at most once; whoever asks first
// (for example a replacing toast or the toast's own end) removes it and
// later requests are ignored.
class OverlayEntry {
public:
    using Layout = std::function<QRect(const QSize& windowSize)>;

    QWidget* widget() const { return m_widget; }
    bool isMounted() const { return !m_removed && m_widget; }
    // Removes the entry; true only for the call that actually removed it.
    bool remove();
    // Lays the widget out again (after its content changed size).
    void relayout();

private:
    friend class OverlayHost;
    QPointer<OverlayHost> m_host;
    QPointer<QWidget> m_widget;
    Layout m_layout;
    bool m_removed = false;
};

using OverlayEntryRef = std::shared_ptr<OverlayEntry>;

// The overlay of a top-level widget: a layer above all of its pages. It is
// attached once to a window; entries are that window's direct children,
// kept on top of every other child and laid out again when the window
// resizes. Attach it to any top-level widget (the root window, a test
// window).
class OverlayHost : public QObject {
    Q_OBJECT

public:
    // The window's host, created on first use.
    static OverlayHost* attach(QWidget* topLevel);
    // The host of the context's window, or nullptr when it has none.
    static OverlayHost* of(const QWidget* context);

    QWidget* window() const { return m_window; }

    // Shows `content` above everything (later entries above earlier ones).
    // Without a layout the content fills the window.
    OverlayEntryRef insert(QWidget* content, OverlayEntry::Layout layout = {});
    const std::vector<OverlayEntryRef>& entries() const { return m_entries; }

signals:
    void entryInserted(QWidget* content);
    void entryRemoved(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OverlayHost(QWidget* window);
    friend class OverlayEntry;
    void removeEntry(OverlayEntry* entry);
    void layoutEntry(OverlayEntry& entry);
    void raiseEntries();

    QWidget* m_window;
    std::vector<OverlayEntryRef> m_entries;
    bool m_raisePending = false;
};
