#pragma once

#include "ui/theme/app_text_style.h"
#include "ui/widgets/sliver_scroll_page.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

class GlassBackButton;
class QLabel;

// The geometry of the shell's large-title header for every scroll offset:
// a large title at the top that shrinks into a compact bar with a centred
// title as the content scrolls under it.
struct ShellLargeTitleMetrics {
    qreal topInset = 0;
    qreal expandedHeight = 56;  // below topInset, fully expanded
    bool hasBack = false;
    int actionCount = 0;

    bool hasButtons() const { return hasBack || actionCount > 0; }
    qreal collapsedBar() const { return hasButtons() ? 58 : 44; }
    qreal minExtent() const { return topInset + collapsedBar(); }
    qreal maxExtent() const { return topInset + qMax(expandedHeight, collapsedBar()); }

    struct Frame {
        qreal t = 0;              // collapse fraction
        qreal fade = 0;           // ease-out of t: opacity of the background fill
        qreal barHeight = 56;     // the bar, topInset from the top
        qreal paddingStart = 16;  // title padding at the reading start
        qreal paddingEnd = 16;
        qreal centring = 0;  // 0: title at the reading start, 1: centred
        qreal lead = 0, trail = 0;
    };
    Frame frameAt(qreal shrinkOffset) const;
    // The title style at a collapse fraction, from 26/800/1.15 to 17/700/1.2.
    static AppTextStyle titleStyle(const QColor& color, qreal t);
};

// The pinned large-title header of the shell's pages (and a few screens):
// title, an optional back button at the start (shown only when asked and
// the navigator can go back), actions at the end; height 56 + extraHeight
// below the top inset when expanded.
class ShellTabSliverHeader : public PinnedHeader {
    Q_OBJECT

public:
    ShellTabSliverHeader(QString title, QList<QWidget*> actions = {}, bool showBack = false, qreal extraHeight = 0,
                         qreal topInset = 0, QWidget* parent = nullptr);
    ~ShellTabSliverHeader() override;

    const QString& title() const { return m_title; }
    const ShellLargeTitleMetrics& metrics() const { return m_metrics; }
    const ShellLargeTitleMetrics::Frame& frame() const { return m_frame; }
    GlassBackButton* backButton() const { return m_back; }

    qreal minExtent() const override { return m_metrics.minExtent(); }
    qreal maxExtent() const override { return m_metrics.maxExtent(); }
    void setShrinkOffset(qreal offset) override;

    // Where the title is drawn now (reading-start padding applied).
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void moveEvent(QMoveEvent*) override;

private:
    void place();

    QString m_title;
    QList<QWidget*> m_actions;
    bool m_showBack;
    GlassBackButton* m_back = nullptr;
    ShellLargeTitleMetrics m_metrics;
    ShellLargeTitleMetrics::Frame m_frame;
    QPointer<QWidget> m_edge;  // the soft gradient just below the header (a sibling)
};
