/*
 * Tells the guided tour where things stand on the page and opens a sample tray for it. The
 * constructor registers lookups that measure at the moment they are asked, so they follow layout,
 * frame reveal and zoom. Positions are worked out on the page at rest, from the image rect and the
 * ayahs' ink lines, and turned into window coordinates at the end. A lookup that has nothing to
 * show answers with an empty optional.
 */
#include "features/quran/view/page/mushaf_page_guide.h"

#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"

#include <QPainterPath>
#include <QPointer>

#include <cmath>

MushafPageGuide::MushafPageGuide(MushafPage* page) : QObject(page), m_page(page) {
    QPointer<MushafPage> p(page);
    auto& targets = GuideTargets::instance();
    m_registrations.add(targets.provide(QStringLiteral("reader.page"), [p]() -> std::optional<QRectF> {
        return p ? GuideTargets::rectOfWidget(p->body()) : std::nullopt;
    }));
    m_registrations.add(targets.provide(
        QStringLiteral("reader.ayah"),
        [this]() -> std::optional<QRectF> {
            const QList<QRectF> bands = guideBands();
            // Without bands there is no target; going on would hand the tour a null rect as if it
            // were a place.
            if (bands.isEmpty()) return std::nullopt;
            QRectF all;
            for (const QRectF& b : bands) all = all.isNull() ? b : all.united(b);
            return all;
        },
        [this]() -> std::optional<QPainterPath> {
            const QList<QRectF> bands = guideBands();
            if (bands.isEmpty()) return std::nullopt;
            return roundedHighlightPath(bands);
        }));
    m_registrations.add(targets.provide(QStringLiteral("reader.surahHeader"), [this] { return headerRect(); }));
    QPointer<MushafPageGuide> self(this);
    m_registrations.add(
        GuideActions::instance().provide(QStringLiteral("reader.openSampleTray"), [self]() -> QCoro::Task<void> {
            // Nothing is awaited in this coroutine, so the captured pointer is read while the
            // lambda still exists. An await placed before this line would break that.
            if (self) self->openSampleTray();
            co_return;
        }));
}

QList<QRectF> MushafPageGuide::guideLines() const {
    const QRectF image = m_page->imageRect();
    if ((!m_page->body() || m_page->body()->size().isEmpty()) || image.isEmpty() || m_page->pageAyahs().isEmpty())
        return {};
    // The sample is the ayah whose first line lies nearest to 36% of the image height. For an
    // image from 100 with a height of 1000 the aim is 460, so a first line centred at 500 wins
    // over one at 400. On a tie the ayah met first stays, as the comparison is strict.
    const double aim = image.top() + 0.36 * image.height();
    QList<QRectF> best;
    double bestDistance = 0;
    for (const MushafAyahRegionRef& a : m_page->pageAyahs()) {
        const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*a, image, m_page->inputs().page);
        if (lines.isEmpty()) continue;
        const double distance = std::abs(lines.first().center().y() - aim);
        if (best.isEmpty() || distance < bestDistance) {
            best = lines;
            bestDistance = distance;
        }
    }
    return best;
}

void MushafPageGuide::openSampleTray() {
    // Other pages can be alive at the same time, so the one the controller calls current acts and
    // the rest return. An open tray or a hidden body also stops it.
    QuranController* controller = mushaf_page_parts::quranController();
    if (!controller || controller->currentPage.value() != m_page->inputs().page ||
        MushafTrayWalk::shared().selected.value() || !m_page->body() || !m_page->body()->isVisible())
        return;
    const QList<QRectF> lines = guideLines();
    if (lines.isEmpty()) return;
    const QPointF shown = toShown(lines.first().center());
    // Takes the same path as a real hold in MushafPageBody::held(), which likewise passes the
    // position as shown on the body and the global one.
    m_page->longPressAt(shown, QPointF(m_page->body()->mapToGlobal(shown.toPoint())));
}

QTransform MushafPageGuide::zoom() const { return m_page->viewZoom(); }

double MushafPageGuide::reveal() const { return m_page->inputs().fullPage ? m_page->inputs().fullPage->value() : 0; }

QPointF MushafPageGuide::toShown(QPointF rest) const {
    const PrintFullPageGeometry* g = m_page->fullGeometry();
    return zoom().map(g ? g->fromBody(rest, reveal()) : rest);
}

std::optional<QRectF> MushafPageGuide::toWindow(const QRectF& rest) const {
    QWidget* body = m_page->body();
    if (!body || !body->isVisible() || !body->window()) return std::nullopt;
    const PrintFullPageGeometry* g = m_page->fullGeometry();
    // The frame reveal is applied before the zoom, as in toShown(); swapping them would shift the
    // rect whenever both are active.
    const QRectF shown = zoom().mapRect(g ? g->rectFromBody(rest, reveal()) : rest);
    // The corner is rounded to whole pixels and the size is not: a corner at 10.6, 20.4 lands on
    // 11, 20 before the window offset is added.
    return QRectF(QPointF(body->mapTo(body->window(), shown.topLeft().toPoint())), shown.size());
}

QList<QRectF> MushafPageGuide::guideBands() const {
    QList<QRectF> bands;
    for (const QRectF& line : guideLines()) {
        // Grows the line about its centre so that the outline clears the ink: a line from 100 to
        // 120 becomes a band 32 high, from 94 to 126, and 2 wider on either side.
        const double h = line.height() * 1.4 + 4;
        const QRectF band(line.left() - 2, line.center().y() - h / 2, line.width() + 4, h);
        if (const std::optional<QRectF> shown = toWindow(band)) bands << *shown;
    }
    return bands;
}

std::optional<QRectF> MushafPageGuide::headerRect() const {
    const QRectF image = m_page->imageRect();
    if ((!m_page->body() || m_page->body()->size().isEmpty()) || image.isEmpty()) return std::nullopt;
    const int page = m_page->inputs().page;
    // Reading order matters here, since the entry before an ayah 1 is taken as the text that ends
    // above its header.
    const QList<MushafAyahRegionRef> ordered = mushafReadingOrder(m_page->pageAyahs());
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        if (ordered[i]->ayah != 1) continue;
        const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*ordered[i], image, page);
        if (lines.isEmpty()) continue;
        // The band starts at the last line of the ayah before, or at the top of the image when
        // there is none or it has no lines on this page.
        double top = image.top();
        if (i > 0) {
            const QList<QRectF> before = mergedInkLineRectsForMushafAyah(*ordered[i - 1], image, page);
            if (!before.isEmpty()) top = before.last().bottom();
        }
        // A gap under 12 is too small for a header. If the text above ends at 300, a first line at
        // 380 gives a band 80 high, while one at 308 is passed over and the search goes on.
        if (lines.first().top() - top < 12) continue;
        return toWindow(QRectF(image.left(), top, image.width(), lines.first().top() - top));
    }
    return std::nullopt;
}
