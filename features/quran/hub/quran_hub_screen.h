#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/quran/hub/quran_hub_sections.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class QVBoxLayout;
class StudyText;
class SliverScrollPage;

// The screens of the rest of the program that the Quran page opens as pages
// of their own.
enum class QuranHubScreenKind { khatma, readingStats, bookmarks, notes };

struct QuranHubHooks {
    // Opens a named route ("/quran/mushaf", "/quran/index" and the like).
    std::function<void(const QString& route)> openRoute;
    // Shows one of the screens above over the hub; completes when it closes.
    std::function<QCoro::Task<void>(QWidget* from, QuranHubScreenKind kind)> showScreen;
    // Moves the reading position to a page (no waiting) before the reader opens.
    std::function<void(int page)> moveReaderTo;
};

// One row of the hub's lists of the user's own things.
struct QuranHubFeatureItem {
    FaGlyph icon;
    QString title, subtitle;
    QColor color;
    std::function<void()> onTap;
    QString objectName;
};

// A block of the hub that fades and slides in when the hub's eased entrance
// reaches its start; the banner (index < 1) follows the entrance itself.
class QuranHubStaggerBlock : public QWidget {
    Q_OBJECT

public:
    QuranHubStaggerBlock(int index, QWidget* child, QWidget* parent = nullptr);
    int index() const { return m_index; }
    qreal progress() const { return m_progress; }
    void setEntrance(qreal eased);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place();

    int m_index;
    QWidget* m_child;
    qreal m_progress = 0;
};

// The Quran page: where reading goes on, the ways to the mushaf, the index,
// the reciters and the study tools, today's ward, the reading figures, the
// user's saved pages and notes, and the reader's settings.
class QuranHubScreen : public QWidget {
    Q_OBJECT

public:
    QuranHubScreen(QuranHubHooks hooks, bool showBackButton, QWidget* parent = nullptr);
    ~QuranHubScreen() override;

    int lastPage() const { return m_lastPage; }
    bool hasLastPage() const { return m_hasLastPage; }
    QString bannerTitle() const;
    QString bannerSubtitle() const;
    QuranHubKhatmaSection* khatmaSection() const { return m_khatma; }
    QuranHubReadingStatsSection* statsSection() const { return m_stats; }
    const QList<QuranHubStaggerBlock*>& blocks() const { return m_blocks; }
    qreal sideInset() const { return m_inset; }

    void openLastPage();
    void jumpToPage(int page);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void followReader();
    QCoro::Task<void> loadLastPage();
    QCoro::Task<void> followPage(int page);
    void build();
    void refreshBanner();
    void relayout();
    void applyEntrance();
    QWidget* banner();
    QWidget* quickActions();
    QWidget* featureList(const QList<QuranHubFeatureItem>& items);

    QuranHubHooks m_hooks;
    bool m_showBack;
    int m_lastPage = 1;
    bool m_hasLastPage = false;
    QuranHubPalette m_palette;
    SliverScrollPage* m_scroll = nullptr;
    QWidget* m_columnWidget = nullptr;
    QVBoxLayout* m_column = nullptr;
    StudyText* m_bannerTitle = nullptr;
    StudyText* m_bannerSubtitle = nullptr;
    QuranHubKhatmaSection* m_khatma = nullptr;
    QuranHubReadingStatsSection* m_stats = nullptr;
    QList<QuranHubStaggerBlock*> m_blocks;
    AnimationController* m_entrance = nullptr;
    Subscription m_pageListener;
    bool m_followingReader = false;
    std::vector<Subscription> m_numberStyle;
    qreal m_inset = -1;
    QMetaObject::Connection m_laneConnection;
};
