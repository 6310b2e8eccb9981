#pragma once

#include "data/khatma/khatma_model.h"
#include "features/khatma/khatma_create_form.h"

#include <qcoro/qcorotask.h>

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>

class KhatmaCard;
class KhatmaPlanService;
class KhatmaRepository;
class QVBoxLayout;

// A stepper: minus, the caption over the value, plus. A button without an
// action is disabled; a long press runs the long action where there is one.
class KhatmaAmountStepper : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> decrement, increment;
        std::function<void()> longDecrement = {}, longIncrement = {};
    };
    KhatmaAmountStepper(const QString& value, const QString& caption, Actions actions, const QString& lessLabel,
                        const QString& moreLabel, const QString& lessHint = {}, const QString& moreHint = {},
                        QWidget* parent = nullptr);
};

// The form on which a new reading plan is set up, with a live preview of
// its wards. Creating stores the plan, plans the reminders anew, hands the
// plan to `onCreated` and closes the page.
class CreateKhatmaScreen : public QWidget {
    Q_OBJECT

public:
    CreateKhatmaScreen(int number, std::function<void(const KhatmaModel&)> onCreated, QWidget* parent = nullptr);

    KhatmaCreateForm& form() { return m_form; }
    bool mushafLoaded() const { return m_form.mushaf != nullptr; }
    bool saving() const { return m_saving; }
    QLineEdit* nameField() const { return m_name; }
    void changed();  // a field changed: everything shown is derived anew
    QCoro::Task<void> openScopePicker();
    QCoro::Task<void> create();

protected:
    bool event(QEvent* e) override;

private:
    QCoro::Task<void> loadMushaf();
    void rebuild();
    void suggestName();

    KhatmaCreateForm m_form;
    std::function<void(const KhatmaModel&)> m_onCreated;
    std::shared_ptr<KhatmaRepository> m_store;
    std::shared_ptr<KhatmaPlanService> m_service;
    QStringList m_thumnNames;
    QString m_autoName;
    bool m_nameEdited = false;
    bool m_saving = false;
    QLineEdit* m_name = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QVBoxLayout* m_after = nullptr;
    KhatmaCard* m_createButton = nullptr;
};
