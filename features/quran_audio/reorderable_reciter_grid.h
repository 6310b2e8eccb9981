#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/overlay_host.h"
#include "features/quran_audio/recitation.h"
#include "features/quran_audio/reciter_slot_geometry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class FrameTicker;
class QAbstractScrollArea;
class QVariantAnimation;
class ReorderableReciterGrid;
class SpringSimulation;

// One reciter in the grid, keyed by its recitation id so that it keeps its
// state when the order changes. It is drawn at its slot moved by its shift;
// while arranging it bobs and swells gently. A long press lifts it (140 ms is enough
// while arranging); a tap outside arranging opens it.
class ReorderableReciterCell : public QWidget {
    Q_OBJECT

public:
    ReorderableReciterCell(ReorderableReciterGrid* grid, Recitation recitation, QWidget* content);
    ~ReorderableReciterCell() override;

    const QString& id() const { return m_recitation.id; }
    const Recitation& recitation() const { return m_recitation; }
    QWidget* content() const { return m_content; }
    void setContent(Recitation recitation, QWidget* content);
    // The displayed displacement from the cell's slot.
    QPointF currentShift() const;
    QPointF targetShift() const { return m_to; }
    bool isGliding() const { return m_gliding; }
    qreal phase() const { return m_phase; }
    // The float's lift now applied (0 at rest).
    qreal floatLift() const { return m_floatLift; }
    // How far the float lifts the cell's content now, in pixels.
    qreal bobOffset() const;
    // The carried cell's content is hidden while its copy rides above.
    bool contentHidden() const { return m_hidden; }
    bool carried() const;

    // The accessibility moves, one place earlier or later.
    static QString forwardActionName();
    static QString backwardActionName();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    friend class ReorderableReciterGrid;
    // Jumps to `shift` at once.
    void jumpTo(QPointF shift);
    // Glides from where it stands to `shift` on the make-room spring.
    void glideTo(QPointF shift, qint64 nowMs);
    // Advances the glide; false once it has come to rest.
    bool stepGlide(qint64 nowMs);
    void applyLook(qreal floatLift, bool carried);

    ReorderableReciterGrid* m_grid;
    Recitation m_recitation;
    QWidget* m_content = nullptr;
    qreal m_phase;
    qreal m_floatLift = 0;
    bool m_hidden = false;
    QPointF m_from, m_to;
    qreal m_move = 1;
    bool m_gliding = false;
    qint64 m_glideStart = 0;
    std::unique_ptr<SpringSimulation> m_glide;
    QTimer m_hold;
    QPointF m_pressGlobal;
    bool m_pressed = false;
    bool m_pressMoved = false;
    bool m_lifted = false;
};

// The reciter catalogue as a reorderable grid in the slots of a
// ReciterSlotGeometry. A lifted reciter rides above everything in the
// window's overlay, the others glide aside to make room, the enclosing
// scroll view scrolls by itself near its edges, and on release the copy
// springs into its new slot and the move is reported.
class ReorderableReciterGrid : public QWidget {
    Q_OBJECT

public:
    // `lift` is none for a cell in its place and the eased lift 0..1 for
    // the carried copy.
    using CellBuilder = std::function<QWidget*(const Recitation& recitation, std::optional<qreal> lift)>;
    struct Actions {
        // A drag started outside arranging mode.
        std::function<void()> onArrange;
        // A finished move of one recitation.
        std::function<void(int from, int to)> onReorder;
        // A tap outside arranging mode.
        std::function<void(const Recitation&)> onOpen;
    };

    ReorderableReciterGrid(CellBuilder builder, Actions actions, QWidget* parent = nullptr);
    ~ReorderableReciterGrid() override;

    static constexpr int kQuickHoldMs = 140;
    static constexpr int kLiftMs = 160;
    static constexpr qreal kMoveThreshold = 24;
    static constexpr qreal kAutoScrollBand = 80;

    // A new list; a drag whose ids or order differ from it is cancelled.
    void setItems(QList<Recitation> items);
    const QList<Recitation>& items() const { return m_items; }
    void setSlotGeometry(const ReciterSlotGeometry& geometry);
    const ReciterSlotGeometry& slotGeometry() const { return m_geometry; }
    // While arranging, cells follow `floatController` (0..1, repeating);
    // none when the platform asks for less motion.
    void setArranging(bool arranging, QVariantAnimation* floatController);
    bool arranging() const { return m_arranging; }
    // Bands of the scroll view that bars cover: the edge zones start inside
    // them.
    void setAutoScrollInsets(qreal top, qreal bottom);
    // Builds every cell's content again (a mark or the layout changed).
    void rebuildContents();

    // One place earlier (-1) or later (+1), at once; nothing past the ends.
    void nudge(int index, int delta);

    bool hasDrag() const { return m_drag.has_value(); }
    bool dropping() const { return m_drag && m_drag->dropFrom.has_value(); }
    int dragFrom() const { return m_drag ? m_drag->from : -1; }
    int dragTo() const { return m_drag ? m_drag->to : -1; }
    bool dragMoved() const { return m_drag && m_drag->moved; }
    int epoch() const { return m_epoch; }
    qreal liftValue() const { return m_lift.value(); }
    QWidget* carriedCopy() const { return m_copy; }
    ReorderableReciterCell* cellFor(const QString& id) const;
    QList<ReorderableReciterCell*> cellsInOrder() const;
    int indexOf(const QString& id) const;

signals:
    // The target slot of the drag changed.
    void targetChanged(int to);
    void dragFinished();

private:
    friend class ReorderableReciterCell;
    friend class CarriedReciterCopy;
    struct DragSession {
        int from = 0;
        int to = 0;
        Recitation recitation;
        QPointF grab;
        QPointF origin;
        QPointer<QAbstractScrollArea> scrollable;
        qreal startPixels = 0;
        QPointF pointer;
        QPointF startPointer;
        bool moved = false;
        std::optional<QPointF> dropFrom;
    };

    void start(ReorderableReciterCell* cell, QPointF globalPosition);
    void move(QPointF globalPosition);
    void end();
    void cancel();
    void finish();
    void settle();
    void lost();
    void retarget();
    void onAutoScrollTick(qreal elapsed);
    QPointF originNow() const;
    QPointF carriedTopLeft() const;
    qreal easedLift() const;
    qreal scrollOffset() const;
    QPointF shiftFor(int index) const;
    // Places every cell: gliding to new shifts, or jumping after a new epoch.
    void placeCells(bool jump);
    void stepMotion();
    void applyFloat();
    void syncCells();
    void reorderItems(int from, int to);
    QAbstractScrollArea* enclosingScroll() const;
    qint64 nowMs() const { return m_clock.elapsed(); }

    CellBuilder m_builder;
    Actions m_actions;
    QList<Recitation> m_items;
    std::map<QString, ReorderableReciterCell*> m_cells;
    ReciterSlotGeometry m_geometry;
    bool m_arranging = false;
    QPointer<QVariantAnimation> m_float;
    QMetaObject::Connection m_floatConnection;
    qreal m_topInset = 0, m_bottomInset = 0;

    std::optional<DragSession> m_drag;
    int m_epoch = 0;
    qreal m_lastTick = 0;
    AnimationController m_lift{kLiftMs};
    qreal m_drop = 0;
    std::unique_ptr<SpringSimulation> m_dropSpring;
    qint64 m_dropStart = 0;
    FrameTicker* m_autoScroll;
    FrameTicker* m_motion;
    QElapsedTimer m_clock;
    OverlayEntryRef m_overlay;
    QPointer<QWidget> m_copy;
};
