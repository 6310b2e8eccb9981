#pragma once

#include "core/whats_new/whats_new_catalogue.h"
#include "features/whats_new/whats_new_rise.h"
#include "features/whats_new/whats_new_theme.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>

class AnimationController;
class QLabel;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class SheetScrollController;

// What every notice sheet shares (the release notes, the update, broadcast
// and feedback sheets): the fill and the drifting glow behind them, a
// scrolling column of rows that rise in once, a button area under it, the
// optional grabber, and the rule that stops all motion when the platform
// asks for none.
class NoticeSheetFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEntranceMs = WhatsNewRise::kEntranceMs;
    static constexpr int kDriftMs = 18000;
    // The tallest share of the window a notice sheet takes; past it the
    // rows scroll.
    static constexpr qreal kMaxSize = 0.9;

    NoticeSheetFrame(WhatsNewTheme theme, SheetScrollController* controller, bool grabber, QWidget* parent);
    ~NoticeSheetFrame() override;

    QScrollArea* list() const { return m_scroll; }
    QList<WhatsNewRise*> rows() const { return m_rows; }
    // Null when the sheet has none.
    QWidget* grabber() const { return m_grabber; }
    AnimationController& entrance() const { return *m_entrance; }
    bool driftRunning() const;
    qreal drift() const;
    bool reducesMotion() const { return m_reduced.value_or(false); }
    // How many pixels at the bottom of the list fade out; 0 for none.
    qreal listFade() const;

    // Whether the platform asks for reduced animations.
    static bool platformReducesMotion();
    // Tests: stands in for the platform's answer (none: ask the platform).
    static void setReducedMotionForTesting(std::optional<bool> reduced);

    // The height that shows every row and button at `width` without
    // scrolling.
    int contentHeightForWidth(int width) const;
    // The share of the context window's height this sheet needs to show
    // all of itself at the width it gets there: no less than `floor`, no
    // more than kMaxSize.
    qreal fittedSize(const QWidget* context, qreal floor) const;

    // The text styles of the sheets.
    // `title` gives the title style (the face's stylistic set); lines stand
    // `lineHeight` times the size apart.
    static QLabel* label(const WhatsNewTheme& theme, const QString& text, qreal size, int weight, const QColor& color,
                         bool centred, bool title = false, qreal lineHeight = 1.4);
    // A button of the kit in `variant`, drawn for the theme's brightness.
    static QAbstractButton* button(const WhatsNewTheme& theme, const QString& variant, const QString& text);
    // The full-width gradient button, 54 high.
    static QAbstractButton* primaryButton(const WhatsNewTheme& theme, const QString& text);
    // The outlined stadium button on a faint accent, at least 40 high;
    // `fullWidth` stretches it across the sheet.
    static QAbstractButton* outlinedButton(const WhatsNewTheme& theme, const QString& text, int height, bool fullWidth);
    // A plain text button in the body colour.
    static QAbstractButton* textButton(const WhatsNewTheme& theme, const QString& text);
    // The application's icon tile, centred in a row.
    static QWidget* appIconRow(const WhatsNewTheme& theme);
    // A 76 by 76 accent tile with the glyph, centred in a row.
    static QWidget* glyphTileRow(const WhatsNewTheme& theme, FaGlyph glyph);

    // How an item row shows its release item: a notice puts every text
    // through the number format; the release notes format only the title,
    // on a tile rounded a little more.
    enum class ItemStyle { notice, releaseNote };
    // An item of a release: its icon tile beside its title, subtitle and body.
    static QWidget* itemRow(const WhatsNewTheme& theme, const WhatsNewItem& item, ItemStyle style = ItemStyle::notice);

protected:
    // Replaces the scrolling rows; `centreVertically` puts free space above
    // and below them instead of only below.
    void setRows(const QList<QWidget*>& children, bool centreVertically = false);
    // The gap between rows and the space under the last one, for the rows
    // set from now on.
    void setRowSpacing(int spacing, int bottomMargin);
    // The lowest `pixels` of the list fade to transparent; 0 for no fade.
    void setListFade(qreal pixels);
    QVBoxLayout* buttonColumn() const { return m_buttonColumn; }
    void clearButtons();
    // Plays the entrance again from the start, unless motion is reduced.
    void replayEntrance();
    // Starts or stops the drift and the entrance as the platform asks; a
    // sheet does so when it is shown, or at once by calling this.
    void applyMotionRule();

    const WhatsNewTheme& theme() const { return m_theme; }

    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void applyEntrance(qreal value);

    WhatsNewTheme m_theme;
    QPointer<SheetScrollController> m_controller;
    std::optional<bool> m_reduced;
    bool m_started = false;
    AnimationController* m_entrance;
    QVariantAnimation* m_drift;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_buttons = nullptr;
    QVBoxLayout* m_buttonColumn = nullptr;
    QWidget* m_grabber = nullptr;
    QList<WhatsNewRise*> m_rows;
    int m_rowSpacing = 10;
    int m_rowsBottom = 24;
};
