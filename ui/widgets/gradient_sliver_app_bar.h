#pragma once

#include "ui/widgets/sliver_scroll_page.h"

#include <QList>
#include <QMargins>
#include <QString>

class QLabel;

// The pinned app bar of feature pages: a toolbar 56 high (plus an empty
// strip of `bottomHeight`) on a transparent background, over a vertical
// gradient of the page colour (opaque at 0.2, 85 % at 0.5, 50 % at 0.75,
// 15 % at 0.9, clear at 1.0) so content fades out under it. Leading view at
// the reading start, title (centred or at the start), actions at the end.
class GradientSliverAppBar : public PinnedHeader {
    Q_OBJECT

public:
    struct Options {
        QString title{};
        QWidget* titleView = nullptr;  // used instead of `title` when given
        QWidget* leading = nullptr;
        QList<QWidget*> actions{};
        bool centerTitle = true;
        // Without a leading view, put a back button when the navigator can go back.
        bool implyLeading = false;
        std::optional<qreal> leadingWidth{};   // default 56
        QMargins actionsPadding{0, 0, 16, 0};  // start, top, end, bottom
        qreal bottomHeight = 0;
        // The toolbar itself solid, the fade only over the bottom strip:
        // for bars whose title must stay readable over scrolled content.
        bool opaqueToolbar = false;
    };

    explicit GradientSliverAppBar(Options options, QWidget* parent = nullptr);

    static constexpr qreal kToolbarHeight = 56;
    // 46 per trailing toolbar button plus the 16 end padding.
    static qreal toolbarTrailingWidth(int buttons) { return 46.0 * buttons + 16; }
    static constexpr int kActionSlot = 46;

    qreal minExtent() const override { return kToolbarHeight + m_options.bottomHeight; }
    qreal maxExtent() const override { return minExtent(); }
    void setShrinkOffset(qreal) override {}

    QWidget* leading() const { return m_leading; }
    QWidget* titleView() const { return m_title; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void place();

    Options m_options;
    QWidget* m_leading = nullptr;
    QWidget* m_title = nullptr;
};

// An ordinary app bar for detail screens (not part of a scrolling page): a
// 42 glass back button in a 56 leading slot at the reading start, the title
// centred, no actions.
QWidget* buildGlassAppBar(const QString& title, QWidget* parent = nullptr);
