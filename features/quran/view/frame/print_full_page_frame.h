#pragma once

#include "features/quran/view/frame/tavel_frame_art.h"
#include "features/quran/view/frame/tavel_full_page_controller.h"
#include "features/quran/view/geometry/tavel_full_page_geometry.h"
#include "features/quran/view/palettes/mushaf_palette.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

// The layer under a page that shows its full printed page: it composes the
// page's frame picture once the frame is being revealed (or set to show
// always), swaps it when the page, palette or layout change, and paints it
// at the controller's reveal. Transparent to the pointer.
class TavelFullPageFrame : public QWidget {
public:
    // `art` defaults to the registered frame art.
    TavelFullPageFrame(int page, TavelFullPageController* controller, const TavelFullPageGeometry& geometry,
                       const MushafPalette& palette, TavelFrameArt* art = nullptr, QWidget* parent = nullptr);

    // A page, palette or geometry of a rebuilt page view.
    void rebuild(int page, TavelFullPageController* controller, const TavelFullPageGeometry& geometry,
                const MushafPalette& palette);

    const TavelFramePicture* picture() const { return m_picture.get(); }
    const QString& shownKey() const { return m_shownKey; }
    const QString& pendingKey() const { return m_pendingKey; }
    // Runs the frame layer's paint at the current reveal.
    void paintFrame(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(TavelFullPageController* controller);
    bool revealWanted() const;
    void maybeLoad();
    void drop();
    QCoro::Task<void> load(QString key, TavelFrameInks inks, TavelFrameLayout layout);

    int m_page;
    TavelFullPageController* m_controller;
    TavelFullPageGeometry m_geometry;
    MushafPalette m_palette;
    TavelFrameArt* m_art;
    Subscription m_listening;
    std::shared_ptr<const TavelFramePicture> m_picture;
    QString m_shownKey;
    std::optional<TavelFrameLayout> m_shownLayout;
    QString m_pendingKey;
};
