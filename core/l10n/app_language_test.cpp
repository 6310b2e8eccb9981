/*
 * Exercises the process-wide interface language, the steps run when a language is applied, and the
 * way a widget finds its string table. The tests share the state behind AppLanguage, one current
 * code and one effect list, so the fixture resets the code and the test that registers effects
 * removes them again. Setting the language and running effects are separate acts: adopt changes
 * the code and tells listeners, and the tests await the effects themselves. Tasks run to their end
 * through QCoro::waitFor, and those expected to throw go through failureOf.
 */
#include "core/l10n/app_language.h"

#include "core/l10n/app_l10n_context.h"
#include "core/l10n/language_apply_effect.h"
#include "platform/base/errors.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QWidget>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// QCoro::waitFor never returns when the task throws; this waits for the
// task and hands back what it threw.
std::exception_ptr failureOf(QCoro::Task<void> task) {
    std::exception_ptr error;
    // The task is moved into a parameter, so the wrapper's coroutine frame owns it while it runs.
    // The out reference points at the local above, which outlives the wrapper because waitFor
    // blocks until it has finished.
    QCoro::waitFor([](QCoro::Task<void> t, std::exception_ptr& out) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            // Keeping the exception as a pointer preserves its type, so a caller can rethrow it
            // and match StateError.
            out = std::current_exception();
        }
    }(std::move(task), error));
    // Null when the task ended without throwing.
    return error;
}

class AppLanguageTest : public ::testing::Test {
protected:
    // A test that ends in English would otherwise change the starting point of the next one. This
    // resets the code alone; an effect left in the list would stay there.
    void TearDown() override { AppLanguage::notifier().set(u"ar"_s); }
};

TEST_F(AppLanguageTest, Normalize) {
    // What counts is how the lower-cased code begins: "EN-gb" becomes "en-gb" and matches, while "
    // en" with its leading space and the lone "e" do not and fall to Arabic.
    const std::pair<QString, QString> cases[] = {
        {u"EN-gb"_s, u"en"_s}, {u"en-GB"_s, u"en"_s}, {u"en"_s, u"en"_s},   {u"EN"_s, u"en"_s},
        {u"en_US"_s, u"en"_s}, {u"ar"_s, u"ar"_s},    {u"fr"_s, u"ar"_s},   {u"de"_s, u"ar"_s},
        {u" en"_s, u"ar"_s},   {u"e"_s, u"ar"_s},     {QString(), u"ar"_s}, {u""_s, u"ar"_s},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(AppLanguage::normalize(code), expected) << code.toStdString();
    }
}

TEST_F(AppLanguageTest, AdoptNotifiesOnlyOnChangeAndDrivesDirectionAndStrings) {
    QStringList heard;
    auto sub = AppLanguage::notifier().subscribe([&](const QString& code) { heard << code; });

    EXPECT_TRUE(AppLanguage::isArabic());
    EXPECT_EQ(AppLanguage::uiDirection(), Qt::RightToLeft);
    EXPECT_EQ(AppLanguage::strings().localeName(), u"ar"_s);

    AppLanguage::adopt(QLocale(u"en_GB"_s));
    EXPECT_FALSE(AppLanguage::isArabic());
    EXPECT_EQ(AppLanguage::uiDirection(), Qt::LeftToRight);
    EXPECT_EQ(AppLanguage::strings().localeName(), u"en"_s);

    AppLanguage::adopt(QLocale(u"en_US"_s));  // same language: no news
    AppLanguage::adopt(QLocale(u"fr_FR"_s));
    AppLanguage::adopt(QLocale::c());
    EXPECT_EQ(AppLanguage::notifier().value(), u"ar"_s);
    // Four adopt calls leave two entries: en_US repeats English, fr_FR normalizes to Arabic and so
    // is a change, and the C locale finds Arabic already set.
    EXPECT_EQ(heard, (QStringList{u"en"_s, u"ar"_s}));
}

TEST_F(AppLanguageTest, LoadMakesArabic) {
    // Arabic is also the starting value, so load has to begin from English for its result to show.
    AppLanguage::adopt(QLocale(QLocale::English));
    QCoro::waitFor(AppLanguage::load());
    EXPECT_EQ(AppLanguage::notifier().value(), u"ar"_s);
}

TEST_F(AppLanguageTest, ResolveIgnoresTheSystemPreference) {
    // A system that prefers French still gets the Arabic interface, right to left.
    QCoro::waitFor(AppLanguage::load());
    const QLocale resolved = AppLanguage::resolve({QLocale(u"fr_FR"_s), QLocale(u"en_US"_s)});
    EXPECT_EQ(resolved.language(), QLocale::Arabic);
    EXPECT_EQ(AppLanguage::uiDirection(), Qt::RightToLeft);

    AppLanguage::adopt(QLocale(QLocale::English));
    // An Arabic system preference loses in the same way, since the answer comes from the current
    // interface language alone.
    EXPECT_EQ(AppLanguage::resolve({QLocale(u"ar_SA"_s)}).language(), QLocale::English);
}

TEST_F(AppLanguageTest, OnChangedKeepsOrderAndRemovesTheSameEffect) {
    QStringList ran;
    auto effect = [&](QString tag) -> AppLanguage::Effect {
        // The inner lambda outlives the call that makes it, so it copies tag and refers only to
        // ran, which lives for the whole test. A coroutine lambda reads its captures through the
        // closure object, so that object must stay alive until the task is done.
        return [&ran, tag](const QString& code) -> QCoro::Task<void> {
            ran << tag + u":"_s + code;
            co_return;
        };
    };
    // The list belongs to the process and may already hold effects, so sizes and positions below
    // are measured from this count.
    const auto before = AppLanguage::effects().size();
    auto removeA = AppLanguage::onChanged(effect(u"a"_s));
    auto removeB = AppLanguage::onChanged(effect(u"b"_s));
    auto removeC = AppLanguage::onChanged(effect(u"c"_s));

    // Changing the language runs no effect.
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_TRUE(ran.isEmpty());

    removeB();
    removeB();  // a second call removes nothing else
    // A copy of the list: it keeps the closures alive while their tasks run, and later removals do
    // not alter it.
    auto list = AppLanguage::effects();
    ASSERT_EQ(list.size(), before + 2);
    // Starts after the entries that were there before, so the test runs just its own effects.
    for (auto it = list.begin() + before; it != list.end(); ++it) QCoro::waitFor((*it)(u"en"_s));
    EXPECT_EQ(ran, (QStringList{u"a:en"_s, u"c:en"_s}));

    removeA();
    removeC();
    EXPECT_EQ(AppLanguage::effects().size(), before);
}

TEST_F(AppLanguageTest, ApplyEffectRunsItsStepsInOrder) {
    QStringList steps;
    auto effect = languageApplyEffect({
        .untilNavigationUses = [&](const QString& code) -> QCoro::Task<void> {
            // The wait makes the first step suspend. If the later steps did not wait for it,
            // "widgets" would be recorded ahead of "navigation:en".
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            steps << u"navigation:"_s + code;
        },
        .startWidgetRefresh = [&] { steps << u"widgets"_s; },
        .rescheduleNotifications = [&]() -> QCoro::Task<void> {
            steps << u"reschedule"_s;
            co_return;
        },
    });
    QCoro::waitFor(effect(u"en"_s));
    EXPECT_EQ(steps, (QStringList{u"navigation:en"_s, u"widgets"_s, u"reschedule"_s}));

    // Missing services leave their steps empty; the rest still runs.
    steps.clear();
    QCoro::waitFor(languageApplyEffect({.startWidgetRefresh = [&] { steps << u"widgets"_s; }})(u"ar"_s));
    EXPECT_EQ(steps, QStringList{u"widgets"_s});
}

TEST_F(AppLanguageTest, ApplyEffectPassesOnFailures) {
    auto effect = languageApplyEffect({
        .rescheduleNotifications = []() -> QCoro::Task<void> {
            // Suspending first means the error is thrown after the coroutine has been resumed, not
            // during the initial call.
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw StateError(u"reschedule failed"_s);
        },
    });
    bool widgetsStarted = false;
    auto failing = languageApplyEffect({
        .untilNavigationUses = [](const QString&) -> QCoro::Task<void> {
            // The co_return below is never reached, but it makes this lambda a coroutine, so the
            // error travels inside the task instead of escaping from the call itself.
            throw StateError(u"navigation failed"_s);
            co_return;
        },
        .startWidgetRefresh = [&] { widgetsStarted = true; },
    });
    EXPECT_THROW(std::rethrow_exception(failureOf(effect(u"en"_s))), StateError);
    // A failed wait for the navigation layer stops the steps after it.
    EXPECT_THROW(std::rethrow_exception(failureOf(failing(u"en"_s))), StateError);
    EXPECT_FALSE(widgetsStarted);
}

TEST_F(AppLanguageTest, ContextReadsTheNearestMarkedRoot) {
    QWidget root;
    // Qt parents delete their children, so page, button and dialog go when root leaves the scope.
    auto* page = new QWidget(&root);
    auto* button = new QWidget(page);
    // Qt::Dialog makes this a window of its own, yet its parentWidget is still page, so the walk
    // upwards reaches root.
    auto* dialog = new QWidget(page, Qt::Dialog);
    QWidget outside;

    // Unmarked: the current interface language.
    EXPECT_EQ(AppL10nContext::languageCode(button), u"ar"_s);
    AppL10nContext::markRoot(&root, u"en"_s);

    // The interface language is still Arabic, but below the root the
    // root's table applies, also in a window parented inside it.
    for (const QWidget* w : {static_cast<const QWidget*>(&root), static_cast<const QWidget*>(button),
                             static_cast<const QWidget*>(dialog)}) {
        EXPECT_EQ(AppL10nContext::l10n(w).localeName(), u"en"_s);
        EXPECT_EQ(AppL10nContext::l10n(w).notifPrayerName(u"fajr"_s), u"Fajr"_s);
        EXPECT_EQ(AppL10nContext::uiDirection(w), Qt::LeftToRight);
    }
    EXPECT_EQ(AppL10nContext::languageCode(&outside), u"ar"_s);
    EXPECT_EQ(AppL10nContext::uiDirection(&outside), Qt::RightToLeft);
    // With a null widget the walk has nowhere to start and the current interface language answers.
    EXPECT_EQ(AppL10nContext::languageCode(nullptr), u"ar"_s);

    // Outside any root the strings follow the interface language.
    AppLanguage::adopt(QLocale(QLocale::English));
    EXPECT_EQ(AppL10nContext::languageCode(&outside), u"en"_s);

    // The nearest mark wins.
    AppL10nContext::markRoot(page, u"ar"_s);
    EXPECT_EQ(AppL10nContext::languageCode(button), u"ar"_s);
    EXPECT_EQ(AppL10nContext::uiDirection(button), Qt::RightToLeft);
    // The search goes only upwards, so a mark on page does not affect root above it.
    EXPECT_EQ(AppL10nContext::languageCode(&root), u"en"_s);

    // An empty code removes a mark; an unsupported one is refused.
    AppL10nContext::markRoot(page, QString());
    EXPECT_EQ(AppL10nContext::languageCode(button), u"en"_s);
    EXPECT_THROW(AppL10nContext::markRoot(&root, u"fr"_s), StateError);
    // markRoot looks the code up before it writes the property, so the refused "fr" leaves the
    // earlier "en" mark in place.
    EXPECT_EQ(AppL10nContext::languageCode(button), u"en"_s);
}

}  // namespace
