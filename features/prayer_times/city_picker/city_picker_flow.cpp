/*
 * Drives the choice of the prayer-time city: coroutines load the Libyan list and answer the search
 * outside Libya, and others apply a picked or detected city through the controller. The screen
 * reads the state after changed() and acts on closeRequested() and noticeRaised(). Each coroutine
 * takes a QPointer to the flow before its first wait and tests it before touching a member again.
 * A search answer counts only while its text still equals m_intlQuery. The text functions at the
 * end keep no state and build the card's wording from the values passed in.
 */
#include "features/prayer_times/city_picker/city_picker_flow.h"

#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_display_formatter.h"
#include "core/services/registry.h"
#include "core/text/arabic_search_normalizer.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/location_texts.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/errors.h"
#include "platform/base/error_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <exception>
#include <utility>

namespace {

const QString kLibya = QStringLiteral("LY");

// The code is upper-cased first, so "ly" counts as Libyan too; an empty code does not.
bool isLibyan(const CityModel& city) { return city.countryCode.toUpper() == kLibya; }

// The registered repository, looked up when a list is first asked for so
// that a lazily registered one is built only then.
CityPickerFlow::Lists repositoryLists() {
    // Neither function captures anything, so a coroutine still waiting when the flow is destroyed
    // needs nothing from the function object that started it.
    CityPickerFlow::Lists lists;
    lists.libyanCities = []() -> QCoro::Task<QList<CityModel>> {
        co_return co_await Registry::instance().find<PrayerTimesRepository>().getLibyanCities();
    };
    // The text is taken by value so that the coroutine's own frame holds it while the search
    // waits.
    lists.searchCities = [](QString text) -> QCoro::Task<QList<CityModel>> {
        co_return co_await Registry::instance().find<PrayerTimesRepository>().searchCities(std::move(text));
    };
    return lists;
}

}  // namespace

// A null timer is replaced by a QtQuietTimer, and each missing list function is filled in
// separately, so a caller may supply just one of the two.
CityPickerFlow::CityPickerFlow(PrayerTimesController& controller, Lists lists, std::unique_ptr<QuietTimer> timer,
                               QObject* parent)
    : QObject(parent), m_controller(controller), m_lists(std::move(lists)),
      m_timer(timer ? std::move(timer) : std::make_unique<QtQuietTimer>()) {
    const Lists fallback = repositoryLists();
    if (!m_lists.libyanCities) m_lists.libyanCities = fallback.libyanCities;
    if (!m_lists.searchCities) m_lists.searchCities = fallback.searchCities;
}

// Stops a quiet period still running, so that no search starts for a flow that is going away.
CityPickerFlow::~CityPickerFlow() { m_timer->cancel(); }

// The task runs at once up to its first wait, and dropping the returned object does not cancel it.
// A load that fails without waiting raises its notice before start() returns, so receivers must be
// connected first.
void CityPickerFlow::start() {
    // A task of a destroyed flow checks for it before touching anything.
    auto running = loadLibyanCities();
    Q_UNUSED(running);
}

// Automatic location wins over whatever city is set: Cairo gives automatic with it on and
// internationalManual with it off. With neither a city nor automatic location the Libyan path is
// the default.
CitySelectionMode CityPickerFlow::modeFromState(bool locationAuto, const std::optional<CityModel>& city) {
    if (locationAuto) return CitySelectionMode::automatic;
    if (city && !isLibyan(*city)) return CitySelectionMode::internationalManual;
    return CitySelectionMode::libyaManual;
}

CitySelectionMode CityPickerFlow::modeFromState() const {
    return modeFromState(m_controller.isLocationAuto.value(), m_controller.selectedCity.value());
}

// The choice overrides the mode read from the controller for the rest of the flow's life, since
// nothing resets it. The controller itself is not told.
void CityPickerFlow::setMode(CitySelectionMode mode) {
    m_chosenMode = mode;
    emit changed();
}

// The comparison is made after the cut, so an edit beyond the kept length changes nothing and
// emits nothing.
void CityPickerFlow::setLibyaQuery(const QString& typed) {
    const QString text = boundedSearchQuery(typed);
    if (text == m_libyaQuery) return;
    m_libyaQuery = text;
    emit changed();
}

// Both sides are lower-cased and compared as substrings, so "misr" is found in "ly.misrata".
// Matches keep the order of the input, and a city that matches in several fields is added once.
QList<CityModel> CityPickerFlow::filterLibyanCities(const QList<CityModel>& cities, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return cities;
    QList<CityModel> out;
    for (const CityModel& city : cities) {
        if (CityDisplayFormatter::primaryLabel(city).toLower().contains(q) ||
            CityDisplayFormatter::countryLabel(city).toLower().contains(q) || city.cityCode.toLower().contains(q))
            out.append(city);
    }
    return out;
}

// The query is stored at once, not when the search starts, so an answer still on its way to the
// previous text is already out of date. The old results stay visible until the new search ends.
void CityPickerFlow::handleIntlQueryChanged(const QString& typed) {
    const QString text = boundedSearchQuery(typed);
    m_intlQuery = text;
    emit changed();
    QPointer<CityPickerFlow> self(this);
    // The cut text is captured by value because the search later compares it with m_intlQuery,
    // which holds the same cut form.
    m_timer->start(kSearchQuietMs, [self, text] {
        if (!self) return;
        auto running = self->searchInternationalCities(text);
        Q_UNUSED(running);
    });
}

QCoro::Task<void> CityPickerFlow::searchInternationalCities(QString text) {
    QPointer<CityPickerFlow> self(this);
    const QString trimmed = text.trimmed();
    // A blank query asks the repository nothing. It must also turn the flag off here, because an
    // older search still under way will be dropped without doing so.
    if (trimmed.isEmpty()) {
        m_intlResults.clear();
        m_searching = false;
        emit changed();
        co_return;
    }
    m_searching = true;
    emit changed();
    QList<CityModel> results;
    std::exception_ptr failure;
    try {
        results = co_await m_lists.searchCities(searchText(trimmed));
    } catch (...) {
        // Kept rather than handled here, so that a failure passes the same checks for a destroyed
        // flow and an older query as an answer does.
        failure = std::current_exception();
    }
    if (!self) co_return;
    // An answer to an older query is dropped; the flag stays on until the
    // search of the current query answers.
    if (text != m_intlQuery) co_return;
    // A failure goes on to the common end instead of returning, which empties the list and turns
    // the flag off.
    if (failure) {
        // The next edit starts a new search; until then the pane shows no results.
        qDebug().noquote() << QStringLiteral("City search failed: ") + errorText(failure);
        results.clear();
    }
    m_intlResults = std::move(results);
    m_searching = false;
    emit changed();
}

// Decomposition splits an accented letter into its base and a mark, so "ü" becomes "u" and U+0308;
// the mark is skipped and "Zürich" gives "Zurich". Letters without a decomposition, such as "ø",
// pass unchanged.
QString CityPickerFlow::searchText(const QString& typed) {
    const QString decomposed = typed.trimmed().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Combining marks of Latin letters only; Arabic marks stay.
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F) continue;
        out.append(c);
    }
    // Recomposing is needed for Arabic: "أ" was split into alef and U+0654, which lies outside the
    // skipped range, and is joined again here.
    return out.normalized(QString::NormalizationForm_C);
}

QCoro::Task<void> CityPickerFlow::loadLibyanCities() {
    QPointer<CityPickerFlow> self(this);
    QList<CityModel> cities;
    std::exception_ptr failure;
    try {
        cities = co_await m_lists.libyanCities();
    } catch (...) {
        failure = std::current_exception();
    }
    // The log line uses no member, so it is written even when the flow is gone. For a living flow
    // the loading flag is cleared before the notice, so a receiver sees the final state.
    if (failure) {
        qDebug().noquote() << QStringLiteral("Failed to load Libyan cities: ") + errorText(failure);
        if (!self) co_return;
        m_loadingLibyan = false;
        emit changed();
        emit noticeRaised(Notice::libyanCitiesFailed);
        co_return;
    }
    if (!self) co_return;
    m_libyanCities = std::move(cities);
    m_loadingLibyan = false;
    emit changed();
}

// The close request comes only after changeCity has finished; if that throws, the screen is not
// asked to close.
QCoro::Task<void> CityPickerFlow::applyManualCity(CityModel city) {
    QPointer<CityPickerFlow> self(this);
    co_await m_controller.changeCity(std::move(city), false);
    if (self) emit closeRequested();
}

// There are two waits on the way to a notice, and the flow is checked after each of them.
QCoro::Task<void> CityPickerFlow::applyAutoDetect() {
    QPointer<CityPickerFlow> self(this);
    const std::optional<CityModel> city = co_await m_controller.detectAndApplyNearestCity();
    if (!self) co_return;
    if (city) {
        emit closeRequested();
        co_return;
    }
    // Without a position source no permission would help: say so, as the
    // first start does, rather than send the user looking for one.
    const bool sourceOn = co_await LocationAccess::serviceEnabled();
    if (self) emit noticeRaised(sourceOn ? Notice::locationFailed : Notice::locationUnavailable);
}

QString CityPickerFlow::noticeText(Notice notice) {
    switch (notice) {
    case Notice::libyanCitiesFailed:
        return QCoreApplication::translate("CityPickerFlow", "تعذر تحميل المدن الليبية. أعد المحاولة بعد قليل.");
    case Notice::locationFailed:
        return QCoreApplication::translate("CityPickerFlow",
                                           "تعذر تحديد الموقع. تأكد من منح إذن الموقع ثم حاول مرة أخرى.");
    case Notice::locationUnavailable:
        return location_texts::serviceOff();
    }
    return {};
}

namespace city_picker_text {

QString modeTitle(CitySelectionMode mode) {
    switch (mode) {
    case CitySelectionMode::automatic:
        return QCoreApplication::translate("CityPickerFlow", "تحديد تلقائي بالموقع");
    case CitySelectionMode::libyaManual:
        return QCoreApplication::translate("CityPickerFlow", "اختيار يدوي داخل ليبيا");
    case CitySelectionMode::internationalManual:
        return QCoreApplication::translate("CityPickerFlow", "اختيار يدوي خارج ليبيا");
    }
    return {};
}

QString modeDescription(CitySelectionMode mode) {
    switch (mode) {
    case CitySelectionMode::automatic:
        return QCoreApplication::translate("CityPickerFlow",
                                           "يكشف موقعك ويعتمد أقرب مدينة، ويعيد الكشف حين تعود إلى التطبيق.");
    case CitySelectionMode::libyaManual:
        return QCoreApplication::translate("CityPickerFlow", "للمدن الليبية، وتُحسب مواقيتها من موقع المدينة المختارة.");
    case CitySelectionMode::internationalManual:
        return QCoreApplication::translate("CityPickerFlow", "اختر مدينة خارج ليبيا وحدد معها طريقة الحساب المفضلة.");
    }
    return {};
}

QString libyanCountChip(bool loading, int count) {
    return QCoreApplication::translate("CityPickerFlow", "%1 مدينة ليبية")
        .arg(loading ? QStringLiteral("...") : QString::number(count));
}

QString cityTitle(const std::optional<CityModel>& city) {
    return city ? CityDisplayFormatter::primaryLabel(*city)
                : QCoreApplication::translate("CityPickerFlow", "جارٍ تحديد المدينة");
}

// The id goes through byId first, so the label is made for the method found there and not for the
// raw string.
QString methodLabel(const QString& methodId, const CityModel& city) {
    return CalculationMethods::labelFor(CalculationMethods::byId(methodId).id, city.countryCode);
}

// Without a city the mode is ignored. Where place and method are both filled in, one arg() call
// inserts them together, so a "%2" inside the place could not be taken for the method's slot.
QString subtitleForCity(CitySelectionMode mode, const std::optional<CityModel>& city, const QString& methodLabel) {
    if (!city)
        return QCoreApplication::translate(
            "CityPickerFlow", "بعد تأكيد المسار المناسب لك سيعتمد التطبيق هذه المدينة مباشرة في المواقيت والتنبيهات.");
    const QString place =
        CityDisplayFormatter::primaryLabel(*city) + QStringLiteral(" • ") + CityDisplayFormatter::countryLabel(*city);
    switch (mode) {
    case CitySelectionMode::internationalManual:
        return QCoreApplication::translate("CityPickerFlow", "المدينة: %1. طريقة الحساب: %2.").arg(place, methodLabel);
    case CitySelectionMode::libyaManual:
        return QCoreApplication::translate("CityPickerFlow", "تُحسب مواقيت ليبيا من موقع المدينة المختارة.");
    case CitySelectionMode::automatic: {
        // A Libyan city found automatically is shown without a calculation method, as on the
        // manual Libyan path.
        if (isLibyan(*city))
            return QCoreApplication::translate("CityPickerFlow", "الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: %1.")
                .arg(place);
        return QCoreApplication::translate("CityPickerFlow",
                                           "الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: %1. طريقة الحساب: %2.")
            .arg(place, methodLabel);
    }
    }
    return {};
}

}  // namespace city_picker_text
