#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <QColor>
#include <QString>

#include <functional>

namespace recitation_centre {

// A 40 × 40 glyph action; without an action it is faded and inert.
class IconAction : public TapTarget {
public:
    IconAction(const QString& tooltip, FaGlyph glyph, QColor colour, std::function<void()> action);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    QColor m_colour;
    bool m_enabled;
};

}  // namespace recitation_centre
