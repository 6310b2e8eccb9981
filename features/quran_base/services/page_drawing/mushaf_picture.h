#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QSizeF>

#include <functional>
#include <vector>

class QPainter;

// Compiled page bytes that are not a page picture (wrong magic, an unknown
// version, a record running past the end).
class MushafPictureFormatError : public AppError {
public:
    using AppError::AppError;
};

// The compiled page picture: filled outlines and embedded images in drawing
// order. Its byte form keeps every paint colour once, in a table of 32-bit
// ARGB slots near the start, and fills name a slot by index; recolouring a
// page for a palette is a rewrite of that table or a hook at decode time,
// never a walk over the outlines.
//
// Layout, little-endian:
//   "MSPC" u16 version(1) u16 0, f64 width, f64 height,
//   u32 slot count, then that many u32 ARGB colours,
//   u32 record count, then records:
//     u8 1 (fill): u8 rule (0 even-odd, 1 non-zero), u32 slot,
//        u32 element count, that many u8 kinds (0 move, 1 line, 2 cubic
//        start, 3 cubic data), then f32 x, f32 y per element;
//     u8 2 (image): f32 left, top, width, height, u32 length, file bytes.
class MushafPictureWriter {
public:
    explicit MushafPictureWriter(QSizeF size);
    void addFill(const QPainterPath& path, QRgb colour, bool evenOdd);
    void addImage(const QRectF& rect, const QByteArray& fileBytes);
    QByteArray finish() const;

private:
    quint32 slotOf(QRgb colour);

    QSizeF m_size;
    std::vector<QRgb> m_slots;
    QByteArray m_records;
    quint32 m_count = 0;
};

struct MushafPictureFill {
    QPainterPath path;  // carries the fill rule
    QRgb colour = 0;
};

struct MushafPictureImage {
    QRectF rect;
    QByteArray bytes;
    int order = 0;  // fills drawn before it
};

class MushafPicture {
public:
    QSizeF size;
    std::vector<MushafPictureFill> fills;
    std::vector<MushafPictureImage> images;

    // Draws the page into `target` (the whole picture scaled to it).
    void paint(QPainter& painter, const QRectF& target) const;
};

// Where each colour slot sits in the bytes and what it holds.
struct MushafColourSlot {
    qsizetype offset = 0;
    QRgb colour = 0;
};

namespace MushafPictureBytes {

// Decodes compiled bytes; `paintColour` sees every slot colour once and
// gives the colour to paint with. Throws MushafPictureFormatError.
MushafPicture decode(const QByteArray& bytes, const std::function<QRgb(QRgb)>& paintColour = {});
std::vector<MushafColourSlot> colourSlots(const QByteArray& bytes);
// A copy with every slot colour passed through `map`.
QByteArray recoloured(const QByteArray& bytes, const std::function<QRgb(QRgb)>& map);

}  // namespace MushafPictureBytes
