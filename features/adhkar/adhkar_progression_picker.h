#pragma once

#include "data/adhkar/adhkar_model.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AdhkarController;
class AdhkarReaderSearchField;
class AdhkarSoftMetricPill;
class QScrollArea;
class QVBoxLayout;
class QAbstractButton;
class SheetRoute;

// A row's text: line breaks as spaces, trimmed, cut after 96 UTF-16 units
// with "…".
QString adhkarProgressionPreview(const QString& text);

// The sheet in which the user picks which adhkar of a category take part
// in the card reader's wird. Every tick is stored at once by the
// controller, which refuses to leave the wird empty.
class AdhkarProgressionPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowStep = 74;

    AdhkarProgressionPicker(QString title, AdhkarController& controller, std::optional<qint64> currentItemId,
                            std::function<void()> onChange, QWidget* parent = nullptr);
    ~AdhkarProgressionPicker() override;

    AdhkarReaderSearchField* searchField() const { return m_search; }
    QScrollArea* list() const { return m_scroll; }
    // The rows shown now, in order (each carries its item id as "itemId").
    QList<QAbstractButton*> rows() const;
    QAbstractButton* restoreAllButton() const { return m_restoreAll; }
    QString metricText() const;

    QCoro::Task<void> toggle(qint64 itemId);
    QCoro::Task<void> restoreAll();
    // Brings the current item into view (once, after the first frame).
    void scrollToCurrentItem();

protected:
    void showEvent(QShowEvent*) override;

private:
    void rebuild();

    QString m_title;
    AdhkarController& m_controller;
    std::optional<qint64> m_current;
    std::function<void()> m_onChange;
    QString m_query;
    AdhkarReaderSearchField* m_search = nullptr;
    AdhkarSoftMetricPill* m_metric = nullptr;
    QAbstractButton* m_restoreAll = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_empty = nullptr;
    std::vector<Subscription> m_subscriptions;
    bool m_queued = false;
    bool m_shownOnce = false;
};

// Opens the picker as a modal sheet over the context's window, at most
// 88 % of its height; the route tells when it closes (`finished`).
SheetRoute* openAdhkarProgressionPicker(QWidget* context, QString title, AdhkarController& controller,
                                        std::optional<qint64> currentItemId, std::function<void()> onChange);
