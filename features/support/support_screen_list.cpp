// The conversation: the list of bubbles, one a message, kept from one
// rebuild to the next while a message shows the same.
#include "features/support/support_screen.h"

#include "features/support/support_controller.h"
#include "features/support/support_screen_rules.h"

#include <QHBoxLayout>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// Builds the scrolling column once. The stretch added here stays at index 0 of m_listLayout, and
// rebuildList clears rows from index 1 on, so a short conversation is pushed to the bottom edge.
// Removing that stretch would make rebuildList keep a stale row in its place.
void SupportScreen::buildList() {
    m_list = new QScrollArea(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setSpacing(8);
    m_listLayout->addStretch(1);
    m_list->setWidget(m_listContent);
    // Within 4 pixels of the end counts as being at the bottom: with a maximum of 500, a value of
    // 496 sets the flag and 495 clears it.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { m_atBottom = value >= m_list->verticalScrollBar()->maximum() - 4; });
    // New or taller bubbles extend the range without moving the value, so the view is moved to the
    // new end, but not for a reader who has scrolled up.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (m_atBottom) m_list->verticalScrollBar()->setValue(max);
    });
}

// Skips entries whose bubble has been destroyed, so the result can be shorter than m_bubbles.
QList<SupportBubble*> SupportScreen::bubbles() const {
    QList<SupportBubble*> list;
    for (const auto& b : m_bubbles)
        if (b) list << b.data();
    return list;
}

// Lays out fresh rows and reuses the bubbles whose key and content still match. Deleting a row
// layout leaves its widgets alive, since they belong to m_listContent.
void SupportScreen::rebuildList() {
    const QList<SupportMessage> messages = m_controller.messages();
    const QList<OutboxMessage> pending = m_controller.pending();
    QHash<QString, SupportBubble*> old;
    for (const auto& b : std::as_const(m_bubbles))
        if (b) old.insert(b->property("supportKey").toString(), b.data());
    while (m_listLayout->count() > 1) delete m_listLayout->takeAt(1);
    QList<QPointer<SupportBubble>> next;
    // Four fifths of the width but at least 120: a width of 300 gives 240, a width of 100 gives
    // 120.
    const int maxWidth = std::max(120, static_cast<int>(width() * 0.8));
    auto place = [&](const QString& key, const std::optional<SupportMessage>& message,
                     const std::optional<OutboxMessage>& outbox, std::optional<double> progress, bool sendingNow) {
        // Taking the bubble out of the map means that what is left in `old` after both loops has
        // no message any more.
        SupportBubble* bubble = old.take(key);
        if (!bubble || !bubble->shows(message, outbox, progress, sendingNow)) {
            if (bubble) {
                // Hidden at once, because deleteLater waits for the event loop and the old bubble
                // would show until then.
                bubble->hide();
                bubble->deleteLater();
            }
            bubble = new SupportBubble(m_controller, m_style, message, outbox, progress, m_services, m_listContent);
            bubble->setProperty("supportKey", key);
        }
        bubble->setMaxWidth(maxWidth);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        // The developer at the end side (left), the user at the start (right).
        if (bubble->fromStaff()) {
            row->addStretch(1);
            row->addWidget(bubble);
        } else {
            row->addWidget(bubble);
            row->addStretch(1);
        }
        m_listLayout->addLayout(row);
        next << bubble;
    };
    for (const SupportMessage& m : messages) place(supportBubbleKey(m), m, std::nullopt, std::nullopt, false);
    for (const OutboxMessage& m : pending)
        place(supportBubbleKey(m), std::nullopt, m, m_controller.progress(m.clientId),
              m_controller.isSending(m.clientId));
    for (SupportBubble* gone : std::as_const(old)) {
        gone->hide();
        gone->deleteLater();
    }
    m_bubbles = next;
}
