#pragma once

#include <QPlainTextEdit>

// A plain text editor that a paste cannot crash. The text control of Qt 6.4
// reads the first format of what the clipboard holds without looking
// whether there is one, and Ctrl+V with an empty clipboard (the usual state
// after logging in under X11) then dies inside it. What holds nothing is
// not handed on; a NUL in pasted text is dropped, everything else is kept.
class PastingPlainTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
