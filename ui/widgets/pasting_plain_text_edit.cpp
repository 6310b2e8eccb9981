/*
 * Looks at what a paste or drop holds before the base editor does: empty data and read-only
 * editors are turned away, text is inserted here, and other formats go on.
 */
#include "ui/widgets/pasting_plain_text_edit.h"

#include <QMimeData>

bool PastingPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && !source->formats().isEmpty() && QPlainTextEdit::canInsertFromMimeData(source);
}

void PastingPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || source->formats().isEmpty() || isReadOnly()) return;
    if (source->hasText()) {
        QString text = source->text();
        text.remove(QChar(0));
        if (!text.isEmpty()) insertPlainText(text);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
