#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// Colours and font of the support chat.
struct SupportStyle {
    QColor accent{0xC5, 0xA0, 0x59};
    QColor background{Qt::white};
    QColor surface{Qt::white};
    QColor text{Qt::black};
    QColor muted{0, 0, 0, 153};
    QColor line{0, 0, 0, 26};
    QColor onAccent{Qt::white};
    QString fontFamily = QStringLiteral("ThmanyahSans");

    // Body text: 15.5 unless given, line height 1.6, in `text`.
    QFont body(qreal size = 15.5, int weight = 400) const;
    // Secondary text: line height 1.4, in `muted`.
    QFont small(qreal size, int weight = 400) const;
};

// The icons the chat asks its host for.
enum class SupportGlyph { info, attach, gallery, camera, file, send, mic, stop, close };
// The icon-font glyph of each (also what the chat draws without a host's).
FaGlyph supportGlyphIcon(SupportGlyph glyph);

// Host hooks through which the chat builds some controls with the host's
// own components; each may be absent, and the chat then draws its own.
struct SupportChrome {
    std::function<QWidget*(QWidget* context, SupportGlyph glyph, const QString& tooltip, std::function<void()> action,
                           bool prominent)>
        iconButton;
    std::function<QWidget*(QWidget* child, qreal radius)> glass;
    std::function<QWidget*(QWidget* context)> backButton;
    // Opens a sheet whose content the builder makes, handing it the way to
    // close the sheet; completes when it closes.
    using SheetBuilder = std::function<QWidget*(std::function<void()> close)>;
    std::function<QCoro::Task<void>(QWidget* context, SheetBuilder builder)> sheet;
    std::function<void(QWidget* context, const QString& text)> toast;
};
