/*
 * Keeps one composed frame picture and paints it at the controller's reveal. Construction, rebuild
 * and each reveal change lead to maybeLoad, which builds a key from page, inks and layout and
 * starts a detached load when that key is new. The pending key marks the request under way and the
 * shown key the picture held; load moves one to the other when its result is still wanted.
 * Painting reads this state and fills the raster slot.
 */
#include "features/quran_base/view/frame/print_full_page_frame.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QPainter>
#include <QPointer>

PrintFullPageFrame::PrintFullPageFrame(int page, PrintFullPageController* controller,
                                       const PrintFullPageGeometry& geometry, const MushafPalette& palette,
                                       PrintFrameArt* art, QWidget* parent, Observable<MushafSettledView>* settled)
    : QWidget(parent), m_page(page), m_controller(nullptr), m_geometry(geometry), m_palette(palette),
      m_art(art ? art : &Registry::instance().find<PrintFrameArt>()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // A snapshot whose probe passed is drawn on the next paint.
    m_repaint = MushafRasterInvalidation::instance().revision.subscribe([this](const int&) { QWidget::update(); });
    if (settled) {
        m_settledZoom = settled->value().zoom;
        m_settling = settled->subscribe([this](const MushafSettledView& view) {
            // The snapshot depends on the zoom alone, so other changes of the settled view cause
            // no repaint.
            if (view.zoom == m_settledZoom) return;
            m_settledZoom = view.zoom;
            QWidget::update();
        });
    }
    // m_controller starts as null, so a given controller counts as a change here and is subscribed
    // to.
    follow(controller);
    maybeLoad();
}

void PrintFullPageFrame::follow(PrintFullPageController* controller) {
    if (controller == m_controller) return;
    m_controller = controller;
    m_listening = controller ? controller->listen([this](double) {
        maybeLoad();
        QWidget::update();
    })
                             : Subscription();
}

bool PrintFullPageFrame::revealWanted() const {
    return m_controller && (m_controller->value() > 0 || m_controller->always());
}

void PrintFullPageFrame::rebuild(int page, PrintFullPageController* controller, const PrintFullPageGeometry& geometry,
                                 const MushafPalette& palette) {
    follow(controller);
    // Compared before the members below take the new values.
    const bool pageOrPalette = page != m_page || palette != m_palette;
    m_page = page;
    m_palette = palette;
    m_geometry = geometry;
    // A hidden frame lets go of the old page's picture at once rather than
    // keeping it for a later reveal.
    if (pageOrPalette && !revealWanted()) drop();
    maybeLoad();
    QWidget::update();
}

// Clearing both keys makes the next reveal ask again, and a load still under way finds its key
// gone and lets its picture go.
void PrintFullPageFrame::drop() {
    m_slot.drop();
    m_picture.reset();
    m_shownKey.clear();
    m_shownLayout.reset();
    m_pendingKey.clear();
}

void PrintFullPageFrame::maybeLoad() {
    if (!m_geometry.placement().fromPrint || !revealWanted()) return;
    const PrintFrameInks inks = printFrameInks(m_palette);
    const PrintFrameLayout layout = m_geometry.layout();
    const QString key = QString::number(m_page) + QLatin1Char('|') + inks.key() + QLatin1Char('|') + layout.key();
    // This runs on every reveal change, so a key already shown or being loaded must not start a
    // second load.
    if (key == m_shownKey || key == m_pendingKey) return;
    m_pendingKey = key;
    startDetached(load(key, inks, layout));
}

// The arguments are taken by value because the coroutine can outlive the call in maybeLoad.
QCoro::Task<void> PrintFullPageFrame::load(QString key, PrintFrameInks inks, PrintFrameLayout layout) {
    QPointer<PrintFullPageFrame> self(this);
    // Kept apart from m_page, which rebuild may change during the wait; the failure message names
    // the page that was asked for.
    const int page = m_page;
    std::shared_ptr<const PrintFramePicture> picture;
    std::optional<QString> failure;
    try {
        picture = co_await m_art->composite(page, inks, layout);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // The widget may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self) co_return;
    if (failure) {
        // A newer request keeps its key. Clearing our own lets a later maybeLoad try again.
        if (m_pendingKey == key) m_pendingKey.clear();
        qDebug().noquote() << QStringLiteral("drawing the full printed page of ") + QString::number(page) +
                                  QStringLiteral(": ") + *failure;
        co_return;
    }
    // A result for a page, palette or layout no longer asked for is let go.
    if (m_pendingKey != key) co_return;
    m_pendingKey.clear();
    m_picture = std::move(picture);
    m_shownKey = key;
    m_shownLayout = layout;
    QWidget::update();
}

void PrintFullPageFrame::paintFrame(QPainter& painter) const {
    // A picture composed for another layout is not painted. Page and palette are not compared, so
    // with an unchanged layout the previous picture stays up until load swaps it.
    if (!m_controller || !m_picture || m_shownLayout != m_geometry.layout()) return;
    paintPrintFrame(painter, m_geometry, m_controller->value(), m_picture,
                    PrintFrameRaster{&m_slot, devicePixelRatioF(), m_settledZoom});
}

void PrintFullPageFrame::setViewTransform(const QTransform& transform) {
    if (transform == m_view) return;
    m_view = transform;
    QWidget::update();
}

void PrintFullPageFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setTransform(m_view);
    paintFrame(painter);
}
