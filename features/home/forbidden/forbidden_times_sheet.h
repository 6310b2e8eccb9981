#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

class SheetRoute;

// The three summary lines of the forbidden times, joined by line breaks.
QString forbiddenTimesSummary();

// The explanation of the forbidden times with the evidence for them.
class ForbiddenTimesSheetBody : public QWidget {
    Q_OBJECT

public:
    explicit ForbiddenTimesSheetBody(QWidget* parent = nullptr);
};

// Opens the explanation in the adaptive sheet at 0.7 of the height.
SheetRoute* openForbiddenTimesSheet(QWidget* context);
// The same; completes when the sheet closes.
QCoro::Task<void> showForbiddenTimesSheet(QWidget* context);
