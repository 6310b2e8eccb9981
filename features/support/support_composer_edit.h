#pragma once

#include "ui/widgets/pasting_plain_text_edit.h"

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QString>

namespace support_ui {

// The composer's editor: one to six lines, then it scrolls.
class ComposerEdit : public PastingPlainTextEdit {
public:
    explicit ComposerEdit(QWidget* parent = nullptr);
    void fit();

    // The editor paints its own hint: the stock one is laid out in the
    // interface's direction, which leaves an Arabic hint at the left of an
    // English window while the chat reads right to left.
    // The hint has its own font, smaller than the text's.
    void setHint(const QString& hint, const QFont& font, const QColor& color);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_hintColor;
    QFont m_hintFont;
};

}  // namespace support_ui
