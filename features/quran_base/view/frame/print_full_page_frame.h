#pragma once

#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_full_page_controller.h"
#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "features/quran_base/view/geometry/print_full_page_geometry.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"

#include <QString>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>

// The layer under a page that shows its full printed page: it composes the
// page's frame picture once the frame is being revealed (or set to show
// always), swaps it when the page, palette or layout change, and paints it
// at the controller's reveal, from a raster snapshot of its own made at the
// page's settled zoom once one is ready. Transparent to the pointer.
class PrintFullPageFrame : public QWidget {
public:
    // `art` defaults to the registered frame art. `settled`, the page's
    // settled view, sizes the frame's snapshot by its zoom (1 without one).
    PrintFullPageFrame(int page, PrintFullPageController* controller, const PrintFullPageGeometry& geometry,
                       const MushafPalette& palette, PrintFrameArt* art = nullptr, QWidget* parent = nullptr,
                       Observable<MushafSettledView>* settled = nullptr);

    // A page, palette or geometry of a rebuilt page view.
    void rebuild(int page, PrintFullPageController* controller, const PrintFullPageGeometry& geometry,
                 const MushafPalette& palette);

    // The page's zoom, applied over everything the layer paints.
    void setViewTransform(const QTransform& transform);

    const PrintFramePicture* picture() const { return m_picture.get(); }
    const QString& shownKey() const { return m_shownKey; }
    const QString& pendingKey() const { return m_pendingKey; }
    const MushafPageRasterSlot& rasterSlot() const { return m_slot; }
    // Runs the frame layer's paint at the current reveal.
    void paintFrame(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(PrintFullPageController* controller);
    bool revealWanted() const;
    void maybeLoad();
    void drop();
    QCoro::Task<void> load(QString key, PrintFrameInks inks, PrintFrameLayout layout);

    int m_page;
    PrintFullPageController* m_controller;
    PrintFullPageGeometry m_geometry;
    MushafPalette m_palette;
    PrintFrameArt* m_art;
    Subscription m_listening;
    std::shared_ptr<const PrintFramePicture> m_picture;
    QString m_shownKey;
    std::optional<PrintFrameLayout> m_shownLayout;
    QString m_pendingKey;
    QTransform m_view;
    double m_settledZoom = 1;
    // Painting fills it; it goes with the layer.
    mutable MushafPageRasterSlot m_slot;
    Subscription m_repaint;
    Subscription m_settling;
};
