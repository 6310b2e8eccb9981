/*
 * Reads a small path language into a painter path and places the result on a text line. One
 * scanner splits the text into numbers and commands, and both the builder and the checker run on
 * it, so they agree on what a number is. The builder gathers numbers until the next command or the
 * end and then draws them under the command before them. The built path is cached in the label.
 */
#include "features/quran_base/view/labels/print_label.h"

#include "features/quran_base/view/labels/print_label_error.h"

#include <QVector>

namespace {

// A minus is left out, so "10-10" splits into 10 and -10. A second point is let through, so
// "1.2.3" stays one text and is refused as a whole later.
bool continuesNumber(QChar c) { return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')); }

// Walks the text, handing each number text and each command to the sinks.
template <typename OnNumber, typename OnCommand>
void scan(const QString& d, OnNumber onNumber, OnCommand onCommand) {
    const int n = int(d.size());
    int i = 0;
    while (i < n) {
        const QChar c = d[i];
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            int end = i + 1;
            while (end < n && continuesNumber(d[end])) ++end;
            onNumber(d.mid(i, end - i));
            i = end;
            continue;
        }
        if (c == QLatin1Char('M') || c == QLatin1Char('L') || c == QLatin1Char('C') || c == QLatin1Char('Z'))
            onCommand(c.toLatin1());
        // Other characters merely separate: "1e5" yields 1 and 5, and a lower-case "l" is no
        // command.
        ++i;
    }
}

void flush(QPainterPath& path, char command, QVector<double>& numbers) {
    const auto count = numbers.size();
    if (command == 'M') {
        // Works in whole pairs, so a leftover number is ignored: "L1" draws nothing.
        for (qsizetype k = 0; k + 1 < count; k += 2) {
            if (k == 0)
                path.moveTo(numbers[0], numbers[1]);
            else
                path.lineTo(numbers[k], numbers[k + 1]);
        }
    } else if (command == 'L') {
        for (qsizetype k = 0; k + 1 < count; k += 2) path.lineTo(numbers[k], numbers[k + 1]);
    } else if (command == 'C') {
        for (qsizetype k = 0; k + 5 < count; k += 6)
            path.cubicTo(numbers[k], numbers[k + 1], numbers[k + 2], numbers[k + 3], numbers[k + 4], numbers[k + 5]);
    }
    // Cleared even when numbers were left over, or they would shift the next command's
    // coordinates.
    numbers.clear();
}

}  // namespace

QPainterPath PrintLabel::parse(const QString& d) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    QVector<double> pending;
    // Numbers ahead of any command are read as a move followed by lines.
    char command = 'M';
    scan(
        d,
        [&](const QString& text) {
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (!ok) throw PrintLabelFormatError(text);
            pending.push_back(value);
        },
        [&](char c) {
            // The waiting numbers belong to the previous command, so they are drawn before it
            // changes.
            flush(path, command, pending);
            if (c == 'Z')
                path.closeSubpath();  // the command stays what it was
            else
                command = c;
        });
    flush(path, command, pending);
    return path;
}

std::optional<QString> PrintLabel::firstInvalidNumber(const QString& d) {
    std::optional<QString> bad;
    scan(
        d,
        [&](const QString& text) {
            bool ok = false;
            text.toDouble(&ok);
            // The scan runs to the end regardless, so the first bad text is held on to.
            if (!ok && !bad) bad = text;
        },
        [](char) {});
    return bad;
}

const QPainterPath& PrintLabel::path() const {
    if (!m_path) {
        // A label that slipped past the load-time check draws nothing rather
        // than failing in the middle of a paint.
        try {
            m_path = parse(m_d);
        } catch (const PrintLabelFormatError&) {
            // The empty path is cached too, so a bad label is not parsed again at each paint.
            m_path = QPainterPath();
        }
    }
    return *m_path;
}

double PrintLabelBox::baseline() const {
    // With top -80, height 100, scale 0.1 and line height 24 this is 12 - (-30 * 0.1) = 15;
    // without a line height it would be 8.
    if (lineHeight) return *lineHeight / 2 - (bounds.top() + bounds.height() / 2) * scale;
    return -bounds.top() * scale;
}

QPointF PrintLabelBox::origin(const QPointF& offset, double boxWidth) const {
    return QPointF(offset.x() + boxWidth - naturalWidth(), offset.y() + baseline());
}
