#pragma once

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// What part of a frame drawing is compiled and drawn: all of it, the
// ornament without the ruled box around the text block, or that box alone.
enum class PrintFramePart { whole, outer, box };

// "whole", "outer", "box"; part of every cache key.
QString printFramePartName(PrintFramePart part);

// The reserved colours frame art paints each palette role in, set apart from
// the page sentinels so one compiled frame serves every palette.
namespace PrintFrameSentinels {

constexpr QRgb bg = 0xFF000201;
constexpr QRgb text = 0xFF000202;
constexpr QRgb gold = 0xFF000203;
constexpr QRgb ink = 0xFF000204;
constexpr QRgb green = 0xFF000205;
constexpr QRgb sajda = 0xFF000206;
constexpr QRgb mark = 0xFF000207;
constexpr QRgb rule = 0xFF000208;
constexpr QRgb frameInk = 0xFF000209;

struct Role {
    const char* token;
    QRgb sentinel;
};
constexpr std::array<Role, 9> roles{{{"bg", bg},
                                     {"text", text},
                                     {"gold", gold},
                                     {"ink", ink},
                                     {"green", green},
                                     {"sajda", sajda},
                                     {"mark", mark},
                                     {"rule", rule},
                                     {"frame-ink", frameInk}}};

std::optional<QRgb> of(QStringView token);

}  // namespace PrintFrameSentinels

// The fill of every element naming a known role in data-role replaced by
// its sentinel; then every var(--mushaf-role, fallback), innermost first,
// until a pass changes nothing: a known role by its sentinel ("#000203"),
// any other by its trimmed fallback.
QString resolvePrintFrameTokens(const QString& svg);

// The ruled box cut out of a frame drawing: the first self-closing path,
// in any fill group, whose absolute move-to lies strictly inside the text
// window 560 < x < 4680, 560 < y < 6740. Gives the box drawing (none when
// no path qualifies) and the rest of the drawing.
std::pair<std::optional<QString>, QString> splitPrintFrame(const QString& svg);

// The background step: Brotli-compressed SVG in, picture bytes of one part
// out; empty bytes for a split part when the drawing has no box. Throws on
// bytes that are not Brotli or SVG the picture encoder cannot read.
QByteArray compilePrintFrameLayer(const QByteArray& compressed, PrintFramePart part);
