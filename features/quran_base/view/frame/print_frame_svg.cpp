/*
 * Turns a compressed frame or margin SVG into picture bytes whose themed colours are sentinels, to
 * be replaced by a palette's inks later. Compiling decompresses the drawing, cuts out the box or
 * the rest when a part is asked for, swaps colour variables for sentinels and encodes the result.
 * The markup is handled as text with regular expressions, so it relies on the drawings' regular
 * form: flat fill groups and self-closing paths.
 */
#include "features/quran_base/view/frame/print_frame_svg.h"

#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "platform/compress/compression.h"

#include <QRegularExpression>

namespace {

// A fallback without parentheses, so nested variables resolve inside out.
const QRegularExpression& innermostVar() {
    static const QRegularExpression re(QStringLiteral(R"(var\(--mushaf-([a-z-]+),([^()]*)\))"));
    return re;
}

// A fill group up to its first closing tag. [\s\S] also crosses lines.
const QRegularExpression& frameGroup() {
    static const QRegularExpression re(QStringLiteral(R"re(<g fill="([^"]+)"([^>]*)>([\s\S]*?)</g>)re"));
    return re;
}

// A self-closing path whose data starts with an absolute move-to. The
// number classes are ASCII, as the drawing's numbers are.
const QRegularExpression& framePath() {
    static const QRegularExpression re(
        QStringLiteral(R"re(<path d="M[ \t\n\r\f\v]*(-?[0-9.]+)[ ,]+(-?[0-9.]+)[^"]*"[ \t\n\r\f\v]*/>)re"));
    return re;
}

// Tells the box from the outer art by where a path starts. The edges are exclusive: a start at
// (700, 800) is inside, one at (150, 300) is not.
bool insideTextWindow(double x, double y) { return x > 560 && x < 4680 && y > 560 && y < 6740; }

}  // namespace

QString printFramePartName(PrintFramePart part) {
    switch (part) {
    case PrintFramePart::outer:
        return QStringLiteral("outer");
    case PrintFramePart::box:
        return QStringLiteral("box");
    case PrintFramePart::whole:
        break;
    }
    return QStringLiteral("whole");
}

std::optional<QRgb> PrintFrameSentinels::of(QStringView token) {
    for (const Role& r : roles)
        if (token == QLatin1String(r.token)) return r.sentinel;
    return std::nullopt;
}

QString resolvePrintFrameTokens(const QString& svg) {
    QString current = withRoleFills(svg, [](QStringView role) { return PrintFrameSentinels::of(role); });
    // Each pass resolves the innermost variables. In var(--mushaf-green,var(--mushaf-other,#fff))
    // an unknown inner name first becomes #fff, and the next pass turns the whole into green's
    // sentinel. Every replacement removes a pair of parentheses, so the loop ends.
    while (true) {
        QString next;
        next.reserve(current.size());
        qsizetype from = 0;
        auto it = innermostVar().globalMatch(current);
        bool changed = false;
        while (it.hasNext()) {
            const auto m = it.next();
            next += QStringView(current).mid(from, m.capturedStart() - from);
            if (const auto sentinel = PrintFrameSentinels::of(m.capturedView(1)))
                next += MushafInkSentinels::hex(*sentinel);
            else
                next += m.capturedView(2).trimmed();
            from = m.capturedEnd();
            changed = true;
        }
        if (!changed) return current;
        next += QStringView(current).mid(from);
        current = std::move(next);
    }
}

std::pair<std::optional<QString>, QString> splitPrintFrame(const QString& svg) {
    // The box becomes a document of its own and needs the root tag with its viewBox, so that tag
    // must be the first in the text.
    const qsizetype headEnd = svg.indexOf(QLatin1Char('>'));
    const QString head = headEnd < 0 ? svg : svg.left(headEnd + 1);
    auto groups = frameGroup().globalMatch(svg);
    while (groups.hasNext()) {
        const auto g = groups.next();
        const QString fill = g.captured(1);
        const QString rest = g.captured(2);  // the group's fill rule and role, which the box keeps
        const QString content = g.captured(3);
        auto paths = framePath().globalMatch(content);
        while (paths.hasNext()) {
            const auto p = paths.next();
            bool okX = false, okY = false;
            const double x = p.capturedView(1).toDouble(&okX);
            const double y = p.capturedView(2).toDouble(&okY);
            // The pattern also accepts text such as 1.2.3, which fails to convert and is skipped
            // like a path outside the window.
            if (!okX || !okY || !insideTextWindow(x, y)) continue;
            // Outside its group the path would lose its colour, so the group's fill and other
            // attributes move onto the path itself.
            QString boxPath = p.captured(0);
            boxPath.replace(boxPath.indexOf(QStringLiteral("<path ")), 6,
                            QStringLiteral("<path fill=\"") + fill + QStringLiteral("\"") + rest + QLatin1Char(' '));
            // Path offsets count within the group's content, group offsets within the whole
            // drawing.
            const QString others = content.left(p.capturedStart()) + content.mid(p.capturedEnd());
            const QString group = QStringLiteral("<g fill=\"") + fill + QStringLiteral("\"") + rest + QLatin1Char('>') +
                                  others + QStringLiteral("</g>");
            const QString without = svg.left(g.capturedStart()) + group + svg.mid(g.capturedEnd());
            return {head + boxPath + QStringLiteral("</svg>"), without};
        }
    }
    return {std::nullopt, svg};
}

QByteArray compilePrintFrameLayer(const QByteArray& compressed, PrintFramePart part) {
    QString svg = QString::fromUtf8(Compression::brotliDecode(compressed));
    if (part != PrintFramePart::whole) {
        auto [box, rest] = splitPrintFrame(svg);
        // Without a box the second value is the full drawing, which must not pass for the outer
        // part, so both split parts come back empty.
        if (!box) return {};
        svg = part == PrintFramePart::box ? *box : rest;
    }
    return encodeMushafSvgPicture(resolvePrintFrameTokens(svg));
}
