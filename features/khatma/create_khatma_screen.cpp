/*
 * Builds the form for a new khatma and saves it. The answers live in m_form, and the cards and
 * buttons hold none of them: a tap edits the form, then rebuild() clears the widgets away and
 * makes them again from it. The first build runs without a mushaf; loadMushaf() fetches it in the
 * background and rebuilds, which brings in the facts, the preview and a working create button. The
 * coroutines can outlive the screen, so each holds a QPointer to it and checks that before
 * touching members after a wait.
 */
#include "features/khatma/create_khatma_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_scope_picker.h"
#include "features/khatma/khatma_widgets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A radio circle: accent border and dot when selected.
class RadioDot : public QWidget {
public:
    explicit RadioDot(bool on) : m_on(on) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_on ? khatma_colors::gold : khatmaSubtle(this), 2));
        p.setBrush(Qt::NoBrush);
        // The ring runs from 1 to 23 so that its pen, 2 wide, just fits the 24 square without
        // being clipped; the dot below, 10 wide from 7, shares its centre at 12.
        p.drawEllipse(QRectF(1, 1, 22, 22));
        if (!m_on) return;
        p.setPen(Qt::NoPen);
        p.setBrush(khatma_colors::gold);
        p.drawEllipse(QRectF(7, 7, 10, 10));
    }

private:
    bool m_on;
};

// The row does not switch itself: selected is fixed for its lifetime, and the action has to change
// the form and have a new row built. With tinted, a selected row also gets a gold wash and a
// thicker gold border; without it only the dot shows the choice.
KhatmaCard* radioRow(const QWidget* context, const QString& name, const QString& title, const QString& subtitle,
                     bool selected, std::function<void()> action, bool tinted = false) {
    const QColor accent = khatma_colors::gold;
    auto* row = new KhatmaCard(tinted && selected ? withOpacity(accent, 0.10) : khatmaSurface(context),
                               selected && tinted ? accent : khatma_colors::border(context), 12, std::move(action),
                               selected && tinted ? 1.6 : 1);
    row->setObjectName(name);
    row->setAccessibleName(title);
    row->setProperty("selected", selected);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    line->addWidget(new RadioDot(selected), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(khatmaText(title, 14, 700, khatmaFg(context)));
    if (!subtitle.isEmpty()) texts->addWidget(khatmaText(subtitle, 12.5, 400, khatmaSubtle(context)));
    line->addLayout(texts, 1);
    return row;
}

QLabel* fieldLabel(const QWidget* context, const QString& text) {
    return khatmaText(text, 15, 800, khatmaFg(context), 1);
}

// A minus or plus of the stepper: a tap steps by one, a long press by ten
// where it has a long action; without an action it is dim and does nothing.
class StepperButton : public QWidget {
public:
    StepperButton(bool plus, std::function<void()> tap, std::function<void()> longTap, const QString& label,
                  const QString& hint)
        : m_plus(plus), m_tap(std::move(tap)), m_long(std::move(longTap)) {
        setFixedSize(40, 40);
        // An empty tap function stands for a limit that is reached: the button then leaves the tab
        // order and is disabled. The member is tested here and not the parameter, which has been
        // moved from.
        setFocusPolicy(m_tap ? Qt::StrongFocus : Qt::NoFocus);
        setEnabled(static_cast<bool>(m_tap));
        setAccessibleName(label);
        if (m_long) setAccessibleDescription(hint);
        setToolTip(m_long ? label + QStringLiteral(" — ") + hint : label);
        m_hold.setSingleShot(true);
        m_hold.setInterval(500);
        QObject::connect(&m_hold, &QTimer::timeout, this, [this] {
            // Set before the action runs, as the action may replace this very button; the flag
            // keeps the release that follows from stepping once more.
            m_longFired = true;
            if (m_long) m_long();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? (m_down ? 0.6 : 1.0) : 0.35);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(khatma_colors::gold, 0.14));
        p.drawRoundedRect(rect(), 10, 10);
        if (hasFocus()) {
            p.setPen(QPen(khatma_colors::gold, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        }
        FaIcon::paint(p, QRectF(rect()), faSolid(m_plus ? 0xF067 : 0xF068), 15, khatma_colors::gold);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !m_tap) return;
        m_down = true;
        m_longFired = false;
        // The half-second hold is timed only where a long action exists; elsewhere a long hold
        // still counts as one tap on release.
        if (m_long) m_hold.start();
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!m_down) return;
        m_down = false;
        // Stopping the timer keeps a short press from turning into a step of ten: released after
        // 300 ms it only taps, while after 700 ms the long action has already run at 500 ms and
        // the tap is dropped.
        m_hold.stop();
        update();
        // Letting go outside the button cancels the tap. The call comes last because it may
        // rebuild the form this button belongs to.
        if (!m_longFired && rect().contains(e->position().toPoint()) && m_tap) m_tap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Shift with the activation key is the keyboard's long press.
        if (isActivationKey(e) && m_tap) {
            if ((e->modifiers() & Qt::ShiftModifier) && m_long)
                m_long();
            else
                m_tap();
            return;
        }
        // QWidget ignores keys it does not use, which lets them travel up, so that Escape can
        // still reach the screen.
        QWidget::keyPressEvent(e);
    }

private:
    bool m_plus;
    std::function<void()> m_tap, m_long;
    QTimer m_hold;
    bool m_down = false, m_longFired = false;
};

}  // namespace

// Shows a value that is already formatted and does not change it: the actions step the form, whose
// rebuild replaces the whole stepper. An empty action gives a disabled button, which is how a
// limit is shown.
KhatmaAmountStepper::KhatmaAmountStepper(const QString& value, const QString& caption, Actions actions,
                                         const QString& lessLabel, const QString& moreLabel, const QString& lessHint,
                                         const QString& moreHint, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("khatmaStepper"));
    auto* card = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 14);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    // Plus at the start of the reading direction, minus at its end.
    auto* plus = new StepperButton(true, actions.increment, actions.longIncrement, moreLabel, moreHint);
    plus->setObjectName(QStringLiteral("khatmaStepperPlus"));
    auto* minus = new StepperButton(false, actions.decrement, actions.longDecrement, lessLabel, lessHint);
    minus->setObjectName(QStringLiteral("khatmaStepperMinus"));
    row->addWidget(plus, 0, Qt::AlignVCenter);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(khatmaText(caption, 12, 500, khatmaSubtle(this), 1, Qt::AlignCenter));
    auto* valueText = khatmaText(value, 20, 800, khatmaFg(this), 1, Qt::AlignCenter);
    valueText->setObjectName(QStringLiteral("khatmaStepperValue"));
    middle->addWidget(valueText);
    row->addLayout(middle, 1);
    row->addWidget(minus, 0, Qt::AlignVCenter);
}

// Lays out the lasting frame: the header, then a scrolling body with m_sections, the name field
// and m_after, in that order. Only the two layouts are emptied on a rebuild; the name field stands
// between them and stays, so the typed text and the cursor are kept. Both layouts must exist
// before rebuild() is called.
CreateKhatmaScreen::CreateKhatmaScreen(int number, std::function<void(const KhatmaModel&)> onCreated, QWidget* parent)
    : QWidget(parent), m_form(number), m_onCreated(std::move(onCreated)),
      m_store(Registry::instance().findShared<KhatmaRepository>()),
      m_service(Registry::instance().findShared<KhatmaPlanService>()), m_autoName(khatmaAutoTitle(number)) {
    QVBoxLayout* outer = khatmaPageFrame(this, QStringLiteral("createKhatmaScreen"));
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 38);
    back->setObjectName(QStringLiteral("createKhatmaBack"));
    auto* title = khatmaText(QCoreApplication::translate("CreateKhatmaScreen", "أضف ختمة جديدة"), 19, 800,
                             khatmaFg(this), 1, Qt::AlignCenter);
    outer->addWidget(new CenteredScreenHeader(title, back, nullptr, 56, 52, QMargins(12, 6, 12, 0)));

    QVBoxLayout* body = nullptr;
    QScrollArea* scroll = khatmaScrollPage(body, QMargins(16, 8, 16, 32), 12);
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(12);
    body->addLayout(m_sections);
    body->addWidget(fieldLabel(this, QCoreApplication::translate("CreateKhatmaScreen", "اسم الختمة")));
    m_name = new QLineEdit(m_autoName);
    m_name->setObjectName(QStringLiteral("khatmaNameInput"));
    m_name->setPlaceholderText(QCoreApplication::translate("CreateKhatmaScreen", "أدخل اسم الختمة"));
    m_name->setMinimumHeight(40);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Runs for setText as well as for typing, so a text equal to m_autoName is taken as the
        // screen's own. The flag is not cleared again: typing the suggested name back by hand
        // still counts as an edit.
        if (text != m_autoName) m_nameEdited = true;
    });
    body->addWidget(m_name);
    m_after = new QVBoxLayout;
    m_after->setSpacing(12);
    body->addLayout(m_after);
    body->addStretch(1);
    outer->addWidget(new TopEdgeFade(scroll, khatmaBackground(this), 18), 1);

    rebuild();
    startDetached(loadMushaf());
}

// Fetches the mushaf and the thumn names, then stores both together and rebuilds once. The screen
// may close during either wait, so the work is done on local copies, the service's shared pointer
// among them, and members are written only after the check at the end.
QCoro::Task<void> CreateKhatmaScreen::loadMushaf() {
    QPointer<CreateKhatmaScreen> self(this);
    auto service = m_service;
    auto mushaf = co_await service->mushaf();
    QStringList names;
    if (auto* thumuns = Registry::instance().tryFind<ThumunRepository>()) {
        // Without the thumn list the picker's rub and thumn rows go unnamed.
        bool ready = true;
        try {
            co_await thumuns->init();
        } catch (const std::exception& e) {
            ready = false;
            qDebug().noquote() << QStringLiteral("khatma: thumn names not loaded — ") + QString::fromUtf8(e.what());
        }
        if (ready)
            for (const ThumunModel& t : thumuns->allThumuns()) names << t.name;
    }
    // A missing or empty index is treated as no mushaf: the form is left without one and nothing
    // can be created. Thanks to this, code that finds a mushaf in the form may use its index
    // without testing it.
    if (!self || !mushaf->index || mushaf->index->size() == 0) co_return;
    m_form.mushaf = mushaf;
    m_thumnNames = names;
    rebuild();
}

void CreateKhatmaScreen::changed() { rebuild(); }

void CreateKhatmaScreen::suggestName() {
    if (!m_form.mushaf || m_nameEdited) return;
    // m_autoName has to change before the field does: setText fires textChanged at once, and a
    // text that differed from m_autoName would be marked as the user's edit, which would end all
    // later suggestions.
    m_autoName = m_form.suggestedName();
    m_name->setText(m_autoName);
}

QCoro::Task<void> CreateKhatmaScreen::openScopePicker() {
    if (!m_form.mushaf) co_return;
    QPointer<CreateKhatmaScreen> self(this);
    // The builder captures copies and not the screen, so it does not depend on the screen still
    // being there when it runs.
    auto mushaf = m_form.mushaf;
    const QStringList names = m_thumnNames;
    const KhatmaScopeChoice current = m_form.scope;
    AdaptiveSheetOptions options;
    options.builder = [mushaf, names, current](QWidget*) -> QWidget* {
        return new KhatmaScopePicker(mushaf, names, current);
    };
    options.maxSize = 0.95;
    const QVariant result = co_await showAdaptiveSheet(this, 0.85, options);
    const auto choice = KhatmaScopePicker::fromVariant(result);
    if (!self || !choice) co_return;
    m_form.chooseScope(*choice);
    suggestName();
    rebuild();
}

QCoro::Task<void> CreateKhatmaScreen::create() {
    const auto plan = m_form.plan();
    // m_saving turns away a second start, so two quick taps cannot store the khatma twice.
    if (!KhatmaCreateForm::valid(plan) || !m_form.mushaf || m_saving) co_return;
    QPointer<CreateKhatmaScreen> self(this);
    m_saving = true;
    // Rebuilding shows the button at half strength and without an action while the save is under
    // way.
    rebuild();
    auto store = m_store;
    // The form, the name field and the clock are all read before the first wait, so the save
    // itself no longer needs the screen.
    const KhatmaNewPlan stored = m_form.newPlan(*plan, m_name->text(), Clock::get().localToday());
    const KhatmaModel created = co_await store->createScopedKhatma(stored);
    // The planner is optional. It runs after the store has the new khatma and before the check
    // below, so reminders are set again even when the screen has closed meanwhile.
    if (auto* reminders = Registry::instance().tryFind<KhatmaReminderPlanner>())
        co_await reminders->rescheduleKhatmaReminders();
    if (!self) co_return;
    if (m_onCreated) m_onCreated(created);
    RouteNavigator::maybePop(this);
}

// Makes the changing widgets anew from m_form. It runs for the first build, after an edit, when
// the mushaf arrives, when a save starts and on a theme change, so it has to cope with no mushaf,
// with a mushaf but no plan, and with both.
void CreateKhatmaScreen::rebuild() {
    // The focused widget may be about to go, so its name is remembered and used to restore the
    // focus once the new widgets exist. This is why a control has to keep the same object name
    // from one build to the next.
    const QString focused = khatmaFocusedName(this);
    khatmaClear(m_sections);
    khatmaClear(m_after);
    QPointer<CreateKhatmaScreen> self(this);
    // Turns an edit of the form into a tap handler: change the form, then rebuild. The rebuild
    // clears away the card that holds the handler, so nothing should follow it; the QPointer
    // covers a tap that comes after the screen has gone.
    auto change = [self](std::function<void(KhatmaCreateForm&)> edit) {
        return [self, edit] {
            if (!self) return;
            edit(self->m_form);
            self->rebuild();
        };
    };
    // Worked out once per build, after the edit, and empty when the answers give no plan; the
    // facts, the preview and the create button all follow from this one value.
    const auto plan = m_form.plan();
    const bool loaded = m_form.mushaf != nullptr;

    // What to read.
    m_sections->addWidget(fieldLabel(this, QCoreApplication::translate("CreateKhatmaScreen", "ماذا ستختم؟")));
    auto* scope = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 12, [self] {
        if (self) startDetached(self->openScopePicker());
    });
    scope->setObjectName(QStringLiteral("khatmaScopeField"));
    scope->setMinimumHeight(44);
    const QString scopeText = m_form.scopeText();
    scope->setAccessibleName(scopeText);
    auto* scopeRow = new QHBoxLayout(scope);
    scopeRow->setContentsMargins(12, 8, 12, 8);
    scopeRow->setSpacing(10);
    scopeRow->addWidget(new FaIcon(faSolid(0xF02D), 15, khatma_colors::gold));
    auto* scopeLabel = khatmaText(scopeText, 14.5, 700, khatmaFg(this), 1);
    scopeLabel->setObjectName(QStringLiteral("khatmaScopeText"));
    scopeRow->addWidget(scopeLabel, 1);
    scopeRow->addWidget(new FaIcon(faSolid(0xF078), 12, khatmaSubtle(this)));
    m_sections->addWidget(scope);
    if (loaded && plan) {
        auto* facts = khatmaText(m_form.scopeFacts(plan->scopeRange), 12.5, 400, khatmaSubtle(this), 1);
        facts->setObjectName(QStringLiteral("khatmaScopeFacts"));
        m_sections->addWidget(facts);
    }

    // How much a day.
    m_sections->addWidget(fieldLabel(this, QCoreApplication::translate("CreateKhatmaScreen", "كم تقرأ كل يوم؟")));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    auto modeTile = [&](KhatmaHowMuch value, const QString& label, const QString& name) {
        auto* tile = radioRow(this, name, label, QString(), m_form.howMuch == value,
                              change([value](KhatmaCreateForm& f) { f.howMuch = value; }));
        modes->addWidget(tile, 1);
    };
    modeTile(KhatmaHowMuch::amount, QCoreApplication::translate("CreateKhatmaScreen", "مقدار يومي"),
             QStringLiteral("khatmaModeAmount"));
    modeTile(KhatmaHowMuch::days, QCoreApplication::translate("CreateKhatmaScreen", "أختم في مدة"),
             QStringLiteral("khatmaModeDays"));
    if (m_form.offersSpecial())
        modeTile(KhatmaHowMuch::special, QCoreApplication::translate("CreateKhatmaScreen", "ختمات خاصة"),
                 QStringLiteral("khatmaModeSpecial"));
    m_sections->addLayout(modes);

    if (m_form.howMuch == KhatmaHowMuch::amount) {
        const QList<KhatmaUnit>& units = khatmaChipUnits();
        QHBoxLayout* chips = nullptr;
        for (int i = 0; i < units.size(); ++i) {
            // Chips run four to a row: with 6 units, 0 opens the first row and 3 closes it, 4
            // opens the second and 5, the last, closes it. The closing stretch takes the spare
            // width, so a short row stays packed at its start.
            if (i % 4 == 0) {
                chips = new QHBoxLayout;
                chips->setSpacing(8);
                m_sections->addLayout(chips);
            }
            const KhatmaUnit u = units.at(i);
            auto* chip = khatmaChip(this, khatmaUnitChip(u), m_form.unit == u,
                                    change([u](KhatmaCreateForm& f) { f.chooseUnit(u); }));
            chip->setObjectName(QStringLiteral("khatmaUnit-") + khatmaKey(u));
            chips->addWidget(chip);
            if (i % 4 == 3 || i == units.size() - 1) chips->addStretch(1);
        }
        const QString one = khatmaUnitOne(m_form.unit);
        // Given in the order minus, plus. The two long actions are left empty, so holding a button
        // here steps no further than a tap.
        KhatmaAmountStepper::Actions actions{
            m_form.canStepAmount(-1) ? change([](KhatmaCreateForm& f) { f.stepAmount(-1); }) : std::function<void()>(),
            m_form.canStepAmount(1) ? change([](KhatmaCreateForm& f) { f.stepAmount(1); }) : std::function<void()>()};
        m_sections->addWidget(new KhatmaAmountStepper(
            khatmaAmountLabel(m_form.unit, m_form.amount), QCoreApplication::translate("CreateKhatmaScreen", "كل يوم"),
            actions, QCoreApplication::translate("CreateKhatmaScreen", "%1 أقل").arg(one),
            QCoreApplication::translate("CreateKhatmaScreen", "%1 أكثر").arg(one)));
    } else if (m_form.howMuch == KhatmaHowMuch::days) {
        // In the order minus, plus, long minus, long plus. The long minus needs more than 10 days:
        // from 11 it leaves 1, from 10 it would leave 0.
        KhatmaAmountStepper::Actions actions{
            m_form.canStepDays(-1) ? change([](KhatmaCreateForm& f) { f.stepDays(-1); }) : std::function<void()>(),
            m_form.canStepDays(1) ? change([](KhatmaCreateForm& f) { f.stepDays(1); }) : std::function<void()>(),
            m_form.days > 10 ? change([](KhatmaCreateForm& f) { f.stepDays(-10); }) : std::function<void()>(),
            m_form.canStepDays(10) ? change([](KhatmaCreateForm& f) { f.stepDays(10); }) : std::function<void()>()};
        m_sections->addWidget(new KhatmaAmountStepper(
            khatmaDaysLabel(m_form.days), QCoreApplication::translate("CreateKhatmaScreen", "أختم في"), actions,
            QCoreApplication::translate("CreateKhatmaScreen", "يوم أقل"),
            QCoreApplication::translate("CreateKhatmaScreen", "يوم أكثر"),
            QCoreApplication::translate("CreateKhatmaScreen", "%1 أقل").arg(khatmaDaysLabel(10)),
            QCoreApplication::translate("CreateKhatmaScreen", "%1 أكثر").arg(khatmaDaysLabel(10))));
        if (loaded && plan) {
            const KhatmaSnap snap = m_form.autoSnap(plan->scopeRange);
            // The toggle appears only when the form finds a division to snap to for this range.
            if (snap != KhatmaSnap::none)
                m_sections->addWidget(
                    radioRow(this, QStringLiteral("khatmaSnapToggle"),
                             QCoreApplication::translate("CreateKhatmaScreen", "اجعل الأوراد تنتهي عند %1")
                                 .arg(KhatmaCreateForm::snapName(snap)),
                             QCoreApplication::translate("CreateKhatmaScreen", "فلا ينقطع ورد في وسط موضع"),
                             m_form.snapToDivisions,
                             change([](KhatmaCreateForm& f) { f.snapToDivisions = !f.snapToDivisions; })));
        }
    } else if (loaded && plan) {
        // Needs the mushaf, since each tile's description is worked out from where its days start
        // in it; until that is loaded this mode shows no tiles.
        for (const KhatmaSpecialPlan& special : khatmaSpecialPlans()) {
            const int days = special.dayCount;
            const QString title = khatmaDaysLabel(days) + QStringLiteral(": ") + QString::fromUtf16(special.tileTitle);
            const QString text = khatmaSpecialDescription(*m_form.mushaf, m_form.specialStarts(special), special.snap);
            auto* tile = radioRow(this, QStringLiteral("khatmaSpecial-") + QString::number(days), title, text,
                                  m_form.specialDays == days,
                                  change([days](KhatmaCreateForm& f) { f.specialDays = days; }), true);
            m_sections->addWidget(tile);
        }
    }

    // A mushaf without its division list cannot cut by juz, hizb, rub or
    // thumn: say so rather than leave the button dim without a word.
    if (loaded && !plan && m_form.mushaf->index->thumnStarts().isEmpty()) {
        auto* note = khatmaText(
            QCoreApplication::translate("CreateKhatmaScreen",
                                        "لا تتوفر أقسام الأجزاء والأحزاب في المصحف المثبت؛ اختر الآيات أو الصفحات "
                                        "أو مدة للختم."),
            13, 600, khatma_colors::behind);
        note->setObjectName(QStringLiteral("khatmaNoDivisions"));
        m_sections->addWidget(note);
    }

    // The preview.
    if (loaded && plan) {
        const bool warns = KhatmaCreateForm::previewWarns(*plan);
        auto* box = new KhatmaCard(warns ? withOpacity(khatma_colors::red, 0.06) : khatmaSurface(this),
                                   warns ? khatma_colors::red : khatma_colors::border(this), 14);
        box->setObjectName(QStringLiteral("khatmaPreview"));
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(14, 12, 14, 12);
        lines->setSpacing(4);
        // The start is worked out from today's date on each build, so after midnight the next edit
        // already shows the new day.
        const QStringList text = m_form.preview(*plan, m_form.startDate(Clock::get().localToday()));
        for (int i = 0; i < text.size(); ++i) {
            const QColor color = warns ? khatma_colors::red : i == 0 ? khatmaFg(this) : khatmaSubtle(this);
            auto* line = khatmaText(text.at(i), i == 0 ? 14.5 : 13, i == 0 ? 800 : 400, color);
            line->setObjectName(QStringLiteral("khatmaPreviewLine"));
            lines->addWidget(line);
        }
        m_sections->addWidget(box);
    }

    auto* starts = new QHBoxLayout;
    starts->setSpacing(8);
    starts->addWidget(radioRow(this, QStringLiteral("khatmaStartToday"),
                               QCoreApplication::translate("CreateKhatmaScreen", "أبدأ اليوم"), QString(),
                               !m_form.startTomorrow, change([](KhatmaCreateForm& f) { f.startTomorrow = false; })),
                      1);
    starts->addWidget(radioRow(this, QStringLiteral("khatmaStartTomorrow"),
                               QCoreApplication::translate("CreateKhatmaScreen", "أبدأ غدًا"), QString(),
                               m_form.startTomorrow, change([](KhatmaCreateForm& f) { f.startTomorrow = true; })),
                      1);
    m_sections->addLayout(starts);

    // After the name: starting over, and creating.
    m_after->addWidget(radioRow(
        this, QStringLiteral("khatmaContinuous"), QCoreApplication::translate("CreateKhatmaScreen", "ختمة مستمرة"),
        QCoreApplication::translate("CreateKhatmaScreen", "إذا أتممتها بدأت من أولها في اليوم التالي"),
        m_form.continuous, change([](KhatmaCreateForm& f) { f.continuous = !f.continuous; })));
    // All three are needed: a valid plan, no save under way and a loaded mushaf. create() tests
    // the same three again before it saves.
    const bool enabled = KhatmaCreateForm::valid(plan) && !m_saving && loaded;
    const QColor fill = enabled || m_saving ? withOpacity(khatma_colors::gold, m_saving ? 0.5 : 1.0)
                                            : withOpacity(khatmaSubtle(this), 0.2);
    m_createButton = new KhatmaFilledButton(QCoreApplication::translate("CreateKhatmaScreen", "ابدأ الختمة"), fill,
                                            enabled || m_saving ? Qt::white : khatmaSubtle(this),
                                            enabled ? std::function<void()>([self] {
                                                if (self) startDetached(self->create());
                                            })
                                                    : std::function<void()>(),
                                            12, m_saving);
    m_createButton->setObjectName(QStringLiteral("khatmaCreateButton"));
    m_createButton->setMinimumHeight(54);
    // QWidget has an enabled property of its own, so this also switches the widget itself on or
    // off, along with its looks and action.
    m_createButton->setProperty("enabled", enabled);
    m_after->addWidget(m_createButton);
    khatmaRestoreFocus(this, focused);
}

bool CreateKhatmaScreen::event(QEvent* e) {
    // Colours are fixed into the widgets when they are built, so a new palette or style needs a
    // rebuild. The m_sections test passes over a change that comes before there is a layout to
    // fill.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) && m_sections) rebuild();
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Plain Escape goes back like the back button. When nothing could be popped, the key takes
        // its normal way through QWidget.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
    }
    return QWidget::event(e);
}
