#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <QString>

#include <functional>
#include <optional>

// A row of a tafsir book list: the title, an optional smaller subtitle, a
// chevron at the start and an open book at the end. The icon and the
// selected flag are the caller's; the row looks the same whatever they are.
class TafsirChoiceTile : public TapTarget {
    Q_OBJECT

public:
    TafsirChoiceTile(QString title, std::optional<QString> subtitle, FaGlyph icon, bool selected,
                     std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
