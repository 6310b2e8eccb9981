#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// A transparent bar: the leading view (the back button) in a 56-px box at
// the start edge, the trailing actions at the end edge with 16 px after
// them, and the title centred on the whole width, kept clear of both.
class GradientToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLeadingWidth = 56;
    static constexpr int kEndPadding = 16;

    GradientToolbar(QWidget* leading, QWidget* title, QList<QWidget*> trailing, int bandHeight,
                    QWidget* parent = nullptr);

    // The inset of the title from each side: the trailing width (46 per
    // action and 16), or 16 without actions, and at least 56.
    static int titleInsetFor(int actions);
    QWidget* titleView() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_title;
    QList<QPointer<QWidget>> m_trailing;
    int m_band;
};

// The reader's title: one line in the toolbar's heading style and the
// accent ink; a title too wide for its room shrinks down to 0.8 of its
// size, then ends in an ellipsis.
class AdhkarReaderBarTitle : public QWidget {
    Q_OBJECT

public:
    explicit AdhkarReaderBarTitle(QString title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The factor the font is drawn at for the current width.
    qreal fontScale() const;
    // Whether the drawn text is cut with an ellipsis.
    bool elided() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont drawnFont() const;
    QString m_title;
};

// The field under the reader: the base colour with two soft gold glows
// that circle slowly with the phase (0 … 1).
void paintAdhkarGradientField(QPainter& painter, const QRectF& box, qreal phase, const QColor& base,
                              const QColor& accent, bool dark);

// The reader's backdrop: the field drifting once every 34 s, or still at
// phase 0.18 while the platform asks for reduced motion.
class AdhkarAnimatedGradient : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 34000;
    static constexpr qreal kStillPhase = 0.18;

    explicit AdhkarAnimatedGradient(QColor base, QWidget* parent = nullptr);

    void setBase(const QColor& base);
    qreal phase() const;
    bool drifting() const;
    // Reads the platform's motion choice again.
    void applyMotion();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor m_base;
    QVariantAnimation* m_drift;
};
