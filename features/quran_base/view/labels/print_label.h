#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

// A word or number cut from the print as one vector outline: its box in
// label units (y = 0 is the baseline, so glyphs usually have a negative top)
// and its path text. The outline is built on first use and kept.
class PrintLabel {
public:
    PrintLabel(const QRectF& bounds, QString d) : m_bounds(bounds), m_d(std::move(d)) {}

    const QRectF& bounds() const { return m_bounds; }
    const QString& d() const { return m_d; }
    // The outline, even-odd filled. Labels are checked when they load, so
    // this does not fail for a label the store hands out.
    const QPainterPath& path() const;

    // Absolute M, L, C and Z commands over decimal numbers: a '-' always
    // starts a new number and every other character separates. Throws
    // PrintLabelFormatError ("Invalid double") on a malformed number.
    static QPainterPath parse(const QString& d);
    // The malformed number of a path text, if any, without building it.
    static std::optional<QString> firstInvalidNumber(const QString& d);

private:
    QRectF m_bounds;
    QString m_d;
    mutable std::optional<QPainterPath> m_path;
};

using PrintLabelRef = std::shared_ptr<const PrintLabel>;

// How a label sits in a line: its natural size at a scale, its baseline and
// where its outline starts in a box that may be wider than it.
struct PrintLabelBox {
    QRectF bounds;
    double scale = 1;
    std::optional<double> lineHeight;

    double naturalWidth() const { return bounds.width() * scale; }
    double naturalHeight() const { return lineHeight ? *lineHeight : bounds.height() * scale; }
    // From the top of the box to the baseline: the glyph's own baseline, or
    // with a line height the outline's box centred in the line.
    double baseline() const;
    // The origin of the outline in a box `boxWidth` wide: at its right end.
    QPointF origin(const QPointF& offset, double boxWidth) const;
};
