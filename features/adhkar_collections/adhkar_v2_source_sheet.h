#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <utility>

class QWidget;

// The text without its Arabic marks (harakat, tanween, shadda, sukun, the
// small high letters and the Quranic annotation signs); base letters,
// spaces and everything else stay.
QString adhkarWithoutMarks(const QString& text);

// What the source sheet lists, in order, as (heading, trimmed text): "رواه"
// with the citation, "الموضع" with the reference and "فضله" with the
// benefit, each only when it is not blank, its digits in the user's style.
QList<std::pair<QString, QString>> adhkarSourceBlocks(const QString& benefit, const QString& reference,
                                                      const QString& citation);

// Where an entry is narrated and what its merit is; completes when the sheet
// closes. With nothing recorded it says so.
QCoro::Task<void> showAdhkarSourceSheet(QWidget* context, QString benefit, QString reference, QString citation);
