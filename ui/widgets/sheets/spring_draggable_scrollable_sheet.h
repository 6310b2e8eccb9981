#pragma once

#include "ui/widgets/sheets/spring_sheet_physics.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FrameTicker;
class SpringDraggableScrollableSheet;

// The scroll controller a sheet hands to its content. The content attaches
// it to its scrolling view; dragging that view then resizes the sheet until
// the sheet reaches its maximum, after which the view itself scrolls, and
// scrolling back to the view's top hands the drag back to the sheet.
class SheetScrollController : public QObject {
    Q_OBJECT

public:
    explicit SheetScrollController(SpringDraggableScrollableSheet* sheet);

    void attach(QAbstractScrollArea* view);
    QAbstractScrollArea* view() const { return m_view; }
    // The view's vertical scroll offset (0 without a view).
    qreal offset() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Sample {
        qint64 ms;
        qreal y;
    };
    void applyUserOffset(qreal delta);
    qreal releaseVelocity(qint64 releaseMs, qreal releaseY) const;

    SpringDraggableScrollableSheet* m_sheet;
    QPointer<QAbstractScrollArea> m_view;
    bool m_pressed = false;
    bool m_dragging = false;
    qreal m_pressY = 0;
    qreal m_lastY = 0;
    QList<Sample> m_samples;
};

// The body of a draggable sheet: a bottom-anchored box whose height is the
// current size times the height the sheet is offered. Released, it settles
// on a snap size with a critically damped spring, advanced once per display
// frame. The content is built once and kept while the size changes.
class SpringDraggableScrollableSheet : public QWidget {
    Q_OBJECT

public:
    using Builder = std::function<QWidget*(QWidget* parent, SheetScrollController* controller)>;

    SpringDraggableScrollableSheet(const SheetSizes& sizes, Builder builder, QWidget* parent = nullptr);
    ~SpringDraggableScrollableSheet() override;

    const SheetExtent& extent() const { return *m_extent; }
    SheetScrollController* controller() const { return m_controller; }
    QWidget* content() const { return m_content; }
    // The box the content fills, in this widget's coordinates.
    QRect boxGeometry() const;

    // New sizes for the same sheet. A sheet that has moved keeps its size;
    // a new snap list (even an equal one) settles the sheet again after the
    // next frame.
    void setSizes(const SheetSizes& sizes);
    // Asks the builder again; a different widget replaces the content.
    void rebuildContent();

    // Releases the sheet at `velocity` pixels per second (positive grows).
    void goBallistic(qreal velocity);
    bool isSettling() const;
    bool isFlingingContent() const;
    // Stops the settle and any content fling (a new drag starts).
    void stopActivity();

    Tolerance tolerance() const;

signals:
    void sizeNotified(qreal size, qreal minSize, bool closeAtMinimum);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    friend class SheetScrollController;
    void layoutBox();
    void flingContent(qreal velocity);
    void wireExtent();

    SheetSizes m_sizes;
    Builder m_builder;
    std::unique_ptr<SheetExtent> m_extent;
    SheetScrollController* m_controller;
    QPointer<QWidget> m_content;
    FrameTicker* m_settleTicker;
    FrameTicker* m_flingTicker;
    std::unique_ptr<SheetSettleMotion> m_settle;
    std::optional<FrictionSimulation> m_fling;
};
