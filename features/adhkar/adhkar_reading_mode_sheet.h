#pragma once

#include "ui/widgets/fa_glyph.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class SheetRoute;

// The classic reader's two ways of reading: one dhikr per screen counted by
// taps, or the whole category as one scrolling page.
enum class AdhkarReadingMode { tap, scroll };

// The stored name of a mode ("tap", "scroll").
QString adhkarReadingModeName(AdhkarReadingMode mode);
// "scroll" reads as scroll; anything else (also nothing chosen yet) as tap.
AdhkarReadingMode adhkarReadingModeFromName(const QString& name);
// The icon a mode is shown with: a pointing hand for tap, up-down arrows
// for scroll.
FaGlyph adhkarReadingModeGlyph(AdhkarReadingMode mode);

// The content of the reading-mode sheet: a title, a hint and one option per
// mode; the current one (when given) is highlighted and checked. Each
// option is a button: a click, Return or Space chooses it.
class AdhkarReadingModePicker : public QWidget {
    Q_OBJECT

public:
    AdhkarReadingModePicker(std::optional<AdhkarReadingMode> current, std::function<void(AdhkarReadingMode)> onChoose,
                            QWidget* parent = nullptr);

    QWidget* optionFor(AdhkarReadingMode mode) const;

private:
    QWidget* m_tap = nullptr;
    QWidget* m_scroll = nullptr;
};

// Opens the sheet at 0.52 of the height (draggable between 0.4 and 0.7);
// completes with the chosen mode, or none when it is dismissed.
QCoro::Task<std::optional<AdhkarReadingMode>>
showAdhkarReadingModeSheet(QWidget* context, std::optional<AdhkarReadingMode> current = std::nullopt);
// The same, handing back the route; its finished() value is the mode's name.
SheetRoute* openAdhkarReadingModeSheet(QWidget* context, std::optional<AdhkarReadingMode> current = std::nullopt);
