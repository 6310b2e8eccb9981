#pragma once

#include "ui/guide/guide_targets.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

class MushafPage;

// What the guided tour finds on a page: the page itself, a sample ayah near
// the top third with its outline, the band above a surah's opening, and the
// action that opens the sample ayah's tray. Registered while the page lives.
class MushafPageGuide : public QObject {
public:
    explicit MushafPageGuide(MushafPage* page);

    // The sample ayah's lines on the page at rest.
    QList<QRectF> guideLines() const;

    void openSampleTray();

private:
    QTransform zoom() const;
    double reveal() const;
    // From the page at rest to the page as shown: frame reveal, then zoom.
    QPointF toShown(QPointF rest) const;
    std::optional<QRectF> toWindow(const QRectF& rest) const;
    QList<QRectF> guideBands() const;
    std::optional<QRectF> headerRect() const;

    MushafPage* m_page;
    GuideRegistrations m_registrations;
};
