#pragma once

#include <QByteArray>
#include <QRect>
#include <QtGlobal>

#include <optional>

// The window placement as the operating system stores it: 44 bytes,
// little-endian, in physical pixels. The host keeps exactly this record
// under "WindowPlacement" so that a value written by one build is read by
// the next one.
struct WindowPlacement {
    static constexpr int byteSize = 44;

    // Show commands and the flag that matter to the host.
    static constexpr quint32 showHide = 0;
    static constexpr quint32 showNormal = 1;
    static constexpr quint32 showMinimized = 2;
    static constexpr quint32 showMaximized = 3;
    static constexpr quint32 minimize = 6;
    static constexpr quint32 restoreToMaximized = 2;

    quint32 length = byteSize;
    quint32 flags = 0;
    quint32 showCommand = showNormal;
    qint32 minX = -1;
    qint32 minY = -1;
    qint32 maxX = -1;
    qint32 maxY = -1;
    // The normal (restored) position: right and bottom are exclusive.
    qint32 normalLeft = 0;
    qint32 normalTop = 0;
    qint32 normalRight = 0;
    qint32 normalBottom = 0;

    QRect normalRect() const;
    void setNormalRect(const QRect& rect);
    bool isMinimized() const { return showCommand == showMinimized || showCommand == minimize; }

    QByteArray toBytes() const;
    // Empty unless `bytes` holds exactly 44 bytes; the length field is not
    // checked here, so callers can tell a foreign record from a short read.
    static std::optional<WindowPlacement> fromBytes(const QByteArray& bytes);

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};
