#pragma once

class Subscription;

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class HadithController;
class QVBoxLayout;
class SliverScrollPage;
struct HadithModel;

// The favourite hadiths of every collection as cards that open the reader;
// a hadith dropped in the reader is gone when the reader closes.
class HadithFavoritesScreen : public QWidget {
    Q_OBJECT

public:
    explicit HadithFavoritesScreen(HadithController& controller, QWidget* parent = nullptr);
    ~HadithFavoritesScreen() override;

    int lanes() const { return m_lanes; }
    QString summary() const;

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> open(HadithModel hadith);
    void rebuild();
    int lanesFor(int width) const;

    HadithController& m_controller;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    int m_lanes = 1;
    int m_side = 16;
    bool m_started = false;
    std::vector<Subscription> m_subscriptions;
};
