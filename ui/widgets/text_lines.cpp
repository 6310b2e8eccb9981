/*
 * Lets QTextLayout find the line breaks, copies each line's range out of the text, and then
 * measures the widest result.
 */
#include "ui/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

TextLines breakTextLines(const QString& text, const QFont& font, qreal maxWidth, std::optional<int> maxLines) {
    TextLines out;
    const QFontMetricsF fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth);
        // Counts the line in hand: with a limit of 2 and one line kept, 1 + 1 == 2.
        const bool last = maxLines && int(out.lines.size()) + 1 == *maxLines;
        const int end = line.textStart() + line.textLength();
        if (last && end < text.size()) {
            // Takes everything from this line's start, not just the line, so the elision has the
            // overflow to cut.
            const QString rest = text.mid(line.textStart()).simplified();
            out.lines << fm.elidedText(rest, Qt::ElideRight, maxWidth);
            out.elided = true;
            break;
        }
        out.lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    for (const QString& l : out.lines) out.width = qMax(out.width, fm.horizontalAdvance(l));
    out.width = qMin(out.width, maxWidth);
    return out;
}
