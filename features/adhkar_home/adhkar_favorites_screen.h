#pragma once

#include "data/adhkar/adhkar_model.h"
#include "features/adhkar_home/adhkar_home_navigation.h"
#include "platform/base/observable.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class AdhkarController;
class QVBoxLayout;

// Every bookmarked classic dhikr, newest bookmark first; a tile opens the
// reader at that dhikr, its bookmark button drops it from the list.
class AdhkarFavoritesScreen : public QWidget {
    Q_OBJECT

public:
    AdhkarFavoritesScreen(AdhkarController& controller, AdhkarHomeNavigation navigation, QWidget* parent = nullptr);
    ~AdhkarFavoritesScreen() override;

    QCoro::Task<void> openItem(DhikrItem item, QString categoryName);
    QCoro::Task<void> remove(DhikrItem item);

    // "مرة واحدة" below two, else the count in the user's numerals and " مرات".
    static QString repetitionsLabel(int count);

protected:
    void changeEvent(QEvent*) override;

private:
    void rebuild();

    AdhkarController& m_controller;
    AdhkarHomeNavigation m_navigation;
    QWidget* m_progress = nullptr;
    QWidget* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    std::vector<Subscription> m_subscriptions;
};
