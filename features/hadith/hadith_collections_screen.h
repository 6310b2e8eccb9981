#pragma once

class Subscription;

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <vector>

class HadithController;
class QVBoxLayout;
class SliverScrollPage;

// The installed hadith collections: each opens its list; the favourites
// are one action away. Says so when no collection is installed, and offers
// a retry when loading failed.
class HadithCollectionsScreen : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    static constexpr const char* kListRoute = "/hadith/list";
    static constexpr const char* kFavoritesRoute = "/hadith/favorites";

    HadithCollectionsScreen(HadithController& controller, PushNamed push, QWidget* parent = nullptr);
    ~HadithCollectionsScreen() override;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rebuild();

    HadithController& m_controller;
    PushNamed m_push;
    SliverScrollPage* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::vector<Subscription> m_subscriptions;
};
