#pragma once

#include "features/onboarding/onboarding_flow.h"
#include "features/onboarding/onboarding_layout.h"
#include "platform/base/observable.h"

#include <QImage>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

class ClampedText;
class LearningPill;
class OnboardingButton;
class PermissionResultChip;
class PhonePreview;
class QGraphicsOpacityEffect;
class StatusLine;
class StepCounter;

// The copy column of a step: kicker, title, body, learning points and, for
// a permission step, its choices or its answer.
class OnboardingCopyPanel : public QWidget {
    Q_OBJECT

public:
    OnboardingCopyPanel(OnboardingFlow* flow, int index, QWidget* parent = nullptr);
    void refresh(const onboarding_layout::PageMetrics& metrics);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    OnboardingButton* primary() const { return m_primary; }
    OnboardingButton* secondary() const { return m_secondary; }
    PermissionResultChip* chip() const { return m_chip; }
    StatusLine* status() const { return m_status; }
    ClampedText* title() const { return m_title; }
    const std::vector<LearningPill*>& pills() const { return m_pills; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int place(int width, bool apply);

    OnboardingFlow* m_flow;
    int m_index;
    onboarding_layout::PageMetrics m_metrics;
    ClampedText* m_kicker;
    ClampedText* m_title;
    ClampedText* m_body;
    std::vector<LearningPill*> m_pills;
    QWidget* m_choices = nullptr;
    OnboardingButton* m_primary = nullptr;
    OnboardingButton* m_secondary = nullptr;
    PermissionResultChip* m_chip = nullptr;
    StatusLine* m_status = nullptr;
    PermissionState m_shownState = PermissionState::idle;
};

// One step: the phone preview and the copy column, side by side on wide
// landscape pages, stacked otherwise. Plays its entrance when first shown.
class OnboardingSetupPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEntranceMs = 620;

    OnboardingSetupPage(OnboardingFlow* flow, int index, const QImage& picture, QWidget* parent = nullptr);
    void refresh();

    const onboarding_layout::PageMetrics& metrics() const { return m_metrics; }
    OnboardingCopyPanel* copy() const { return m_copy; }
    PhonePreview* preview() const { return m_preview; }
    // The page's own forward button; shown only on wide pages.
    OnboardingButton* forward() const { return m_forward; }
    // Where the copy block and the preview were put, entrance offsets aside.
    QRect copyRect() const { return m_copyRect; }
    QRect previewRect() const { return m_previewRect; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void relayout();
    void applyEntrance(qreal t);

    OnboardingFlow* m_flow;
    int m_index;
    onboarding_layout::PageMetrics m_metrics;
    PhonePreview* m_preview;
    OnboardingCopyPanel* m_copy;
    OnboardingButton* m_forward;
    QGraphicsOpacityEffect* m_previewFade;
    QGraphicsOpacityEffect* m_copyFade;
    QVariantAnimation m_enter;
    qreal m_progress = 0;
    bool m_entered = false;
    QRect m_copyRect, m_previewRect;
};

// The screen of "/onboarding": the top bar with the step counter and the
// skip button, one page per step, and on narrow windows the footer with the
// forward button. Esc skips while skipping is offered.
class OnboardingScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageMs = 380;

    OnboardingScreen(OnboardingServices services, const QVariant& routeArgument, QWidget* parent = nullptr);
    ~OnboardingScreen() override;

    OnboardingFlow& flow() { return *m_flow; }
    // The page of step `index`, or nullptr before it was needed.
    OnboardingSetupPage* page(int index) const;
    // The forward button the user sees: the footer's or the page's.
    OnboardingButton* visibleForward() const;
    QWidget* skipButton() const { return m_skip; }
    bool footerShown() const;
    StepCounter* counter() const { return m_counter; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    OnboardingSetupPage* ensurePage(int index);
    void refresh();
    void relayout();
    void placePages();
    void showPage(int index);
    void focusPreferred();

    OnboardingFlow* m_flow;
    std::vector<QImage> m_pictures;
    std::vector<OnboardingSetupPage*> m_pages;
    QWidget* m_content;
    QWidget* m_topBar;
    StepCounter* m_counter;
    QWidget* m_name;
    QWidget* m_skip;
    QWidget* m_strip;
    QWidget* m_footer;
    OnboardingButton* m_footerForward;
    QVariantAnimation m_slide;
    qreal m_offset = 0;
    std::vector<bool> m_wasUnlocked;
    PermissionState m_shownState = PermissionState::idle;
    Subscription m_language;
};
