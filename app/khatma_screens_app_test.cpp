/*
 * Runs the reading-plan screens inside a fully assembled app and drives them as a user would, with
 * clicks and key presses on widgets found by object name. Work in the app goes on through the
 * event loop, so the tests poll with waitFor() until a page, a plan or a widget is there before
 * they read it. What the screens show is then checked against the same repository, plan service
 * and Quran controller, taken from the registry. Several tests store a small plan directly in the
 * repository to skip the form, and the shots kept along the way are for looking at.
 */
#include "app/test_support/assembled_app.h"

#include "data/khatma/khatma_repository.h"
#include "features/khatma/create_khatma_screen.h"
#include "features/khatma/khatma_calendar.h"
#include "features/khatma/khatma_detail_screen.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_screen.h"
#include "features/khatma/khatma_scope_picker.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "core/khatma/khatma_progress.h"
#include "platform/base/clock.h"
#include "data/quran/quran_repository.h"
#include "core/services/appearance_settings.h"
#include "core/services/settings_collaborators.h"
#include "ui/widgets/gold_spinner.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QAbstractButton>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QRegularExpression>

namespace {

// Goes as the first argument to app.keep() for the shots in these tests, and is turned into a
// QString with fromLatin1, so it has to stay plain Latin text.
constexpr const char* kShots = "khatma";

template <typename T>
T* pageOf(Router& router) {
    // Gives null while another kind of page is on top, so callers can poll it during a page
    // change. They have to test the result before using it.
    return qobject_cast<T*>(router.currentPage());
}

// A loaded machine may still be laying the page out when the test reaches
// for a control, so the control is awaited rather than looked up once.
bool clickIn(QWidget* scope, const QString& name) {
    // Set by the lambda below and read after the wait. It is valid there because a true result
    // means the last poll found a visible widget.
    QWidget* target = nullptr;
    const bool shown = AssembledApp::waitFor(
        [&] {
            // Looked up anew on each poll, so a control that the page rebuilds meanwhile is still
            // found. A null scope matches nothing, and the call then returns false once the 10 s
            // are over.
            target = scope ? scope->findChild<QWidget*>(name) : nullptr;
            return target && target->isVisible();
        },
        10000);
    if (!shown) return false;
    // The position is in the target's own coordinates, and the event is sent to that widget
    // itself. The target therefore has to be the widget that handles the click, not a container
    // around it.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    AssembledApp::pump(30);
    return true;
}

// A null scope or a missing label gives an empty string, so a comparison with the expected text
// fails instead of crashing. Visibility is not looked at.
QString textOf(QWidget* scope, const QString& name) {
    auto* label = scope ? scope->findChild<QLabel*>(name) : nullptr;
    return label ? label->text() : QString();
}

// The plan list, empty, and the form opened from its button once the form
// has its plan; null when either does not come.
CreateKhatmaScreen* openFormFromEmptyList(Router& router, KhatmaScreen*& list) {
    router.push(QStringLiteral("/khatma"));
    CreateKhatmaScreen* create = nullptr;
    // The steps are joined by &&, so a step that times out skips the rest and the result is null.
    // The first wait also fills the caller's list, and it needs activePlans() to hold a value,
    // since an empty list that has been read differs from one not read yet.
    const bool opened =
        AssembledApp::waitFor([&] { return (list = pageOf<KhatmaScreen>(router)) && list->activePlans(); }, 15000) &&
        clickIn(list, QStringLiteral("khatmaEmptyCreate")) &&
        AssembledApp::waitFor(
            [&] {
                // The assignment is tested first, so create is not dereferenced while the list is
                // still the current page. The form's plan is awaited as well, because the callers
                // press the create button straight away.
                return (create = pageOf<CreateKhatmaScreen>(router)) && create->mushafLoaded() &&
                       create->form().plan().has_value();
            },
            20000);
    AssembledApp::pump(200);
    return opened ? create : nullptr;
}

// From the Quran page to a first plan over the shipped mushaf: the empty
// list invites, the form cuts the whole Quran into its thirty juz, creating
// lands back on the list with the plan's card and today's ward, the plan's
// page marks the ward read, and reading the next ward opens the reader on
// its first page.
TEST(KhatmaScreensApp, AFirstPlanIsMadeMarkedAndReadFromTheQuranPage) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    // Ctrl+2 brings the Quran page; its khatma card opens the plans.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 1; }, 15000));
    // The hub reads the plans when it is first shown: the card comes then.
    QWidget* entry = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The shell may hold more than one widget of this name, so visibility decides. If
            // several are visible, the last one found is taken.
            for (QWidget* w : app.shell()->findChildren<QWidget*>(QStringLiteral("khatmaEntry")))
                if (w->isVisible()) entry = w;
            return entry != nullptr;
        },
        15000));
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/khatma"); }, 15000));
    auto* list = pageOf<KhatmaScreen>(router);
    ASSERT_TRUE(list);
    // The optional tells "not read yet" from "read, and empty". Looking for the empty state before
    // it has a value would test a page that is still loading.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->activePlans().has_value(); }, 15000));
    EXPECT_TRUE(list->findChild<QWidget*>(QStringLiteral("khatmaEmptyState")));
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("list_empty_light_ar"));

    ASSERT_TRUE(clickIn(list, QStringLiteral("khatmaEmptyCreate")));
    CreateKhatmaScreen* create = nullptr;
    // The page and its mushaf are awaited in two steps, so a failure tells whether the form did
    // not open or its text did not load.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (create = pageOf<CreateKhatmaScreen>(router)); }, 15000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return create->mushafLoaded(); }, 20000))
        << "the shipped mushaf is described";
    AssembledApp::pump(200);
    EXPECT_EQ(create->nameField()->text(), QStringLiteral("الختمة الأولى"));
    // The plan it opens with is a juz a day, cut at the print's thirty juz.
    const auto juzADay = create->form().plan();
    ASSERT_TRUE(juzADay);
    EXPECT_EQ(juzADay->wardStarts.size(), 30);
    EXPECT_FALSE(create->findChild<QWidget*>(QStringLiteral("khatmaNoDivisions")));
    EXPECT_TRUE(create->findChild<QWidget*>(QStringLiteral("khatmaCreateButton"))->property("enabled").toBool());
    app.keep(QString::fromLatin1(kShots), QStringLiteral("create_light_ar"));

    // The scope field opens its sheet; a surah chosen there comes back to
    // the form and names the plan.
    ASSERT_TRUE(clickIn(create, QStringLiteral("khatmaScopeField")));
    KhatmaScopePicker* picker = nullptr;
    // The picker is searched for under the window rather than under the form, as the sheet is
    // shown over the page.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (picker = app.window().findChild<KhatmaScopePicker*>()) && picker->isVisible(); }, 15000));
    // The kind is the last part of the object name, so each choice in the picker can be clicked by
    // itself.
    ASSERT_TRUE(clickIn(picker, QStringLiteral("khatmaScopeKind-surah")));
    EXPECT_TRUE(picker->wheel(QStringLiteral("surah-from")));
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("scope_sheet_light_ar"));
    ASSERT_TRUE(clickIn(picker, QStringLiteral("khatmaScopeDone")));
    // No wheel is turned before the sheet is confirmed, so the scope that comes back is the
    // picker's starting one, surah 1. That is why the name expected below is built from
    // getSurah(1).
    ASSERT_TRUE(AssembledApp::waitFor([&] { return create->form().scope.kind == KhatmaScopeKind::surah; }, 15000));
    const QString fatiha = awaitTask(Registry::instance().find<QuranRepository>().getSurah(1))->nameAr;
    EXPECT_EQ(create->nameField()->text(), QStringLiteral("ختمة سورة ") + fatiha);
    EXPECT_FALSE(create->findChild<QWidget*>(QStringLiteral("khatmaModeSpecial")))
        << "special plans are for the whole Quran";
    // And back to the whole Quran for the plan below.
    create->form().chooseScope({});
    create->nameField()->setText(QStringLiteral("الختمة الأولى"));
    // The scope was set on the form object and not through the sheet, so the screen is told by
    // hand that its form has changed before its controls are used again.
    create->changed();
    AssembledApp::pump(100);

    // Thirty days over the whole text, balanced by its letters.
    ASSERT_TRUE(clickIn(create, QStringLiteral("khatmaModeDays")));
    AssembledApp::pump(100);
    // Asked for again after the mode was clicked. The plan held in juzADay is the one from before
    // the scope and the mode were changed.
    const auto plan = create->form().plan();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->wardStarts.size(), 30);
    EXPECT_EQ(textOf(create, QStringLiteral("khatmaScopeText")), QStringLiteral("القرآن كاملًا"));
    // 6214 is the number of ayahs in the shipped text, the same size that khatma_app_test.cpp
    // asserts for its index. Looking for the number inside the line leaves the rest of its wording
    // free.
    const QString facts = textOf(create, QStringLiteral("khatmaScopeFacts"));
    EXPECT_TRUE(facts.contains(QStringLiteral("6214"))) << facts.toStdString();
    EXPECT_TRUE(create->findChild<QWidget*>(QStringLiteral("khatmaSnapToggle"))) << "the wards may end on a division";
    // The preview is a shortened one: thirty wards are planned, yet six lines are shown.
    EXPECT_EQ(create->findChildren<QWidget*>(QStringLiteral("khatmaPreviewLine")).size(), 6);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("create_days_light_ar"));

    ASSERT_TRUE(clickIn(create, QStringLiteral("khatmaCreateButton")));
    // Comparing with the pointer from before shows that the form was closed and the very same list
    // came back, not a second list pushed on top.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == list; }, 15000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return list->activePlans() && list->activePlans()->size() == 1 && list->findChild<ActiveKhatmaCard*>(); },
        15000));
    ActiveKhatmaCard* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The card is looked up again on each poll because the list may build its cards anew
            // when the plans are read. loaded() is awaited since the ward line is read right
            // after.
            card = list->findChild<ActiveKhatmaCard*>();
            return card && card->loaded();
        },
        15000));
    // The first ward starts at ayah 1 of surah 1, so the line is fixed up to the word before the
    // ward's end. The end itself depends on how the letters are balanced over thirty days and is
    // left open.
    EXPECT_TRUE(card->wardLine().startsWith(
        QStringLiteral("ورد اليوم: ") + awaitTask(Registry::instance().find<QuranRepository>().getSurah(1))->nameAr +
        QStringLiteral(" 1 إلى ")))
        << card->wardLine().toStdString();
    EXPECT_TRUE(card->wardLine().contains(QStringLiteral(" · ص "))) << "the ward's pages follow";
    const KhatmaModel stored = list->activePlans()->first();
    EXPECT_EQ(stored.reminderMode, KhatmaReminderMode::none) << "the desktop offers no reminder";
    EXPECT_EQ(stored.wardCount(), 30);
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("list_light_ar"));

    ASSERT_TRUE(clickIn(card, QStringLiteral("activeKhatmaCardFace")));
    KhatmaDetailScreen* detail = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (detail = pageOf<KhatmaDetailScreen>(router)); }, 15000));
    // The page is current before its data has come. The button that marks the ward is clicked only
    // once loading is over and the facts are there.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !detail->loading() && detail->facts(); }, 15000));
    AssembledApp::pump(400);
    ASSERT_TRUE(clickIn(detail, QStringLiteral("khatmaMarkWard")));
    // plan() is asked again on each poll, so the wait ends when the page itself holds the marked
    // plan, with one ward done and today counted.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->plan().wardsDone() == 1 && detail->doneToday(); }, 15000));
    AssembledApp::pump(200);
    EXPECT_EQ(textOf(detail, QStringLiteral("khatmaTodayCaption")), QStringLiteral("قرأت اليوم، والورد التالي"));
    EXPECT_TRUE(detail->findChild<QWidget*>(QStringLiteral("khatmaUndoWard")));
    ASSERT_TRUE(clickIn(detail, QStringLiteral("khatmaCalendarHeader")));
    AssembledApp::pump(200);
    EXPECT_TRUE(detail->calendar()->expanded());
    // Hidden day widgets are left out of the count. Exactly one means both that today got its dot
    // and that no other visible day did.
    int greenToday = 0;
    for (QWidget* day : detail->findChildren<QWidget*>(QStringLiteral("khatmaCalendarDay")))
        if (day->isVisible() && day->property("dot").toInt() == static_cast<int>(KhatmaDayDot::completed)) ++greenToday;
    EXPECT_EQ(greenToday, 1) << "today's read ward shows one green day";
    app.keep(QString::fromLatin1(kShots), QStringLiteral("detail_light_ar"));

    // Reading the next ward: the khatma pages close and the reader opens on
    // the ward's first page.
    const auto wards = awaitTask(Registry::instance().find<KhatmaPlanService>().wardPages(detail->plan()));
    ASSERT_TRUE(wards);
    // Ward 0 was marked read above, so the next ward is at index 1.
    const int secondWardPage = wards->at(1).firstPage;
    ASSERT_TRUE(clickIn(detail, QStringLiteral("khatmaStartWard")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/mushaf"); }, 15000));
    // The whole stack is compared, not just the top path: going back from the reader has to lead
    // home and not to a plan page.
    EXPECT_EQ(router.stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/quran/mushaf")}))
        << "the plan pages are closed under the reader";
    // The route changes before the controller has reached the page, so the page number is polled
    // and not read once.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return Registry::instance().find<QuranController>().currentPage.value() == secondWardPage; }, 15000));

    // The reader's own khatma button leads back to the plans, by keyboard.
    QWidget* plans = router.currentPage()->findChild<QWidget*>(QStringLiteral("mushafKhatma"));
    ASSERT_TRUE(plans);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return plans->isVisible(); }, 15000));
    // The key goes to the button while it holds the focus, so this way to the plans is tested
    // without the mouse.
    plans->setFocus(Qt::TabFocusReason);
    QTest::keyClick(plans, Qt::Key_Space);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/khatma"); }, 15000));
}

// The plan the form opens with, a juz a day, is made as it stands and
// credited by reading: twenty pages turned from the first, each coming to
// rest, move the plan and the day's count without any "done" pressed.
TEST(KhatmaScreensApp, AJuzADayPlanIsCreditedByTurningItsPages) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    KhatmaScreen* list = nullptr;
    CreateKhatmaScreen* create = openFormFromEmptyList(router, list);
    ASSERT_TRUE(create);
    ASSERT_TRUE(clickIn(create, QStringLiteral("khatmaCreateButton")));
    // The list is read again after the form has stored the plan, so the wait is for the new
    // content and not just for the page to return.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->activePlans() && list->activePlans()->size() == 1; }, 15000));
    const KhatmaModel plan = list->activePlans()->first();
    EXPECT_EQ(plan.wardCount(), 30);
    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    const auto wards = awaitTask(Registry::instance().find<KhatmaPlanService>().wardPages(plan));
    ASSERT_TRUE(wards);
    // Ward 0 begins on page 1, the page the reader is put on below, so the pages turned there
    // count from the start of the plan.
    EXPECT_EQ(wards->at(0).firstPage, 1);
    EXPECT_EQ(wards->at(1).firstPage, wards->at(0).lastPage + 1) << "the juz follow one another";

    QuranController& quran = Registry::instance().find<QuranController>();
    // The jump to page 1 waits until the controller has loaded its surahs and has a current one,
    // so the start-up loading is over before the position is set.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return !quran.surahsLoading.value() && quran.currentSurahNumber.value() > 0; }, 10000));
    awaitTask(quran.navigateToPage(1));
    app.resize(480, 860);  // one page at a time
    router.push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (reader = dynamic_cast<MushafReaderScreen*>(router.currentPage())); }, 5000));
    // The reader must rest on page 1 before the first key. Page 1 is one of the twenty pages to be
    // credited.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return quran.currentPage.value() == 1 && !reader->pendingSettle(); }, 5000));
    // Twenty turns from page 1 end on page 21. Pages 1 to 20 have been left behind and are
    // credited, while page 21 is just open, hence 21 for the controller and 20 for the store.
    for (int turn = 0; turn < 20; ++turn) {
        QTest::keyClick(reader, Qt::Key_Left);
        // Each turn has to come to rest before the next key, because a page counts as read by
        // resting and not by being flicked past.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->pendingSettle(); }, 3000)) << turn;
    }
    EXPECT_EQ(quran.currentPage.value(), 21);
    // Reads the plan from the store on each call, so polling it sees a credit that is written a
    // little after the last turn.
    const auto readThrough = [&] { return awaitTask(store.getKhatma(plan.id))->readThrough; };
    EXPECT_TRUE(AssembledApp::waitFor([&] { return readThrough() == 20; }, 3000)) << readThrough();
    const QString today = khatmaDateKey(Clock::get().now().toLocalTime().date());
    // The entry is looked up by today's local date, the key under which the day's reading is
    // counted. It holds pages read that day, which here equals the read-through page since the
    // plan was new.
    const auto day = awaitTask(store.getDayEntry(plan.id, today));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->pagesRead, 20);
}

// Every saved plan change plans the reading reminders on the one planner:
// a plan that asks for a fixed time gets its reminders of tomorrow and the
// day after (today's too while its time is ahead).
TEST(KhatmaScreensApp, APlanChangePlansItsReminders) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(Registry::instance().isRegistered<KhatmaReminderPlanner>());
    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    KhatmaPlanService& service = Registry::instance().find<KhatmaPlanService>();
    // Stored through the repository, while the rename below goes through the service. That rename
    // is the saved change whose reminders are counted.
    const KhatmaModel plan = awaitTask(store.createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة"),
        .unit = KhatmaUnit::days,
        .amount = 3,
        .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 200}),
        .reminderMode = KhatmaReminderMode::fixed,
        .reminderTime = QStringLiteral("23:59"),
    }));
    awaitTask(service.rename(plan, QStringLiteral("ختمة الصيف")));
    QRegularExpression line(QStringLiteral("\\[KhatmaNotificationScheduler\\] scheduled (\\d+) reminders"));
    // Starts at -1 so that a log without the line fails the lower bound. The last match wins,
    // because planning at start-up may have logged the same line with 0 before.
    int last = -1;
    for (const QString& l : app.log())
        if (const auto m = line.match(l); m.hasMatch()) last = m.captured(1).toInt();
    // With the reminder at 23:59, a run earlier in the day plans today, tomorrow and the day
    // after, which makes 3. In the day's last minute today's time has passed and 2 remain.
    EXPECT_GE(last, 2) << "tomorrow's and the day after's reminder at least";
    EXPECT_LE(last, 3);
}

// The reminders planned after a save are held until the test lets them go,
// so the form can be seen while it is saving.
class HeldReminders : public KhatmaReminderPlanner {
public:
    // A plain bool is enough: the test sets it and the coroutine below reads it between sleeps,
    // both on the event loop's thread.
    bool released = false;
    // Stays unfinished until released is set, looking every 10 ms. It suspends between looks
    // instead of blocking, so the window keeps painting and taking clicks meanwhile.
    QCoro::Task<void> rescheduleKhatmaReminders() override {
        while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
};

// The filled buttons of the list and the form: a label of one line in 16 px
// bold, 12 px above and below it; the form's button keeps its 54 px.
void expectFilledButton(QWidget* button, int leastHeight) {
    // An ASSERT in this helper leaves the helper and not the test that called it. The checks after
    // it are skipped, but the calling test goes on with its next line.
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->layout());
    const QMargins padding = button->layout()->contentsMargins();
    EXPECT_EQ(padding.top(), 12) << button->objectName().toStdString();
    EXPECT_EQ(padding.bottom(), 12) << button->objectName().toStdString();
    auto* label = button->findChild<QLabel*>();
    ASSERT_TRUE(label) << button->objectName().toStdString();
    EXPECT_EQ(label->font().pixelSize(), 16);
    EXPECT_EQ(label->font().weight(), QFont::Bold);
    // 24 is the 12 px above plus the 12 px below. A label 22 px high asks for at least 46 px, so
    // with a least height of 54 the 54 decides, and with 0 the 46 does.
    EXPECT_GE(button->height(), std::max(leastHeight, 24 + label->sizeHint().height()));
}

// While the new plan is being stored the create button shows a white
// spinner of 20 px on its half-strength gold in place of its label, and
// does nothing when pressed again; once stored the form closes.
TEST(KhatmaScreensApp, TheCreateButtonTurnsToASpinnerWhileSaving) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto held = std::make_shared<HeldReminders>();
    // Put in place before the form is opened, so the save made from it meets this planner. The
    // test keeps its own shared pointer to be able to release it later.
    Registry::instance().put<KhatmaReminderPlanner>(held);
    Router& router = app.router();
    KhatmaScreen* list = nullptr;
    CreateKhatmaScreen* create = openFormFromEmptyList(router, list);
    ASSERT_TRUE(create);
    // The list lies under the form by now but still exists, so its button can be measured. The 0
    // leaves its height to the padding and the label.
    expectFilledButton(list->findChild<QWidget*>(QStringLiteral("khatmaEmptyCreate")), 0);
    expectFilledButton(create->findChild<QWidget*>(QStringLiteral("khatmaCreateButton")), 54);
    EXPECT_FALSE(create->findChild<QWidget*>(QStringLiteral("khatmaCreateButton"))
                     ->findChild<QWidget*>(QStringLiteral("khatmaBusySpinner")));

    QWidget* button = create->findChild<QWidget*>(QStringLiteral("khatmaCreateButton"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The save cannot finish while the reminders are held, so this state lasts until the test ends
    // it and does not have to be caught in passing.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return create->saving(); }, 5000));
    QWidget* busy = nullptr;
    GoldSpinner* spinner = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The button is looked up by name again, as the one that shows the spinner may be
            // another widget than the one clicked. The checks below use busy for that reason.
            busy = create->findChild<QWidget*>(QStringLiteral("khatmaCreateButton"));
            spinner = busy ? dynamic_cast<GoldSpinner*>(busy->findChild<QWidget*>(QStringLiteral("khatmaBusySpinner")))
                           : nullptr;
            return spinner && spinner->isVisible();
        },
        5000));
    EXPECT_EQ(spinner->size(), QSize(20, 20));
    EXPECT_EQ(spinner->color(), QColor(Qt::white));
    // Labels may stay in the button's tree as long as they are hidden, so visibility is tested and
    // not their absence.
    for (auto* label : busy->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible()) << "no label beside the spinner: " << label->text().toStdString();
    EXPECT_GE(busy->height(), 54);
    EXPECT_FALSE(busy->property("enabled").toBool());
    AssembledApp::pump(100);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("create_saving_light_ar"));
    // Pressed while the planner is still held, so this click surely falls within the save. The
    // single plan counted at the end shows that it had no effect.
    QTest::mouseClick(busy, Qt::LeftButton, {}, busy->rect().center());
    AssembledApp::pump(50);

    // The waiting coroutine sees this at its next look, up to about 10 ms later. Only then can the
    // save run to its end and the form close.
    held->released = true;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == list; }, 15000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->activePlans() && !list->activePlans()->isEmpty(); }, 15000));
    EXPECT_EQ(list->activePlans()->size(), 1) << "a press while saving stores nothing more";
}

// Whether the day of the last date in a label is drawn to the left of its
// year, the text laid out as the label lays it out; none without a date.
std::optional<bool> dayDrawnLeftOfYear(const QLabel* label) {
    // Group 1 is the two-digit day and group 2 the four-digit year, with the month between them
    // uncaptured. Both Western and Arabic-Indic digits match.
    static const QRegularExpression date(
        QStringLiteral("([0-9\u0660-\u0669]{2})-[0-9\u0660-\u0669]{2}-([0-9\u0660-\u0669]{4})"));
    const QString text = label->text();
    QRegularExpressionMatch last;
    // Runs through the matches and keeps the last one, so in a sentence with two dates the later
    // one is judged.
    for (auto it = date.globalMatch(text); it.hasNext();) last = it.next();
    if (!last.hasMatch()) return std::nullopt;
    QTextLayout layout(text, label->font());
    QTextOption option;
    // The paragraph direction decides how runs of digits are placed among Arabic words, so it is
    // taken from the text itself.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // A line holds its text only once it has a width, and createLine() returns an invalid line
    // when the text is used up. The label's inner width makes the lines break where the label has
    // room.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(label->contentsRect().width());
    layout.endLayout();
    // Between the first two digits of each part: inside its run, wherever the
    // run is placed.
    const auto x = [&](int position) { return layout.lineForTextPosition(position).cursorToX(position); };
    // In "05-03-2025" the day starts at 0 and the year at 6, so the places compared are 1 and 7. A
    // smaller x for the day means that it is drawn to the left of the year.
    return x(last.capturedStart(1) + 1) < x(last.capturedStart(2) + 1);
}

// Finds the first visible label that carries a date. An empty name accepts labels of any name.
// Arabic weekday names begin with the article, so its presence in the text is what tells a date
// with a weekday from a bare one.
QLabel* labelWithDate(QWidget* scope, const QString& name, bool withWeekday) {
    for (QLabel* label : scope->findChildren<QLabel*>())
        if ((name.isEmpty() || label->objectName() == name) && label->isVisible() && dayDrawnLeftOfYear(label) &&
            label->text().contains(QStringLiteral("ال")) == withWeekday)
            return label;
    return nullptr;
}

// A weekday date inside a sentence, the plan page's finishing day and the
// form's, reads as a date alone does (the plan's start date) and as the
// weekday dates of the schedule: day first in Western digits, and alike in
// Eastern ones.
TEST(KhatmaScreensApp, AWeekdayDateInsideASentenceReadsAsTheDateAlone) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    awaitTask(Registry::instance().find<KhatmaRepository>().createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة"),
        .unit = KhatmaUnit::days,
        .amount = 3,
        .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 200}),
    }));
    Router& router = app.router();
    for (const bool eastern : {false, true}) {
        SCOPED_TRACE(eastern ? "Eastern digits" : "Western digits");
        // Set before the pages are pushed, so that their labels are built with the digits under
        // test.
        app.settings<AppearanceSettings>().setUseEasternNumerals(eastern);
        router.push(QStringLiteral("/khatma"));
        KhatmaScreen* list = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                return (list = pageOf<KhatmaScreen>(router)) && list->activePlans() && !list->activePlans()->isEmpty();
            },
            15000));
        list->openDetail(list->activePlans()->first());
        KhatmaDetailScreen* detail = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (detail = pageOf<KhatmaDetailScreen>(router)) && !detail->loading() && detail->facts(); },
            15000));
        AssembledApp::settleForShot(300);
        app.keep(QString::fromLatin1(kShots),
                 eastern ? QStringLiteral("detail_dates_eastern") : QStringLiteral("detail_dates"));
        QLabel* alone = nullptr;
        QLabel* finish = nullptr;
        QLabel* scheduled = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                // The three labels are looked up together on each poll, so the ones compared below
                // come from the same state of the page.
                alone = labelWithDate(detail, QStringLiteral("khatmaMetaValue"), false);
                finish = labelWithDate(detail, QStringLiteral("khatmaPaceLine"), true);
                // The first row of the schedule stands for the others. While there is no row yet
                // the label stays null and the wait goes on.
                QWidget* row = detail->findChild<QWidget*>(QStringLiteral("khatmaDayRow"));
                scheduled = row ? labelWithDate(row, QString(), true) : nullptr;
                return alone && finish && scheduled;
            },
            5000));
        // The bare date sets the measure for the others. With Western digits its direction is
        // checked too, but Eastern digits are ordered differently in right-to-left text, so there
        // just the agreement of the labels is required.
        const bool dayLeft = *dayDrawnLeftOfYear(alone);
        if (!eastern) {
            EXPECT_TRUE(dayLeft) << "a date alone reads day first";
        }
        EXPECT_EQ(*dayDrawnLeftOfYear(finish), dayLeft) << finish->text().toStdString();
        EXPECT_EQ(*dayDrawnLeftOfYear(scheduled), dayLeft) << scheduled->text().toStdString();
        router.pop();

        list->openCreate();
        CreateKhatmaScreen* create = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (create = pageOf<CreateKhatmaScreen>(router)) && create->mushafLoaded(); }, 20000));
        QLabel* preview = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (preview = labelWithDate(create, QStringLiteral("khatmaPreviewLine"), true)); }, 5000));
        EXPECT_EQ(*dayDrawnLeftOfYear(preview), dayLeft) << preview->text().toStdString();
        // Two pops, the form and then the list, bring the stack back to where this pass began, so
        // the next one builds its pages anew with the other digits.
        router.pop();
        router.pop();
        AssembledApp::flush();
    }
}

// The list, the form and the plan's page in both languages and themes, wide
// and narrow, as PNGs to look at.
TEST(KhatmaScreensApp, RendersInBothLanguagesAndThemes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    const KhatmaModel plan = awaitTask(store.createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة رمضان"),
        .unit = KhatmaUnit::days,
        .amount = 3,
        .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 200}),
        .pagesLeft = 76,
    }));
    // One ward is marked read so that the pages are drawn with progress and a finished day in
    // them.
    awaitTask(Registry::instance().find<KhatmaPlanService>().markWard(plan, 0));
    // Two sizes, two languages and two themes make eight passes. Each keeps a list, a detail and a
    // create shot, and a further one of the scrolled plan page if its scroll area is found.
    for (const QSize size : {QSize(1440, 900), QSize(700, 900)}) {
        app.resize(size.width(), size.height());
        for (const bool english : {false, true}) {
            // English is chosen outright, Arabic only when another language is active. The switch
            // back is needed at the second size, because the first one ended in English.
            if (english)
                app.chooseLanguage(QLocale(QLocale::English));
            else if (AppLanguage::notifier().value() != AppLanguage::arabic)
                app.chooseLanguage(QLocale(QLocale::Arabic));
            for (const bool dark : {false, true}) {
                app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // Gives names such as wide_light_ar or narrow_dark_en. The limit of 1000 lies
                // between the two widths, 1440 and 700. Without all three parts the passes would
                // share file names.
                const QString suffix =
                    QStringLiteral("%1_%2_%3")
                        .arg(size.width() > 1000 ? "wide" : "narrow", dark ? "dark" : "light", english ? "en" : "ar");
                Router& router = app.router();
                router.push(QStringLiteral("/khatma"));
                // Read directly after push(), without a wait: the new page is expected to be
                // current as soon as the call returns.
                auto* list = pageOf<KhatmaScreen>(router);
                ASSERT_TRUE(list);
                ASSERT_TRUE(AssembledApp::waitFor(
                    [&] {
                        auto* card = list->findChild<ActiveKhatmaCard*>();
                        return card && card->loaded();
                    },
                    8000));
                AssembledApp::settleForShot(300);
                app.keep(QString::fromLatin1(kShots), QStringLiteral("list_") + suffix);
                // Taking the first plan relies on the wait above, since a loaded card means that
                // the list has read its plans.
                list->openDetail(list->activePlans()->first());
                auto* detail = pageOf<KhatmaDetailScreen>(router);
                ASSERT_TRUE(detail);
                ASSERT_TRUE(AssembledApp::waitFor([&] { return !detail->loading(); }, 15000));
                // The plan page is made anew in each pass, so one toggle opens its calendar and
                // nothing has to be folded up again.
                detail->calendar()->toggle();
                AssembledApp::settleForShot(500);
                app.keep(QString::fromLatin1(kShots), QStringLiteral("detail_") + suffix);
                if (auto* scroll = detail->findChild<QScrollArea*>(QStringLiteral("khatmaDetailScroll"))) {
                    // Scrolled to the end to bring the lower part of the page, which the shot
                    // before cuts off at the window's height, into view.
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                    AssembledApp::settleForShot(200);
                    app.keep(QString::fromLatin1(kShots), QStringLiteral("detail_month_") + suffix);
                }
                router.pop();
                list->openCreate();
                auto* create = pageOf<CreateKhatmaScreen>(router);
                ASSERT_TRUE(AssembledApp::waitFor([&] { return create->mushafLoaded(); }, 20000));
                AssembledApp::settleForShot(300);
                app.keep(QString::fromLatin1(kShots), QStringLiteral("create_") + suffix);
                router.pop();
                router.pop();
                AssembledApp::flush();
            }
        }
    }
}

}  // namespace

namespace {

// The entries of a sheet share one object name and are told apart by their "value" property. Null
// means that no such entry is visible, which the test below uses to wait both for a sheet to open
// and for it to go.
QWidget* sheetEntry(AssembledApp& app, const char* value) {
    for (QWidget* w : app.window().findChildren<QWidget*>(QStringLiteral("khatmaSheetEntry")))
        if (w->isVisible() && w->property("value").toString() == QLatin1String(value)) return w;
    return nullptr;
}

// Dialogs are windows of their own, so they are searched for among the application's top-level
// widgets and not under the main window. Hidden ones are passed over, so a dialog that was closed
// but not yet deleted does not match.
QWidget* openDialog(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == QLatin1String(name)) return top;
    return nullptr;
}

// The plan page's menu renames the plan through its dialog and deletes it
// after asking; the page closes and the list no longer holds it.
TEST(KhatmaScreensApp, TheMenuRenamesAndDeletesAPlan) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    KhatmaRepository& store = Registry::instance().find<KhatmaRepository>();
    const KhatmaModel plan = awaitTask(store.createScopedKhatma(KhatmaNewPlan{
        .title = QStringLiteral("ختمة"),
        .unit = KhatmaUnit::days,
        .amount = 3,
        .wards = KhatmaWards({{1, 1}, {2, 1}, {3, 1}}, {3, 200}),
    }));
    Router& router = app.router();
    router.push(QStringLiteral("/khatma"));
    auto* list = pageOf<KhatmaScreen>(router);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->activePlans() && list->activePlans()->size() == 1; }, 15000));
    list->openDetail(list->activePlans()->first());
    KhatmaDetailScreen* detail = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (detail = pageOf<KhatmaDetailScreen>(router)) && !detail->loading(); }, 15000));
    AssembledApp::pump(300);

    ASSERT_TRUE(clickIn(detail, QStringLiteral("khatmaDetailMenu")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sheetEntry(app, "rename"); }, 15000));
    // Looked for after the rename entry has appeared, so the sheet is known to be open and the
    // missing entry is not just one that has yet to come.
    EXPECT_FALSE(sheetEntry(app, "reschedule")) << "a plan on schedule is not offered a new schedule";
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("menu_light_ar"));
    QTest::mouseClick(sheetEntry(app, "rename"), Qt::LeftButton);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (dialog = openDialog("khatmaNameDialog")); }, 15000));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("khatmaNameField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("ختمة"));
    // The spaces around the name are part of the test: the title awaited below is without them, so
    // the name has to be trimmed on its way to the plan.
    field->setText(QStringLiteral("  ختمة الشتاء  "));
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("khatmaDialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->plan().title == QStringLiteral("ختمة الشتاء"); }, 15000));

    // The first sheet has to be gone before the menu is opened again. Otherwise its entries could
    // be found in place of those of the new sheet.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !sheetEntry(app, "rename"); }, 15000));
    ASSERT_TRUE(clickIn(detail, QStringLiteral("khatmaDetailMenu")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sheetEntry(app, "delete"); }, 15000));
    AssembledApp::pump(300);
    QTest::mouseClick(sheetEntry(app, "delete"), Qt::LeftButton);
    // The same variable now takes the second dialog, which has another name. The rename dialog
    // must not be used through it any more.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (dialog = openDialog("khatmaConfirmDialog")); }, 15000));
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("khatmaDialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == list; }, 15000));
    EXPECT_EQ(router.stackPaths(), (QStringList{QStringLiteral("/home"), QStringLiteral("/khatma")})) << "closed once";
    // The list reads its plans again on its own time after the page has closed, so the empty list
    // is awaited.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return list->activePlans() && list->activePlans()->isEmpty(); }, 15000));
    // Asks the store itself by the id, which shows that the plan is gone and not merely missing
    // from the active ones.
    EXPECT_EQ(awaitTask(store.getKhatma(plan.id)), std::nullopt);
}

}  // namespace
