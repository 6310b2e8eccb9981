#pragma once

#include "core/whats_new/whats_new_catalogue.h"
#include "features/whats_new/notice_sheet_frame.h"
#include "features/whats_new/whats_new_theme.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class SheetScrollController;

// The release notes of one release with a way into the earlier ones, or
// the archive of earlier releases. Its buttons switch between the two
// views; the primary button of the view it opened in calls `done`.
class WhatsNewSheet : public NoticeSheetFrame {
    Q_OBJECT

public:
    WhatsNewSheet(WhatsNewTheme theme, std::optional<WhatsNewRelease> release, QList<WhatsNewRelease> earlier,
                  std::function<void()> done, SheetScrollController* controller, QWidget* parent = nullptr);
    ~WhatsNewSheet() override;

    bool archiveShown() const { return m_archive; }
    const std::optional<WhatsNewRelease>& release() const { return m_release; }
    const QList<WhatsNewRelease>& earlier() const { return m_earlier; }
    QList<WhatsNewRise*> items() const { return rows(); }
    QAbstractButton* primaryButton() const { return m_primary; }
    // Null when the view has no way into earlier releases.
    QAbstractButton* earlierButton() const { return m_earlierButton; }

private:
    void rebuildList();
    void rebuildButtons();
    void showArchive(bool archive);
    void onPrimary();

    std::optional<WhatsNewRelease> m_release;
    QList<WhatsNewRelease> m_earlier;
    std::function<void()> m_done;
    bool m_archive;
    QAbstractButton* m_primary = nullptr;
    QAbstractButton* m_earlierButton = nullptr;
};
