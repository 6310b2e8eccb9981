#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class SettingsText;

// A paragraph of explanation between groups: start-aligned, muted, line
// height 1.45, inset 16 at the sides and 8 above and below.
class SettingsFooterText : public QWidget {
    Q_OBJECT

public:
    explicit SettingsFooterText(const QString& text, QWidget* parent = nullptr);
    SettingsText* text() const { return m_text; }

private:
    SettingsText* m_text;
};

struct SettingsGroupOptions {
    std::optional<QString> title{};
    std::optional<QString> footer{};
    int topSpacing = 0;
    QList<QWidget*> rows{};
};

// The rounded card that holds a group's rows, with a 1-pixel divider between
// each two rows, indented 58 from the start edge.
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QList<QWidget*> rows, QWidget* parent = nullptr);

    static constexpr int kDividerIndent = 58;
    static constexpr qreal kRadius = 20;
    const QList<QWidget*>& rows() const { return m_rows; }
    // The dividers drawn now, in widget coordinates.
    QList<QRect> dividerRects() const;

    // The card's fill and border for a theme.
    static QColor fillFor(bool dark, bool trueBlack);
    static QColor borderFor(const QWidget* context);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<QWidget*> m_rows;
};

// A titled card of rows with an optional footer below it.
class SettingsGroup : public QWidget {
    Q_OBJECT

public:
    explicit SettingsGroup(SettingsGroupOptions options, QWidget* parent = nullptr);

    SettingsCard* card() const { return m_card; }
    SettingsText* titleText() const { return m_title; }
    SettingsText* footerText() const { return m_footer; }

private:
    SettingsCard* m_card;
    SettingsText* m_title = nullptr;
    SettingsText* m_footer = nullptr;
};
