#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/tap_target.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// The nouns the tab counts. The phrase for a count is one counted text
// whose form follows the number in the interface language («ذكر واحد»,
// «ذكران», «٣ أذكار», «١١ ذكرًا», «١٠٠ ذكر»), in the user's digits; none is
// the bare number.
enum class AdhkarV2Noun { none, dhikr, dua, text };
QString adhkarV2Counted(AdhkarV2Noun noun, int count);

class QVBoxLayout;

// The green of what is complete today.
QColor adhkarV2DoneGreen();

// Column rules of the collections' card grids. Rows are filled as evenly as
// the row count allows: 5 cards with room for 4 give 3 columns (3 + 2).
int adhkarV2BalancedColumns(int count, int maxColumns);
// The balanced count of lanes at least `minColumnWidth` wide (at most 4)
// in a lane of `width` (the side margins already taken off).
int adhkarV2DesktopColumnsForWidth(qreal width, int count, qreal minColumnWidth = 300);
// The same for the content lane of a widget less two side margins.
int adhkarV2DesktopColumns(const QWidget* context, int count, qreal sideMargin, qreal minColumnWidth = 300);
int adhkarV2TouchGridFits(qreal width);
int adhkarV2TouchGridColumns(int count, qreal width);

// Text painted in at most `maxLines` lines that end in an ellipsis, with a
// height that follows the width it is given.
class AdhkarV2ClampedText : public QWidget {
public:
    AdhkarV2ClampedText(QString text, QFont font, QColor color, int maxLines, Qt::Alignment alignment,
                        QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    void setColor(const QColor& color);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
    Qt::Alignment m_alignment;
};

// A card of the tab's grids: an icon disc, the title (two lines), an
// optional subtitle and a status line, with today's progress when asked.
// A progress of 1 or more shows the card complete: a check in green.
class AdhkarV2GridCard : public TapTarget {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString subtitle{};
        FaGlyph icon = faSolid(0xF518);
        int count = 0;
        std::function<void()> onTap{};
        double progress = 0;
        AdhkarV2Noun unit = AdhkarV2Noun::none;
        bool showProgress = false;
        // Shown instead of the count when given (an empty one shows nothing).
        std::optional<QString> status{};
    };

    explicit AdhkarV2GridCard(Options options, QWidget* parent = nullptr);

    // The status line of a card: the override, else "فتح" below 1, else the
    // count of the unit as a counted phrase.
    static QString statusLine(int count, AdhkarV2Noun unit, const std::optional<QString>& status);

    const Options& options() const { return m_options; }
    bool isDone() const { return m_options.progress >= 1; }
    QString statusText() const { return statusLine(m_options.count, m_options.unit, m_options.status); }
    bool showsProgressBar() const { return m_options.showProgress && m_options.count > 0; }
    // A slot lower than 90 px shows the compact form (disc and title in one
    // row, then the status line).
    bool isCompact() const { return m_compact; }
    FaGlyph shownGlyph() const { return isDone() ? faSolid(0xF00C) : m_options.icon; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QColor accent() const;
    void applyColors();

    Options m_options;
    bool m_compact = false;
    QWidget* m_disc;
    AdhkarV2ClampedText* m_title;
    AdhkarV2ClampedText* m_subtitle = nullptr;
    AdhkarV2ClampedText* m_status;
    QWidget* m_progress = nullptr;
    QVBoxLayout* m_column;
};

// A row with an icon disc, the title, an optional subtitle and a chevron;
// prominent rows are taller, on a glass panel.
class AdhkarV2SectionRow : public TapTarget {
    Q_OBJECT

public:
    AdhkarV2SectionRow(QString title, QString subtitle, FaGlyph icon, std::function<void()> onTap,
                       bool prominent = false, QWidget* parent = nullptr);
    const QString& title() const { return m_title; }
    const QString& subtitle() const { return m_subtitle; }
    FaGlyph icon() const { return m_icon; }
    bool isProminent() const { return m_prominent; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void applyColors();

    QString m_title;
    QString m_subtitle;
    FaGlyph m_icon;
    bool m_prominent;
    QWidget* m_disc;
    AdhkarV2ClampedText* m_titleText;
    AdhkarV2ClampedText* m_subtitleText = nullptr;
    QWidget* m_chevron;
};

// A tappable tile of a title over a muted subtitle, with a chevron.
class AdhkarV2ListTileCard : public TapTarget {
    Q_OBJECT

public:
    AdhkarV2ListTileCard(QString title, QString subtitle, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The cards of the personal collections screen: one column, 10 px between
// neighbours, or, where the width holds two lanes of at least
// `minColumnWidth` or more, the balanced count of masonry columns.
class AdhkarV2CardList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 10;

    explicit AdhkarV2CardList(qreal minColumnWidth = 360, QWidget* parent = nullptr);

    // Takes the cards in order; the cards it held before go.
    void setCards(QList<QWidget*> cards);
    const QList<QWidget*>& cards() const { return m_cards; }
    int columns() const { return m_columns; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange(int columns);

    qreal m_minColumnWidth;
    QList<QWidget*> m_cards;
    int m_columns = 0;
};

// Cards cut into rows of equal-height cells, 10 px apart. The paired grid
// (the tab) balances lanes at least 300 px wide, the stacked grid (the
// chapters) lanes at least 340 px; a shorter last row keeps the column
// count, so its cards stay as wide as the others. The column count follows
// the grid's own width, which its page sets inside the side margins.
class AdhkarV2CardGrid : public QWidget {
    Q_OBJECT

public:
    enum class Kind { paired, stacked };
    static constexpr int kGap = 10;

    AdhkarV2CardGrid(Kind kind, QList<QWidget*> cards, QWidget* parent = nullptr);

    int columns() const { return m_columns; }
    const QList<QWidget*>& cards() const { return m_cards; }
    int columnsForWidth(int width) const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange(int columns);

    Kind m_kind;
    QList<QWidget*> m_cards;
    QVBoxLayout* m_rows;
    int m_columns = 0;
};
