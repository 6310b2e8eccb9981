#pragma once

#include "ui/widgets/fa_glyph.h"
#include "platform/base/observable.h"

#include <QAbstractButton>
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class AnimationController;
class MiniPlayerProgressRow;
class QAction;
class QLabel;
class QHBoxLayout;
class QGraphicsOpacityEffect;

// The colours a player is drawn in: the reader chrome's raised surface, ink,
// secondary text, hairline and accent, and the inactive track of its
// progress row.
struct PlayerBarColours {
    bool dark = false;
    QColor raised{0xFA, 0xF6, 0xEE};
    QColor ink{0x2B, 0x25, 0x1E};
    QColor secondary{0x6E, 0x64, 0x58};
    QColor hairline{0, 0, 0, 20};
    QColor accent{0xC5, 0xA0, 0x59};
    QColor track{0, 0, 0, 31};

    // The chrome of the mushaf palette in force (the printed look without a
    // theme service).
    static PlayerBarColours current();
};

// A transport button of the compact players: an icon in a 38 × 42 box (48
// and a filled accent circle for the central one, 34 when compact), dimmed to
// 38 % and inert while disabled. A long press, when given, runs its own
// action (the tooltip then opens only on request, so it does not pop up
// under the finger).
class MiniPlayerControlButton : public QAbstractButton {
public:
    struct Face {
        FaGlyph icon;
        QString label;
        bool enabled = false;
        std::function<void()> onTap{};
        bool emphasised = false;
        bool primary = false;
        bool busy = false;
        bool compact = false;
        std::function<void()> onLongPress{};
        QString longPressHint{};
    };

    static constexpr int kLongPressMs = 500;

    explicit MiniPlayerControlButton(QWidget* parent = nullptr);
    void setFace(Face face);
    const Face& face() const { return m_face; }
    void setColours(const PlayerBarColours& colours);
    // What the icon is drawn in for the face and the theme.
    QColor iconColour() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

private:
    Face m_face;
    PlayerBarColours m_colours;
    QTimer m_longPress;
    bool m_longPressed = false;
    QVariantAnimation m_spin;
};

// A circular corner action: a 38 × 38 disc of the accent (18 % while it has
// an action, 8 % without, the change easing over 180 ms) holding the glyph,
// in a round tap area of `size`.
class MiniPlayerHeaderAction : public QAbstractButton {
public:
    MiniPlayerHeaderAction(FaGlyph icon, QString label, QColor colour, std::function<void()> onTap, int size = 42,
                           QWidget* parent = nullptr);
    void set(FaGlyph icon, QString label, QColor colour, std::function<void()> onTap);
    void setAccent(const QColor& accent);
    bool actionable() const { return bool(m_onTap); }
    const QColor& colour() const { return m_colour; }
    const FaGlyph& glyph() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_icon;
    QColor m_colour;
    QColor m_accent{0xC5, 0xA0, 0x59};
    std::function<void()> m_onTap;
    QVariantAnimation m_fill;
};

// A corner action given by the owner in place of the default one; `symbol`
// names the platform-native symbol, which this build never shows.
struct PlayerCornerAction {
    FaGlyph icon;
    QString symbol;
    QString label;
    std::function<void()> onTap;
    bool active = false;
};

// Everything the compact player shows and does, computed by its owner from
// the published playback state; an empty action means none.
struct ReaderPlayerBarConfig {
    using Action = std::function<void()>;
    using Ms = std::chrono::milliseconds;

    // The caller's switch; only true counts as expanded, and the bar writes
    // it (true or false, never none) when the user toggles or drags.
    Observable<std::optional<bool>>* expanded = nullptr;
    QString title{};
    QString statusText{};
    FaGlyph playIcon = faSolid(0xF04B);
    double progress = 0;
    std::optional<Ms> position{};
    std::optional<Ms> duration{};
    int ayahRepeatCount = 0;
    bool isBusy = false;
    bool isPlaying = false;
    bool controlsEnabled = true;
    bool expandable = false;
    Action onPlayPause{};
    Action onSeekBack{};
    Action onSeekForward{};
    bool ayahStepping = false;
    Action onPreviousAyah{};
    Action onNextAyah{};
    Action onPreviousSegment{};
    Action onNextSegment{};
    Action onQueue{};
    Action onRepeatAyah{};
    std::function<void(Ms)> onSeekTo{};
    Action onRecitationMenu{};
    Action onSettings{};
    Action onDownloads{};
    Action onClose{};
    std::optional<PlayerCornerAction> leadingAction{};
    std::optional<PlayerCornerAction> trailingAction{};
    bool showQueueButton = false;
    bool showRepeatButton = false;
    bool glassSurface = false;
    Action onEndListening{};
};

// The one compact recitation player: a handle, a title line and a row of
// three transport buttons between two corner actions, with a thin progress
// line along its foot; expanded, a progress row with scrubbing and a row of
// further buttons unroll under the transport row. It holds no playback
// logic: the owner passes what to show and the actions on every change. A
// vertical drag anywhere on it opens or folds it (a fling of 300 px/s
// decides; otherwise more than half open opens), and a quick fling down on
// a folded bar while nothing sounds closes the player.
class ReaderPlayerBar : public QWidget {
public:
    static constexpr int kHandleHeight = 14;
    static constexpr int kMainRowHeight = 48;
    static constexpr double kFallbackSectionHeight = 96;
    static constexpr int kOpenMs = 320;
    static constexpr int kFoldMs = 260;
    static constexpr double kFlingVelocity = 300;
    static constexpr double kCloseVelocity = 700;

    explicit ReaderPlayerBar(ReaderPlayerBarConfig config, QWidget* parent = nullptr);
    ~ReaderPlayerBar() override;

    void setConfig(ReaderPlayerBarConfig config);
    const ReaderPlayerBarConfig& config() const { return m_config; }
    void setColours(const PlayerBarColours& colours);

    // 0 folded .. 1 open.
    double reveal() const { return m_reveal; }
    bool dragging() const { return m_dragging; }
    bool revealRunning() const { return m_revealAnim.state() == QAbstractAnimation::Running; }
    // The toggle of a tap on the handle or the title line.
    void toggle();
    // The drag, in the bar's own terms (downwards positive, px and px/s).
    void dragStart();
    void dragUpdate(double delta);
    void dragEnd(std::optional<double> velocity);
    void dragCancel();
    double sectionHeight() const;
    // The accessibility hint of the title line and whether it offers
    // "أغلق المشغل".
    QString titleHint() const;
    bool offersCloseAction() const;

    // The parts, for the owner's look and for tests.
    MiniPlayerControlButton* backButton() const { return m_back; }
    MiniPlayerControlButton* centralButton() const { return m_central; }
    MiniPlayerControlButton* forwardButton() const { return m_forward; }
    // In order, the queue button only with `showQueueButton`, the repeat
    // button only with `showRepeatButton`.
    QList<MiniPlayerControlButton*> extraButtons() const;
    MiniPlayerHeaderAction* leadingCorner() const { return m_leading; }
    MiniPlayerHeaderAction* trailingCorner() const { return m_trailing; }
    MiniPlayerProgressRow* progressRow() const { return m_progressRow; }
    QWidget* titleLine() const { return m_titleLine; }
    QAction* closeAction() const { return m_closeAction; }
    QWidget* section() const { return m_section; }
    // The progress line's drawn width fraction and opacity.
    double progressLineFraction() const { return m_lineFraction; }
    double progressLineOpacity() const { return 1 - m_reveal; }

    // Called whenever the bar's wanted height changes (the section unrolls).
    std::function<void()> onHeightChanged;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void build();
    void apply();
    void follow();
    void setReveal(double value);
    void animateReveal(double target, int ms, QEasingCurve::Type curve);
    void watchExpanded();
    bool expandedNow() const;
    void writeExpanded(bool value);
    void place();
    void pointerPress(QPointF global);
    bool pointerMove(QPointF global);
    bool pointerRelease(QPointF global, bool cancelled);
    void watchChildren(QWidget* root);

    ReaderPlayerBarConfig m_config;
    PlayerBarColours m_colours;
    double m_reveal = 0;
    bool m_dragging = false;
    QVariantAnimation m_revealAnim;
    QVariantAnimation m_lineAnim;
    double m_lineFraction = 0;
    Subscription m_expandedWatch;
    Subscription m_themeWatch;
    Observable<std::optional<bool>>* m_watched = nullptr;

    QWidget* m_surface = nullptr;  // the glass panel, or the bar itself
    QWidget* m_content = nullptr;
    QWidget* m_handle = nullptr;
    QWidget* m_titleLine = nullptr;
    QHBoxLayout* m_titleRow = nullptr;
    QWidget* m_titleGlyph = nullptr;
    std::optional<int> m_glyphSurah;
    QColor m_glyphInk;
    QAction* m_closeAction = nullptr;
    QLabel* m_titleText = nullptr;
    QLabel* m_separator = nullptr;
    QLabel* m_status = nullptr;
    MiniPlayerHeaderAction* m_leading = nullptr;
    MiniPlayerHeaderAction* m_trailing = nullptr;
    MiniPlayerControlButton* m_back = nullptr;
    MiniPlayerControlButton* m_central = nullptr;
    MiniPlayerControlButton* m_forward = nullptr;
    QWidget* m_section = nullptr;  // the clip that unrolls
    QWidget* m_sectionBody = nullptr;
    QGraphicsOpacityEffect* m_sectionFade = nullptr;
    MiniPlayerProgressRow* m_progressRow = nullptr;
    QList<MiniPlayerControlButton*> m_extras;  // queue, previous, end, next, repeat
    QWidget* m_line = nullptr;

    // The pointer that may become a drag.
    std::optional<QPointF> m_pressAt;
    QPointF m_lastAt;
    QElapsedTimer m_moveClock;
    double m_velocity = 0;
    QPointer<QAbstractButton> m_pressedButton;
};

// Lets its child grow in from the bottom edge (300 ms, ease-out cubic) and
// shrink away (240 ms, ease-in cubic) with its last content still drawn, then
// take no room at all.
class PlayerBandPresence : public QWidget {
public:
    static constexpr int kGrowMs = 300;
    static constexpr int kShrinkMs = 240;

    // Starts shown, without animation, when given a child.
    explicit PlayerBandPresence(QWidget* child = nullptr, QWidget* parent = nullptr);

    // A child replaces what is shown and grows in unless fully shown; none
    // shrinks the band away, keeping the last child until it is gone.
    void setChild(QWidget* child);
    QWidget* shown() const { return m_shown; }
    bool hasChild() const { return m_hasChild; }
    // The height factor: the presence through the curve of its direction.
    double heightFactor() const;
    AnimationController& presence() { return *m_presence; }

    // Called on every change of the wanted height.
    std::function<void()> onHeightChanged;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void changed();

    AnimationController* m_presence;
    QPointer<QWidget> m_shown;
    bool m_hasChild = false;
};
