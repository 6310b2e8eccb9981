#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class SliverScrollPage;

// The frame of the corpus, question and quiz pages: a right-to-left page
// that always scrolls, the gradient app bar with a centred title (and a back
// button when the navigator can go back), the page's sections set in from
// both sides to the centred content lane, then a footer (the credit or source
// line). Escape goes back. The page calls `onThemeChange` when the palette
// changes, so that the screen can build its sections again in the new
// colours.
class StudyPage : public QWidget {
    Q_OBJECT

public:
    StudyPage(QString title, qreal appBarStrip = 0, QWidget* parent = nullptr);

    // The column of sections; the footer and the bottom space follow it.
    QVBoxLayout* body() const { return m_body; }
    SliverScrollPage* scroll() const { return m_scroll; }
    QString title() const { return m_title; }
    // A new title and app-bar actions (owned by the bar from then on).
    void setHeader(const QString& title, QList<QWidget*> actions = {});
    void setFooter(QWidget* footer);
    void setOnThemeChange(std::function<void()> onThemeChange) { m_onThemeChange = std::move(onThemeChange); }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void pad();

    QString m_title;
    qreal m_strip;
    SliverScrollPage* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_body;
    QVBoxLayout* m_footer;
    std::function<void()> m_onThemeChange;
    QMetaObject::Connection m_laneConnection;
    int m_pad = -1;
};
