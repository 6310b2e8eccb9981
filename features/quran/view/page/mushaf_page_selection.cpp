/*
 * Turns clicks, long presses and selection by key into a MushafAyahTap for the onAyahTap callback,
 * and finds the medallion or the selected range's ayahs on the page. A pointer position goes
 * inward in steps: the view's zoom is undone, the geometry takes it back to the page at rest, and
 * there it becomes a fraction of the image for the hit test. The rectangle a tray points at makes
 * the same trip outward, ending in global coordinates. The steps depend on the layout held in
 * m_imageRect, m_geometry and m_bodySize, so an empty layout is checked for first.
 */
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"
#include "features/quran_base/view/regions/mushaf_ayah_line_rects.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

// ----- a click on the page

void MushafPage::tapAt(QPointF position, QPointF globalPosition) {
    if (!m_inputs.onAyahTap) return;
    // The tap starts without a region and is sent on even if no ayah is hit, so the receiver also
    // learns of clicks on blank paper.
    MushafAyahTap tap{m_inputs.page, nullptr, globalPosition, {}, m_inputs.inSpread};
    bool invertible = false;
    const QTransform zoom = viewZoom();
    const QPointF local = zoom.inverted(&invertible).map(position);
    if (invertible && !m_imageRect.isEmpty() && m_body) {
        const double t = reveal();
        const QPointF atRest = m_geometry ? m_geometry->toBody(local, t) : local;
        // With the image starting at x = 20 and 400 wide, a click at 120 becomes 0.25. A click
        // outside the image gives a fraction below 0 or above 1.
        const QPointF fraction((atRest.x() - m_imageRect.left()) / m_imageRect.width(),
                               (atRest.y() - m_imageRect.top()) / m_imageRect.height());
        if (const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page))
            tap = tapFor(region, globalPosition);
    }
    // The recited ayah's handler is asked first; when it returns true the click ends there and
    // onAyahTap is not called.
    if (!m_recited->tapAway(tap.region)) m_inputs.onAyahTap(tap);
}

// Fills in the screen rectangle when it can. Without a region, a body, an image or an invertible
// zoom the tap goes back with globalAyahRect unset.
MushafAyahTap MushafPage::tapFor(const MushafAyahRegionRef& region, QPointF globalPosition) const {
    MushafAyahTap tap{m_inputs.page, region, globalPosition, {}, m_inputs.inSpread};
    if (!region || !m_body || m_imageRect.isEmpty()) return tap;
    const QTransform zoom = viewZoom();
    bool invertible = false;
    const QTransform unzoom = zoom.inverted(&invertible);
    if (!invertible) return tap;
    const double t = reveal();
    // The tray points at the line of the ayah nearest the selection point,
    // a little taller than its ink, within the page body.
    const QPointF shownPoint = unzoom.map(QPointF(m_body->mapFromGlobal(globalPosition.toPoint())));
    const QPointF restPoint = m_geometry ? m_geometry->toBody(shownPoint, t) : shownPoint;
    QRectF box;
    // The line is chosen at rest, where the ink rectangles are measured, so the point has to be
    // brought there too.
    const std::optional<QRectF> line =
        mushafSelectionLine(mergedInkLineRectsForMushafAyah(*region, m_imageRect, m_inputs.page), restPoint.y());
    if (line) {
        const QRectF grown = line->adjusted(-10, -10, 10, 10);
        box = mushafStretchedVertically(m_geometry ? m_geometry->rectFromBody(grown, t) : grown, 1.6)
                  .intersected(QRectF(QPointF(0, 0), m_bodySize));
    }
    // No line, or one wholly outside the body, leaves an empty box. A square of 52 centred on the
    // selection point takes its place.
    if (box.width() <= 0 || box.height() <= 0) box = QRectF(shownPoint - QPointF(26, 26), QSizeF(52, 52));
    const QRectF onScreen = zoom.mapRect(box);
    tap.globalAyahRect = QRectF(QPointF(m_body->mapToGlobal(onScreen.topLeft().toPoint())), onScreen.size());
    return tap;
}

// ----- selection and the medallions

void MushafPage::longPressAt(QPointF position, QPointF globalPosition) {
    if (m_inputs.inOverview || m_imageRect.isEmpty()) return;
    // The press means the unzoomed page under the finger.
    bool invertible = false;
    const QPointF local = viewZoom().inverted(&invertible).map(position);
    if (!invertible) return;
    const double t = reveal();
    // Medallions are tried before the image bounds because they can stand in the margin, outside
    // the image. They take the unzoomed point as it is, since medallionAt does its own mapping.
    if (m_geometry && t >= 0.5)
        if (const std::optional<int> medallion = medallionAt(local)) return showMedallionCard(*medallion);
    const QPointF atRest = m_geometry ? m_geometry->toBody(local, t) : local;
    // The left and top edges are inside the page, the right and bottom not.
    if (atRest.x() < m_imageRect.left() || atRest.y() < m_imageRect.top() || atRest.x() >= m_imageRect.right() ||
        atRest.y() >= m_imageRect.bottom())
        return;
    const QPointF fraction(std::clamp((atRest.x() - m_imageRect.left()) / m_imageRect.width(), 0.0, 1.0),
                           std::clamp((atRest.y() - m_imageRect.top()) / m_imageRect.height(), 0.0, 1.0));
    if (const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page)) {
        clearHover();
        if (m_inputs.onAyahTap) m_inputs.onAyahTap(tapFor(region, globalPosition));
        return;
    }
    // Reached only when no ayah was hit, so a surah card never takes a press from an ayah.
    if (const std::optional<int> surah = mushafSurahHeaderAt(m_ayahs, m_inputs.page, fraction.y()))
        return showSurahCardFor(*surah);
    AppToast::show(
        this, QCoreApplication::translate("MushafPageSelection", "سيتم تفعيل تحديد الآيات بعد اعتماد خريطة المصحف."),
        faSolid(0xF071));
}

void MushafPage::selectAyahByKey(MushafAyahRegionRef region, bool carryCard, int attempt) {
    if (!region) return;
    if (!m_body || m_bodySize.isEmpty() || m_imageRect.isEmpty() || !m_body->isVisible()) {
        // Not laid out yet: the next frames may bring the layout.
        if (attempt < 3) {
            QPointer<MushafPage> self(this);
            QTimer::singleShot(0, this, [self, region, carryCard, attempt] {
                if (self) self->selectAyahByKey(region, carryCard, attempt + 1);
            });
        }
        return;
    }
    // The tray points at the middle of the ayah's first line.
    const QList<QRectF> lines = mergedInkLineRectsForMushafAyah(*region, m_imageRect, m_inputs.page);
    const QRectF anchor = lines.isEmpty() ? m_imageRect : lines.first();
    const QPointF rest = anchor.center();
    // tapFor expects a position on the screen and undoes the zoom and the reveal itself, so both
    // are applied here first. Passing the resting point would pick the wrong line on a zoomed
    // page.
    const QPointF shown = viewZoom().map(m_geometry ? m_geometry->fromBody(rest, reveal()) : rest);
    clearHover();
    MushafAyahTap tap = tapFor(region, QPointF(m_body->mapToGlobal(shown.toPoint())));
    tap.byKey = true;
    tap.carryCard = carryCard;
    if (m_inputs.onAyahTap) m_inputs.onAyahTap(tap);
}

void MushafPage::takeHandedTray() {
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    const std::optional<MushafHandOver>& pending = walk.pending();
    // Another page's, or this page's ayahs are not in yet: its load asks again.
    if (!pending || pending->page != m_inputs.page || m_ayahs.isEmpty() || !isVisible()) return;
    // Taken only after every check above has passed, so a page that is not ready leaves the
    // hand-over pending. The result can be dereferenced because the pending page was just matched.
    const MushafHandOver record = *walk.takeFor(m_inputs.page);
    MushafAyahRegionRef region;
    for (const MushafAyahRegionRef& a : m_ayahs)
        if (a->surah == record.surah && a->ayah == record.ayah) region = a;
    if (!region) return;
    // After the next frame, when a page just moved to has its layout.
    QPointer<MushafPage> self(this);
    QTimer::singleShot(0, this, [self, region] {
        if (self) self->selectAyahByKey(region);
    });
}

// A finished range comes before a lone anchor. A range of ayahs 5 to 8 on a page holding 7 to 12
// of that surah gives 7 and 8.
QList<MushafAyahRegionRef> MushafPage::rangeRegionsOnPage() const {
    QList<MushafAyahRegionRef> regions;
    QuranController* controller = mushaf_page_parts::quranController();
    if (!controller) return regions;
    const AyahRangeSelection& selection = controller->rangeSelection;
    if (const std::optional<AyahRange> range = selection.range()) {
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == range->surah && a->ayah >= range->first && a->ayah <= range->last) regions << a;
    } else if (const std::optional<AyahRef> anchor = selection.anchor()) {
        for (const MushafAyahRegionRef& a : m_ayahs)
            if (a->surah == anchor->surah && a->ayah == anchor->ayah) regions << a;
    }
    return regions;
}

// The pointer leads into the placement reached through m_geometry, which a relayout replaces, so
// fetch it again instead of keeping it.
const std::vector<PrintMedallion>* MushafPage::medallions() const {
    return m_geometry ? &m_geometry->placement().medallions : nullptr;
}

std::optional<int> MushafPage::medallionAt(QPointF position) const {
    const std::vector<PrintMedallion>* all = medallions();
    // A missing geometry gives a null list and ends here, which is why m_geometry is used below
    // without a check.
    if (!all || all->empty()) return std::nullopt;
    // A mark drawn again out in the margin answers where it is shown.
    for (const MushafFurnitureLift::MovedMark& moved : movedMarginMarks())
        if (moved.box.contains(position) && moved.index < int(all->size())) return moved.index;
    // The margin art, and its medallions with it, stand moved by the
    // layout's shift on the frame canvas.
    const QPointF canvas =
        m_geometry->canvasToPage(reveal()).inverse().apply(position) - QPointF(m_geometry->layout().shiftX, 0);
    // The result is an index into medallions(), as it is for the moved marks above.
    return nearestMedallion(*all, canvas);
}
