#pragma once

#include "core/whats_new/whats_new_catalogue.h"
#include "features/whats_new/whats_new_theme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class QGraphicsOpacityEffect;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class SheetScrollController;

// How far the item at `index` of a sheet's list has entered (0 hidden, 1 in
// place) when the entrance controller stands at `value` (0..1): items start
// 40 ms apart, each runs 420 ms of the 980 ms entrance with an ease-out
// cubic, and items from the fifteenth on start together.
qreal whatsNewRiseProgress(qreal value, int index);

// One entering item: it fades in and slides up from 0.12 of its own height
// below its place.
class WhatsNewRise : public QWidget {
    Q_OBJECT

public:
    WhatsNewRise(QWidget* child, int index, QWidget* parent = nullptr);
    int index() const { return m_index; }
    QWidget* child() const { return m_child; }
    void setEntrance(qreal value);
    qreal progress() const { return m_progress; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    QWidget* m_child;
    int m_index;
    qreal m_progress = 1;
    QGraphicsOpacityEffect* m_fade = nullptr;
};

// The release notes of one release with a way into the earlier ones, or
// the archive of earlier releases. Its buttons switch between the two
// views; the primary button of the view it opened in calls `done`.
class WhatsNewSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEntranceMs = 40 * 14 + 420;
    static constexpr int kDriftMs = 18000;

    WhatsNewSheet(WhatsNewTheme theme, std::optional<WhatsNewRelease> release, QList<WhatsNewRelease> earlier,
                  std::function<void()> done, SheetScrollController* controller, QWidget* parent = nullptr);
    ~WhatsNewSheet() override;

    bool archiveShown() const { return m_archive; }
    const std::optional<WhatsNewRelease>& release() const { return m_release; }
    const QList<WhatsNewRelease>& earlier() const { return m_earlier; }
    QScrollArea* list() const { return m_scroll; }
    QList<WhatsNewRise*> items() const { return m_items; }
    QAbstractButton* primaryButton() const { return m_primary; }
    // Null when the view has no way into earlier releases.
    QAbstractButton* earlierButton() const { return m_earlierButton; }
    AnimationController& entrance() const { return *m_entrance; }
    qreal drift() const;
    bool driftRunning() const;

    // Whether the platform asks for reduced animations.
    static bool platformReducesMotion();
    // Tests: stands in for the platform's answer (none: ask the platform).
    static void setReducedMotionForTesting(std::optional<bool> reduced);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuildList();
    void rebuildButtons();
    void showArchive(bool archive);
    void onPrimary();
    void applyMotionRule();
    void applyEntrance(qreal value);
    QWidget* itemRow(const WhatsNewItem& item);

    WhatsNewTheme m_theme;
    std::optional<WhatsNewRelease> m_release;
    QList<WhatsNewRelease> m_earlier;
    std::function<void()> m_done;
    QPointer<SheetScrollController> m_controller;
    bool m_archive;
    std::optional<bool> m_reduced;
    bool m_started = false;
    AnimationController* m_entrance;
    QVariantAnimation* m_drift;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listBody = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QWidget* m_buttons = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    QAbstractButton* m_primary = nullptr;
    QAbstractButton* m_earlierButton = nullptr;
    QWidget* m_grabber = nullptr;
    QList<WhatsNewRise*> m_items;
};
