#pragma once

#include "features/adhkar_collections/adhkar_v2_pages.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class AdhkarV2Controller;
class AdhkarV2FadingDetailScaffold;
class AdhkarV2CardList;
class AdhkarV2SwipeToDelete;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// "أذكاري": the user's own collections, each opening its reader, each
// pulled away to delete it after a confirmation; the pinned button names a
// new one and opens its (empty) reader at once.
class AdhkarV2MyCollectionsScreen : public QWidget {
    Q_OBJECT

public:
    AdhkarV2MyCollectionsScreen(AdhkarV2Controller& controller, AdhkarV2Routes routes, QWidget* parent = nullptr);

    QCoro::Task<void> createCollection();
    QCoro::Task<void> openCollection(AdhkarV2CustomCollection collection);
    QList<AdhkarV2SwipeToDelete*> cards() const;
    QAbstractButton* createButton() const { return m_create; }
    // The line over the button, "" when it is hidden.
    QString hintText() const;
    bool emptyShown() const;
    bool nameSheetOpen() const { return m_nameSheetOpen; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void setNameSheetOpen(bool open);

    AdhkarV2Controller& m_controller;
    AdhkarV2Routes m_routes;
    AdhkarV2FadingDetailScaffold* m_scaffold = nullptr;
    AdhkarV2CardList* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_bottom = nullptr;
    QLabel* m_hint = nullptr;
    QAbstractButton* m_create = nullptr;
    QWidget* m_pinned = nullptr;
    bool m_nameSheetOpen = false;
    bool m_rebuilding = false;
    Subscription m_collections;
};
