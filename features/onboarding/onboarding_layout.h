#pragma once

#include <QRectF>
#include <QSizeF>

// The sizes of the first-run flow's page for the space it has. Widths and
// heights are logical pixels.
namespace onboarding_layout {

inline constexpr qreal kMaxContentWidth = 1120;
inline constexpr qreal kWideFrom = 720;
inline constexpr qreal kTopBarHeight = 58;
inline constexpr qreal kButtonHeight = 56;
inline constexpr qreal kStackedCopyMaxWidth = 620;
inline constexpr qreal kTwoColumnCopyMaxWidth = 500;

struct PageMetrics {
    bool wide = false;
    bool twoColumn = false;
    bool compact = false;
    qreal contentWidth = 0;
    qreal margin = 24;
    // "large" text: wide and not compact.
    bool large() const { return wide && !compact; }
};

PageMetrics pageMetrics(QSizeF page);

// The footer with the forward button is shown below this content width.
inline bool showsFooter(qreal contentWidth) { return contentWidth < kWideFrom; }

// The phone-shaped preview fitted into `available`.
QSizeF previewSize(QSizeF available, bool compact, bool twoColumn);

// The width the copy column is laid out at in two columns.
qreal twoColumnCopyWidth(const PageMetrics& metrics);

struct TextSizes {
    qreal kicker, title, body;
    int titleLines, bodyLines;
};
TextSizes textSizes(const PageMetrics& metrics);

struct PillSize {
    qreal height, maxTextWidth;
};
PillSize pillSize(const PageMetrics& metrics);

}  // namespace onboarding_layout
