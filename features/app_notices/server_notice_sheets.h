#pragma once

#include "features/whats_new/notice_sheet_frame.h"
#include "features/app_notices/server_notice_models.h"

#include <functional>

class QLabel;

// The maker's announcement of a newer version: its texts and items, "update
// now" and, unless the update is required, "later" and the grabber.
class UpdateSheet : public NoticeSheetFrame {
    Q_OBJECT

public:
    UpdateSheet(WhatsNewTheme theme, UpdateAnnouncement announcement, std::function<void()> onUpdate,
                std::function<void()> onLater, SheetScrollController* controller, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    // Null when the announcement has no version, or no body.
    QLabel* version() const { return m_version; }
    QLabel* body() const { return m_body; }
    QAbstractButton* updateButton() const { return m_update; }
    // Null for a required update.
    QAbstractButton* laterButton() const { return m_later; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_body = nullptr;
    QAbstractButton* m_update = nullptr;
    QAbstractButton* m_later = nullptr;
};

// One of the maker's broadcast messages, with its button when it has a
// usable one, else a single "OK".
class BroadcastSheet : public NoticeSheetFrame {
    Q_OBJECT

public:
    BroadcastSheet(WhatsNewTheme theme, BroadcastMessage message, std::function<void()> onAction,
                   std::function<void()> onClose, bool hasButton, SheetScrollController* controller,
                   QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLabel* body() const { return m_body; }
    // The broadcast's own icon tile; null when it shows the program's icon.
    QWidget* iconTile() const { return m_iconTile; }
    QAbstractButton* primary() const { return m_primary; }
    // Null without a button.
    QAbstractButton* closeButton() const { return m_close; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QWidget* m_iconTile = nullptr;
    QAbstractButton* m_primary = nullptr;
    QAbstractButton* m_close = nullptr;
};
