#pragma once

#include "ui/widgets/glass_surface.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the tray's layers stand beside the selected ayah: the quick rail and
// the detail (the card carousel), or on an upright phone-sized area a
// docked sheet that carries the rail at its head. Pure functions of the
// tray's area, the ayah and the insets; all lengths in logical pixels, with
// the origin at the area's top-left corner.

// Clamps without ever failing: an empty range collapses to its lower bound,
// and a bound that is not a number is ignored.
double clampAyahTrayExtent(double value, double min, double max);

enum class AyahTrayPreference { above, below };

struct AyahTrayPlacement {
    double railTop = 0;
    double detailTop = 0;
    double detailHeight = 0;
    bool detailFits = false;
    bool detailAbove = false;
    bool operator==(const AyahTrayPlacement&) const = default;
};

// Insets are (left, top, right, bottom) as a QMarginsF; `band` is the ayah
// rectangle padded by 24 above and below.
AyahTrayPlacement resolveAyahTrayPlacement(const QRectF& band, std::optional<AyahTrayPreference> preference,
                                           const QMarginsF& insets, const QSizeF& size, double bottomReserve,
                                           double gap, double minDetailHeight, double maxDetailHeight,
                                           double defaultDetailHeight, double railGap, double railHeight);

// The left edge of a panel of `panelWidth` centred on the anchor, kept in
// the half of the area that holds it where it can.
double anchorAyahTrayPanelLeft(double anchorX, double margin, double panelWidth, double width);

bool isWideBookSpreadLayout(const QSizeF& size, bool spread);
bool ayahTrayIsPhoneLandscape(const QSizeF& size, bool spread);
bool ayahTrayPhoneUpright(const QSizeF& size);

double ayahTrayCarouselViewportFraction(bool phoneLandscape, bool tablet, bool wide, double width);

// How far a page must move its content up so that the ayah stays above a
// docked sheet.
double ayahTrayFootLift(const QRectF& ayahRect, const QMarginsF& insets, const QSizeF& size);

// Which platform's sheet shape applies; only a phone with a rounded
// display and a home indicator floats its sheet.
enum class TrayPlatform { ios, other };
// This build runs on the desktop.
inline constexpr TrayPlatform kRunningTrayPlatform = TrayPlatform::other;

double displayCornerRadiusFor(const QSizeF& size);

struct AyahTraySheet {
    bool floating = false;
    double top = 38;
    double bottom = 38;
    double inset = 0;

    static AyahTraySheet docked() { return {}; }
    static AyahTraySheet onFoot(const QSizeF& size, double bottomSafePadding,
                                std::optional<TrayPlatform> platform = std::nullopt);
    CornerRadii radius() const { return {top, top, bottom, bottom}; }
    QString toString() const;
    bool operator==(const AyahTraySheet&) const = default;
};
size_t qHash(const AyahTraySheet& sheet, size_t seed = 0);

// What one layout pass reads.
struct AyahTrayLayoutInput {
    QSizeF size;
    QRectF ayahRect;
    QPointF anchor;
    double topInset = 0;
    double bottomInset = 0;
    bool spread = false;
    bool landscape = false;
    QMarginsF safe;
    bool screenLandscape = false;
    QSizeF screenSize;
    TrayPlatform platform = kRunningTrayPlatform;
    // Fitted heights of the all-tools card and of the current card.
    std::optional<double> fittedFirst;
    std::optional<double> fittedCurrent;
    double previousDetailHeight = 0;
};

// What one layout pass decides.
struct AyahTrayLayout {
    bool wide = false;
    bool phoneLandscape = false;
    bool upright = false;
    bool stacked = false;
    bool railHidden = false;
    QMarginsF insets;
    double railHeight = 0;
    double sideMargin = 0;
    double railSideInset = 0;
    double railGap = 0;
    double gap = 0;
    double bottomReserve = 0;
    double bandTop = 0;
    double bandBottom = 0;
    double topLimit = 0;
    double bottomLimit = 0;
    AyahTrayPlacement placement;
    double cardHeight = 0;
    double panelWidth = 0;
    double panelLeft = 0;

    bool onFoot = false;
    double footRailReserve = 0;
    double sheetHeight = 0;
    // The detail height the cards fit against (the sheet height when docked).
    double detailHeight = 0;
    // The detail layer's own height and top.
    double detailLayerHeight = 0;
    double detailTop = 0;
    bool detailShown = false;
    std::optional<double> fitLimit;
    std::optional<double> growLimit;
    AyahTraySheet sheet;
    double footInset = 0;
    // The per-page scroll measurements no longer hold.
    bool dropPageMetrics = false;

    // The wide layout's two layers.
    double wideDetailTop = 0;
    double wideRailTop = 0;
};

AyahTrayLayout layoutAyahTray(const AyahTrayLayoutInput& in);
