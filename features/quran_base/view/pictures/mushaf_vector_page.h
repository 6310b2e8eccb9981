#pragma once

#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <QPainterPath>
#include <QPointer>
#include <QTransform>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

// One page of the print drawn from its vector drawing in a palette. While
// shown it pins its picture, so the store never trims it and memory pressure
// cannot free it under the view; it paints through raster snapshots, made
// ahead of painting when the event loop is idle. Without a picture it is a
// plain box in the palette's paper colour: it never shows an error and
// recovers when the picture becomes resident.
class MushafVectorPage : public QWidget {
public:
    static constexpr int kRetryStepMs = 200;
    static constexpr int kMaxFailures = 4;
    static constexpr int kWarmTimeoutMs = 1500;

    MushafVectorPage(MushafPagePictures& pictures, QString asset, const MushafPalette& palette,
                     QWidget* parent = nullptr);
    ~MushafVectorPage() override;

    // Replacing what the view shows: the same asset in an equal palette
    // changes nothing; a new asset goes blank until its picture comes; a new
    // palette keeps the old picture until the new one is adopted.
    void display(const QString& asset, const MushafPalette& palette);
    void setSettledView(const MushafSettledView& view);

    // Where the page goes when the view is a layer over a larger area (a
    // zoomed page, a page moving with its printed frame): its rectangle at
    // rest, the transform from there to the view, and a clip given in the
    // rectangle's coordinates (empty for none). Without one the page fills
    // the view.
    struct Placement {
        QRectF rect;
        QTransform transform;
        QPainterPath clip;
    };
    void setPlacement(std::optional<Placement> placement);
    const std::optional<Placement>& placement() const { return m_placement; }

    const QString& asset() const { return m_asset; }
    const MushafPageRef* reference() const { return m_ref ? &*m_ref : nullptr; }
    int retryCount() const { return m_retryCount; }
    bool listensToResidency() const { return m_residency.active(); }
    bool retryPending() const { return m_retryTimer.isActive(); }
    int retryIntervalMs() const { return m_retryTimer.interval(); }
    MushafPageRasterSlot& baseSlot() { return m_base; }
    // What the last paint put on the screen, and how many paints there were:
    // a turn that shows its page in one change paints the snapshot first.
    enum class Shown { paper, vectors, snapshot };
    Shown lastShown() const { return m_lastShown; }
    int paints() const { return m_paints; }
    MushafPageRasterSlot& detailSlot() { return m_detail; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void resolve(bool duringBuild);
    void adopt(std::optional<MushafPageRef> ref);
    void listenForResidency();
    void warmSnapshotWhenIdle();
    MushafPageSnapshotPainter painter() const;
    // The verified snapshots (by image key, 0 for none) the page would show.
    std::pair<qint64, qint64> shownSnapshots() const;
    std::optional<QRectF> visibleLocalRect() const;
    QSizeF layoutSize() const;
    QCoro::Task<void> acquireLater(MushafPageInks inks, int generation);

    MushafPagePictures& m_pictures;
    QString m_asset;
    const MushafPalette* m_palette;
    std::optional<MushafPageRef> m_ref;
    MushafPageRasterSlot m_base;
    MushafPageRasterSlot m_detail;
    int m_generation = 0;
    int m_retryCount = 0;
    QTimer m_retryTimer;
    Subscription m_residency;
    Subscription m_repaint;
    MushafSettledView m_view;
    std::optional<Placement> m_placement;
    int m_warmGeneration = 0;
    QTimer m_warmTimer;
    Shown m_lastShown = Shown::paper;
    std::pair<qint64, qint64> m_paintedSnapshots{0, 0};
    int m_paints = 0;
};
