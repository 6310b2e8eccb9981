#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SheetLiquidChrome;

// A modal sheet over every page of its window: the barrier, the motion in
// and out (500 ms each way) and the sheet body. It closes with a value, or
// with nothing when it is dismissed (a tap on the barrier, Escape, or the
// sheet dragged down to its minimum).
class SheetRoute : public QWidget {
    Q_OBJECT

public:
    // The widest a sheet gets; wider windows centre it.
    static constexpr int kMaxSheetWidth = 640;

    enum class Kind { draggable, fixed };

    ~SheetRoute() override;

    // The sheet route a widget lies in, or nullptr.
    static SheetRoute* of(const QWidget* inside);

    // Closes with `value`; later calls are ignored.
    void close(const QVariant& value = {});
    bool isClosing() const { return m_closing; }

    // 0 (hidden) .. 1 (open), along the opening or closing curve.
    qreal progress() const;
    AnimationController& motion() { return m_motion; }

    // The draggable sheet (null for a fixed one).
    SpringDraggableScrollableSheet* sheet() const { return m_sheet; }
    SheetLiquidChrome* chrome() const;
    // The sheet's box as laid out when fully open, in route coordinates.
    QRect openBoxGeometry() const;

signals:
    // The value the sheet was closed with; sent once, when closing starts.
    void finished(const QVariant& value);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    friend class SmoothDraggableSheet;
    friend class AppModalBottomSheet;
    SheetRoute(QWidget* window, Kind kind);
    void present();
    void layoutBody();
    QRect bodyColumn() const;

    Kind m_kind;
    AnimationController m_motion;
    OverlayEntryRef m_entry;
    bool m_closing = false;
    // draggable
    SpringDraggableScrollableSheet* m_sheet = nullptr;
    // fixed
    SheetLiquidChrome* m_fixedChrome = nullptr;
    std::function<qreal(const QWidget*)> m_heightFactor;
    bool m_fixedDragging = false;
    qreal m_dragStartY = 0;
    qreal m_dragStartValue = 1;
    qint64 m_lastMoveMs = 0;
    qreal m_lastMoveY = 0;
    qreal m_dragVelocity = 0;
};

// Sheets whose height the user drags between a minimum and a maximum and
// which settle with a spring on snap sizes.
class SmoothDraggableSheet {
public:
    // The content builder receives the sheet's context and scroll
    // controller; the content attaches the controller to its scrolling view.
    using Builder = std::function<QWidget*(QWidget* context, SheetScrollController* controller)>;

    // Raises the sheet over the context's window and completes with the
    // close value (null when dismissed).
    static QCoro::Task<QVariant> show(QWidget* context, Builder builder, qreal initialSize, qreal maxSize,
                                      qreal minSize, std::optional<QList<qreal>> snapSizes = std::nullopt);
    // The same, handing back the route instead of waiting.
    static SheetRoute* open(QWidget* context, Builder builder, qreal initialSize, qreal maxSize, qreal minSize,
                            std::optional<QList<qreal>> snapSizes = std::nullopt);

    // The sizes open() builds the sheet with.
    static SheetSizes sizesFor(qreal initialSize, qreal maxSize, qreal minSize,
                               const std::optional<QList<qreal>>& snapSizes);

    // Closes the sheet that `inside` lies in with a value.
    static void close(const QWidget* inside, const QVariant& value = {});
};

struct AdaptiveSheetOptions {
    // Content without scrolling of its own: placed in a scroll view driven by
    // the sheet.
    std::function<QWidget*(QWidget* context)> builder;
    // Content that scrolls itself with the sheet's controller; wins over
    // `builder`.
    SmoothDraggableSheet::Builder scrollableBuilder{};
    qreal minSize = 0.32;
    qreal maxSize = 0.94;
    std::optional<QList<qreal>> snapSizes{};
};

// The common draggable sheet: on the desktop its content sits at the top
// centre, at most 680 wide.
SheetRoute* openAdaptiveSheet(QWidget* context, qreal initialSize, AdaptiveSheetOptions options);
QCoro::Task<QVariant> showAdaptiveSheet(QWidget* context, qreal initialSize, AdaptiveSheetOptions options);

// A sheet of a fixed height fraction (no snapping) that can be dragged down
// to dismiss it.
class AppModalBottomSheet {
public:
    using Builder = std::function<QWidget*(QWidget* context)>;
    using HeightFactor = std::function<qreal(const QWidget* context)>;

    static SheetRoute* open(Builder builder, QWidget* context, HeightFactor heightFactor);
    static QCoro::Task<QVariant> show(Builder builder, QWidget* context, HeightFactor heightFactor);
};
