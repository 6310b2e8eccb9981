#pragma once

#include "ui/theme/app_text_style.h"
#include "features/tafsir/tafsir_blocks.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

// The text of one tafsir passage as selectable right-to-left paragraphs.
// When the passage explains several ayahs, the part about the ayahs in
// focus is set apart as a tinted block and scrolled into view in the
// nearest enclosing scroll area, below whatever covers its top.
class TafsirBlockText : public QWidget {
    Q_OBJECT

public:
    struct Params {
        QString text;
        AppTextStyle style;
        QColor accent;
        std::optional<QString> heading;
        std::optional<TafsirTextRange> focus{};
        Qt::Alignment textAlign = Qt::AlignJustify;
        std::function<void()> onTap{};
        qreal revealInset = 0;
    };

    explicit TafsirBlockText(Params params, QWidget* parent = nullptr);

    // Rebuilds; a new text or focus scrolls to the focus again.
    void setParams(Params params);
    const Params& params() const { return m_params; }

    // The tinted block, none when the focus is not set apart.
    QWidget* focusBlock() const { return m_focusBlock; }
    // The paragraphs in order.
    QList<QLabel*> paragraphs() const { return m_paragraphs; }
    // Whether a focus range would be set apart in `text`.
    static bool usableFocus(const QString& text, const std::optional<TafsirTextRange>& focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QLabel* paragraph(const QString& text);
    void scheduleReveal();
    void reveal();

    Params m_params;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_focusBlock;
    QList<QLabel*> m_paragraphs;
    quint64 m_revealNumber = 0;
};
