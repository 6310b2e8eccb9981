/*
 * Converts a window placement between its fields and the stored record of eleven 32-bit words. A
 * word is known only by its index, so toBytes and fromBytes must keep the same order.
 */
#include "host/window_placement.h"

#include <QtEndian>

#include <array>

QRect WindowPlacement::normalRect() const {
    // Built from a size because QRect's two-point constructor takes the bottom-right corner as
    // inclusive, while these edges are exclusive.
    return QRect(QPoint(normalLeft, normalTop), QSize(normalRight - normalLeft, normalBottom - normalTop));
}

void WindowPlacement::setNormalRect(const QRect& rect) {
    normalLeft = rect.x();
    normalTop = rect.y();
    // Not rect.right(), which is x + width - 1: x 135 and width 1650 must give 1785.
    normalRight = rect.x() + rect.width();
    normalBottom = rect.y() + rect.height();
}

QByteArray WindowPlacement::toBytes() const {
    const std::array<quint32, 11> words{
        length,
        flags,
        showCommand,
        quint32(minX),
        quint32(minY),
        quint32(maxX),
        quint32(maxY),
        quint32(normalLeft),
        quint32(normalTop),
        quint32(normalRight),
        quint32(normalBottom),
    };
    QByteArray bytes(byteSize, '\0');
    for (std::size_t i = 0; i < words.size(); ++i) qToLittleEndian(words[i], bytes.data() + 4 * i);
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray& bytes) {
    // Keeps the reads below in bounds: word 10 covers bytes 40 to 43.
    if (bytes.size() != byteSize) return std::nullopt;
    const auto word = [&bytes](int i) { return qFromLittleEndian<quint32>(bytes.constData() + 4 * i); };
    WindowPlacement p;
    p.length = word(0);
    p.flags = word(1);
    p.showCommand = word(2);
    p.minX = qint32(word(3));
    p.minY = qint32(word(4));
    p.maxX = qint32(word(5));
    p.maxY = qint32(word(6));
    p.normalLeft = qint32(word(7));
    p.normalTop = qint32(word(8));
    p.normalRight = qint32(word(9));
    p.normalBottom = qint32(word(10));
    return p;
}
