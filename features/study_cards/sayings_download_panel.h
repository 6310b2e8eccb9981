#pragma once

#include "data/study_json/sayings_pack.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// Offers the sayings pack for download while it is not installed, and
// shows the download's progress and failure.
class SayingsDownloadPanel : public QWidget {
public:
    SayingsDownloadPanel(SayingsPack& pack, QColor accentColour, QColor mutedColour, QColor textColour,
                         QWidget* parent = nullptr);

    // Asks before the installed pack is removed; only a confirmation
    // removes it.
    static QCoro::Task<void> confirmRemove(QWidget* context, SayingsPack& pack);

    const std::optional<SayingsPackInfo>& info() const { return m_info; }

    // Said under the disabled button while no content server is named.
    static QString noServerText();
    // The failure line: the connection is named only when it was to blame.
    static QString failureText(SayingsPackFailure failure);

private:
    QCoro::Task<void> askInfo();
    void sync();

    SayingsPack& m_pack;
    QColor m_accent;
    QColor m_muted;
    QColor m_text;
    std::optional<SayingsPackInfo> m_info;
    QLabel* m_offline = nullptr;
    QPushButton* m_button = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_failure = nullptr;
    Subscription m_subscription;
};
