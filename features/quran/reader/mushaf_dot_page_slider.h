#pragma once

#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/spring_simulation.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/page_division_cue.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "platform/base/observable.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MushafSliderBubble;

// The page ruler of the reader's bottom bar: ticks for the pages around the
// reading position under a fixed centre marker, later pages to the left as
// in a right-to-left book. Dragging previews a page in a bubble above the
// ruler (with its surah once that is known) and releasing jumps there; a
// click on a tick jumps to it; while the reader pages, the ruler follows.
// The same bubble tells the division and prostration cues of a settled page.
//
// A drag runs with the book, as the left arrow key and the left button do:
// to the left goes to later pages, the marker travelling over the ticks. It
// takes kDragPixelsPerPage of pointer travel per page, more than the ticks'
// spacing, so a page can be aimed at: a whole 800-pixel drag spans about 22.
class MushafDotPageSlider : public QWidget {
public:
    static constexpr double kPixelsPerPage = 15;
    static constexpr double kDragPixelsPerPage = 36;
    static constexpr double kDeadZone = 18;
    static constexpr int kTicksEachSide = 12;
    static constexpr int kHeight = 30;
    static constexpr int kLandingMs = 780;
    static constexpr int kCueEventMs = 2600;
    static constexpr int kCueLeadMs = 150;
    static constexpr int kCueTailMs = 750;
    static constexpr int kCueFadeMs = 250;

    struct Observables {
        Observable<std::optional<int>>* previewPage = nullptr;
        Observable<std::optional<MushafPageChrome>>* previewChrome = nullptr;
        Observable<std::optional<PageCue>>* pageCue = nullptr;
        Observable<std::optional<double>>* pagerPosition = nullptr;
    };

    MushafDotPageSlider(int page, int pageCount, std::function<void(int)> onJump, Observables observables,
                        QWidget* parent = nullptr);
    ~MushafDotPageSlider() override;

    // The reader's page changed (a turn, a jump, a landing drag).
    void setPage(int page);
    int page() const { return m_page; }
    void setColours(const MushafChrome& chrome);
    // The pages that open a surah: their ticks stand taller, in the accent.
    void setSurahStarts(QSet<int> pages);

    // Where the ruler stands (a fractional page) and where it is heading.
    double centerPage() const;
    double springTarget() const { return m_target; }
    bool animating() const { return m_motion != Motion::none; }
    bool dragging() const { return m_dragging; }
    std::optional<int> pendingTarget() const { return m_pending; }
    int hapticPulses() const { return m_pulses; }
    // The horizontal centre of a page's tick, in the slider's coordinates.
    double tickX(int page) const;

    // The drag, as the pointer drives it.
    void dragStart();
    void dragUpdate(double dx);
    void dragEnd();
    void dragCancel();
    // A click on the ruler at x: the nearest tick's page is jumped to,
    // unless it is the current page.
    void tapAt(double x);

    MushafSliderBubble* bubble() const;
    bool bubbleShown() const;
    std::optional<PageCue> currentCue() const { return m_cue; }
    // The event shown and the bubble's opacity `ms` into a cue of `events`
    // events.
    struct CueFrame {
        std::optional<int> event;
        double opacity = 1;
    };
    static CueFrame cueFrameAt(double ms, int events);
    static int cueLength(int events) { return events * kCueEventMs + kCueTailMs; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    QSize sizeHint() const override { return {240, kHeight}; }
    QSize minimumSizeHint() const override { return {60, kHeight}; }

private:
    enum class Motion { none, spring, ease };
    void cutTo(double x);
    void springTo(double x);
    void easeTo(double x);
    void tick();
    void onPager(std::optional<double> p);
    void onCue(const std::optional<PageCue>& cue);
    void endCue();
    void setPreviewPage(int page);
    void clearPreviewPage();
    bool showBubble();
    void hideBubble();
    void refreshBubble();
    std::optional<QPointF> measureAnchor() const;

    int m_page;
    int m_count;
    std::function<void(int)> m_onJump;
    Observables m_obs;
    QSet<int> m_surahStarts;
    QColor m_accent{0xB8, 0x9A, 0x45};
    bool m_dark = false;
    MushafChrome m_chrome;

    double m_dragOffset = 0;
    double m_rawDrag = 0;
    bool m_dragging = false;
    int m_hapticTick = 0;
    int m_pulses = 0;
    std::optional<int> m_pending;
    std::optional<QPointF> m_press;
    bool m_pressDragged = false;

    double m_pos;
    double m_target;
    double m_velocity = 0;
    Motion m_motion = Motion::none;
    std::optional<SpringSimulation> m_spring;
    double m_easeFrom = 0;
    QElapsedTimer m_motionClock;
    QTimer m_frame;
    std::optional<double> m_lastPager;
    QTimer m_landing;

    QVariantAnimation m_cueAnim;
    std::optional<PageCue> m_cue;
    QPointer<MushafSliderBubble> m_bubble;
    OverlayEntryRef m_bubbleEntry;
    std::optional<QPointF> m_anchor;

    std::vector<Subscription> m_subscriptions;
};

// The face of the slider's bubble: the surah and the page, and the cue's
// label when a cue is told.
class MushafSliderBubble : public QWidget {
public:
    static constexpr int kAppearMs = 120;
    static constexpr int kResizeMs = 180;
    static constexpr int kCueSwitchMs = 180;

    explicit MushafSliderBubble(QWidget* parent = nullptr);
    void setContent(int page, const QString& surahName, double scale, std::optional<PageCueEvent> cue,
                    const MushafChrome& chrome);
    void setFade(double opacity);
    double fade() const { return m_opacity; }
    int page() const { return m_page; }
    const QString& surahName() const { return m_surah; }
    std::optional<PageCueEvent> cue() const { return m_event; }
    // The size its content asks for; the bubble moves to it over kResizeMs.
    QSize naturalSize() const;
    QSize sizeHint() const override;
    // How far the cue now shown has come in (1 once its fade is done).
    double cueOpacity() const;
    // Told at each step of a change of size, so that whoever places the
    // bubble places it again.
    std::function<void()> onResized;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString pageText() const;
    double cueWidth(const std::optional<PageCueEvent>& event) const;
    int m_page = 0;
    QString m_surah;
    double m_scale = 1;
    std::optional<PageCueEvent> m_event;
    MushafChrome m_chrome;
    double m_opacity = 1;
    QVariantAnimation m_appear;
    QSize m_from;
    QSize m_to;
    QVariantAnimation m_resize;
    std::optional<PageCueEvent> m_leaving;
    QVariantAnimation m_cueSwitch;
};

// Where the bubble goes over the window: centred over the anchor and kept
// inside the margins, `gap` above it.
QRect placeSliderBubble(const QSize& window, const QSize& bubble, QPointF anchor, double leftMargin, double rightMargin,
                        double gap);
