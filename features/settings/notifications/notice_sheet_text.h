#pragma once

#include <QFont>
#include <QString>

class QLabel;

// A wrapped line of plain text at a pixel size and weight, as the notice
// sheets over home (the missed-adhan guide, the alarm announcement) write
// their headings and lines.
QLabel* noticeSheetText(const QString& value, int pixelSize, QFont::Weight weight);
