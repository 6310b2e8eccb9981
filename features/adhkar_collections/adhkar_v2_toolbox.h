#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;
class QVariantAnimation;
class QHBoxLayout;

struct AdhkarV2FilterChoice {
    QString value;
    QString label;
};

enum class AdhkarV2FilterBarStyle { compactSmooth };

// The tab's plain search field: right to left with a search glyph before the
// text; every edit reports the whole text.
class AdhkarV2SearchField : public QFrame {
    Q_OBJECT

public:
    AdhkarV2SearchField(QString hint, std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLineEdit* m_field;
};

class AdhkarV2FilterSegment : public QAbstractButton {
    Q_OBJECT

public:
    AdhkarV2FilterSegment(QString label, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    bool m_selected = false;
    qreal m_emphasis = 0;  // 0 muted .. 1 selected, animated
    QVariantAnimation* m_animation;
};

// A pill of segments, right to left, with a light indicator that slides to
// the selected one. Its choices are fixed for its life.
class AdhkarV2SmoothFilterBar : public QWidget {
    Q_OBJECT

public:
    AdhkarV2SmoothFilterBar(QList<AdhkarV2FilterChoice> choices, QString selected,
                            std::function<void(const QString&)> onChanged, QColor track = {},
                            QWidget* parent = nullptr);

    void setSelected(const QString& value);
    const QString& selected() const { return m_selected; }
    // Index of the first choice with the selected value, or -1.
    int selectedIndex() const;
    const QList<AdhkarV2FilterSegment*>& segments() const { return m_segments; }
    // The indicator's box in the bar, once measured.
    std::optional<QRectF> indicator() const;
    bool indicatorMeasured() const { return m_measured; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void scheduleIndicatorSync();
    void syncIndicator();

    QList<AdhkarV2FilterChoice> m_choices;
    QString m_selected;
    std::function<void(const QString&)> m_onChanged;
    QColor m_track;
    QList<AdhkarV2FilterSegment*> m_segments;
    QWidget* m_row;
    qreal m_left = 0, m_width = 0;  // the target
    qreal m_drawnLeft = 0, m_drawnWidth = 0;
    bool m_measured = false;
    bool m_syncScheduled = false;
    QVariantAnimation* m_slide;
};

// A rounded card: a search row (glyph, field, a clear button while the
// query is not empty) and, with choices, a centred filter bar.
class AdhkarV2DiscoveryToolbox : public QFrame {
    Q_OBJECT

public:
    struct Options {
        QString hint;
        std::function<void(const QString&)> onQuery;
        QList<AdhkarV2FilterChoice> choices;
        QString selected;
        std::function<void(const QString&)> onFilter;
        AdhkarV2FilterBarStyle style = AdhkarV2FilterBarStyle::compactSmooth;
    };

    explicit AdhkarV2DiscoveryToolbox(Options options, QWidget* parent = nullptr);

    // The screen's trimmed query: decides whether the clear button shows.
    void setQuery(const QString& trimmedQuery);
    void setSelected(const QString& value);
    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    AdhkarV2SmoothFilterBar* filterBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Options m_options;
    QLineEdit* m_field;
    QToolButton* m_clear;
    AdhkarV2SmoothFilterBar* m_bar = nullptr;
};

// A centred large glyph in faint gold, the message and an optional detail.
class AdhkarV2EmptyStateBlock : public QWidget {
    Q_OBJECT

public:
    AdhkarV2EmptyStateBlock(FaGlyph glyph, QString message, QString detail = {}, QWidget* parent = nullptr);
};

// The full-width create button of a screen's pinned bar: 44 px, the
// plus-in-circle glyph and the label in white on gold.
QAbstractButton* adhkarV2PinnedProminentButton(const QString& label, std::function<void()> onPressed,
                                               QWidget* parent = nullptr);

// The pinned button with its side margins, marked as floating chrome; on
// the desktop at most 420 px wide and centred.
class AdhkarV2PinnedBottomBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxButtonWidth = 420;

    AdhkarV2PinnedBottomBar(QAbstractButton* button, int sideMargin, qreal bottomSafeInset = 0,
                            QWidget* parent = nullptr);
    QAbstractButton* button() const { return m_button; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QAbstractButton* m_button;
    int m_side;
    int m_bottom;
};
