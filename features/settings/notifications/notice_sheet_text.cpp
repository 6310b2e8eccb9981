/*
 * Builds a parentless, word-wrapped label that shows its text literally, markup included; the
 * caller must parent or delete it.
 */
#include "features/settings/notifications/notice_sheet_text.h"

#include <QLabel>

QLabel* noticeSheetText(const QString& value, int pixelSize, QFont::Weight weight) {
    auto* label = new QLabel(value);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}
