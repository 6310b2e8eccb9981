#pragma once

#include "platform/base/errors.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <array>

// The reserved colours a compiled page paints each palette role with; no
// page uses them for itself, so recolouring can swap exactly these values.
namespace MushafInkSentinels {

constexpr QRgb bg = 0xFF000101;
constexpr QRgb gold = 0xFF000102;
constexpr QRgb green = 0xFF000103;
constexpr QRgb ink = 0xFF000104;
constexpr QRgb text = 0xFF000105;
constexpr QRgb mark = 0xFF000108;
constexpr QRgb sajda = 0xFF000109;

struct Spelling {
    QRgb sentinel;
    const char* fill;
};
// In replacement order: the nested spellings contain the plain text one.
constexpr std::array<Spelling, 7> spellings{{
    {bg, "var(--mushaf-bg,#FBF6E9)"},
    {gold, "var(--mushaf-gold,#B8912F)"},
    {green, "var(--mushaf-green,#5A964D)"},
    {ink, "var(--mushaf-ink,var(--mushaf-text,#101010))"},
    {mark, "var(--mushaf-mark,var(--mushaf-text,#101010))"},
    {sajda, "var(--mushaf-sajda,var(--mushaf-text,#101010))"},
    {text, "var(--mushaf-text,#101010)"},
}};

// "#000105"
QString hex(QRgb value);

}  // namespace MushafInkSentinels

// A page that the compiler cannot turn into a picture.
class MushafCompileError : public AppError {
public:
    using AppError::AppError;
};

// SVG text of the page form to picture bytes (see MushafPictureWriter); the
// fills keep their exact colours.
QByteArray encodeMushafSvgPicture(const QString& svg);

// The worker's compile step: compressed page SVG in, picture bytes out, with
// every role fill spelled as the pages spell it painted in its sentinel.
QByteArray compileMushafPage(const QByteArray& bytes);
