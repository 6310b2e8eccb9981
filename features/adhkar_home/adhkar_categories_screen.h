#pragma once

#include "data/adhkar/adhkar_model.h"
#include "features/adhkar_home/adhkar_home_navigation.h"
#include "platform/base/observable.h"

#include <QWidget>

#include <vector>

class AdhkarController;
class AdhkarDailyDhikrHero;
class AdhkarSearchBar;
class QVBoxLayout;
class SliverScrollPage;

// The entry page of the classic adhkar: the header with the saved adhkar
// and the tasbih, the daily card, a search, the comprehensive duas, the
// grid of the main categories and the way to the further ones (or, while a
// search is typed, the further categories that match). Every card opens
// the reader of its category.
class AdhkarCategoriesScreen : public QWidget {
    Q_OBJECT

public:
    AdhkarCategoriesScreen(AdhkarController& controller, AdhkarHomeNavigation navigation, QWidget* parent = nullptr);
    ~AdhkarCategoriesScreen() override;

    void openCategory(const DhikrCategory& category);
    void openFavorites();
    void openTasbih();
    void openMoreCategories();

    AdhkarSearchBar* searchBar() const { return m_search; }
    AdhkarDailyDhikrHero* hero() const { return m_hero; }
    QWidget* headerActions() const { return m_actions; }
    bool showsProgress() const;
    const QString& query() const { return m_query; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void rebuild();

    AdhkarController& m_controller;
    AdhkarHomeNavigation m_navigation;
    SliverScrollPage* m_scroll = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_body = nullptr;
    AdhkarDailyDhikrHero* m_hero = nullptr;
    AdhkarSearchBar* m_search = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QString m_query;
    int m_columns = 0;
    std::vector<Subscription> m_subscriptions;
};

// The categories that are neither main nor "dua", with a search of their
// own.
class AdhkarMoreCategoriesScreen : public QWidget {
    Q_OBJECT

public:
    AdhkarMoreCategoriesScreen(AdhkarController& controller, std::function<void(const DhikrCategory&)> onOpen,
                               QWidget* parent = nullptr);
    ~AdhkarMoreCategoriesScreen() override;
    AdhkarSearchBar* searchBar() const { return m_search; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void rebuild();

    AdhkarController& m_controller;
    std::function<void(const DhikrCategory&)> m_onOpen;
    AdhkarSearchBar* m_search = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QString m_query;
    int m_columns = 0;
    std::vector<Subscription> m_subscriptions;
};
