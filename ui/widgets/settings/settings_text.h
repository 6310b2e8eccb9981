#pragma once

#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <QColor>
#include <QWidget>

class QKeyEvent;

#include <functional>
#include <optional>

// A paragraph painted in a text style whose colour is asked for at every
// paint, so a theme change shows without rebuilding. It wraps to its width,
// keeps at most `maxLines` lines (the last cut with an ellipsis) and reports
// its height for a width. Start alignment follows the layout direction.
class SettingsText : public QWidget {
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QWidget* context)>;

    SettingsText(QString text, AppTextStyle style, ColorFn color, std::optional<int> maxLines = std::nullopt,
                 Qt::Alignment alignment = Qt::AlignLeading, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    QColor currentColor() const { return m_color ? m_color(this) : palette().color(QPalette::WindowText); }
    // Whether the text had to be cut at the current width.
    bool isElided() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont font() const;
    qreal lineHeight() const;

    QString m_text;
    AppTextStyle m_style;
    ColorFn m_color;
    std::optional<int> m_maxLines;
    Qt::Alignment m_alignment;
};

// The text with a leading signed number ("+3", "-3", "−2") kept in its
// left-to-right order inside right-to-left text, so the sign stays before
// the digits. Only what is drawn changes, never the text itself.
QString withIsolatedSignedNumber(const QString& text);

// The tick of a chosen option.
inline constexpr FaGlyph kSettingsCheck = faSolid(0xF00C);

// The theme's text colour for a place in the tree.
QColor settingsTextColor(const QWidget* context);
