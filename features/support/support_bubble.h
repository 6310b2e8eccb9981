/*
 * Declares the bubble widget for one message, with accessors to the parts it built. The parts are
 * fixed at construction, and several of the pointers are null when the message has no such part.
 */
#pragma once

#include "data/support/support_records.h"
#include "features/support/support_screen_services.h"
#include "features/support/support_style.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// Only pointers and references to these are used here, so declarations are enough.
class QLabel;
class SupportController;
class SupportTapLabel;

// One message of the conversation: from the thread, or still in the outbox.
class SupportBubble : public QWidget {
    Q_OBJECT

public:
    SupportBubble(SupportController& controller, const SupportStyle& style, std::optional<SupportMessage> message,
                  std::optional<OutboxMessage> pending, std::optional<double> progress,
                  const SupportScreenServices& services, QWidget* parent = nullptr);

    bool fromStaff() const { return m_staff; }
    QString text() const { return m_text; }
    QString timeText() const;
    // The status element's text (empty for the clock sign) and its tap.
    SupportTapLabel* status() const { return m_status; }
    // Null for a message without an outbox entry.
    SupportTapLabel* discardButton() const { return m_discard; }
    // Null unless the outbox entry calls for a note.
    QLabel* note() const { return m_note; }
    // Null when the message has no text, as with a lone photo.
    QLabel* textLabel() const { return m_textLabel; }
    QList<QWidget*> fileViews() const { return m_files; }
    // Whether this bubble still shows `message`/`pending` as they are now.
    bool shows(const std::optional<SupportMessage>& message, const std::optional<OutboxMessage>& pending,
               std::optional<double> progress, bool sendingNow) const;
    // Call again whenever the available width changes; the text's minimum width is worked out from
    // it.
    void setMaxWidth(int width);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SupportStyle m_style;
    bool m_staff = false;
    QString m_text;
    QDateTime m_time;
    std::optional<SupportMessage> m_message;
    std::optional<OutboxMessage> m_pending;
    std::optional<double> m_progress;
    // The sending state as it was at construction, which shows() compares with the current one.
    bool m_sendingNow = false;
    SupportTapLabel* m_status = nullptr;
    SupportTapLabel* m_discard = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_textLabel = nullptr;
    QList<QWidget*> m_files;
};
