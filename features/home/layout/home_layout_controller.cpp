/*
 * Loads, migrates, edits and stores the order of the home feed and its hidden sections. load()
 * picks the newest stored key, decodeLayout() turns its text into a complete order plus hidden
 * entries, and the result goes into the two observables; unreadable text gives the defaults
 * instead. Edits change an observable first and then write the whole layout through save(), which
 * reads both observables. The separate column function at the end works out how many dashboard
 * columns fit a width.
 */
#include "features/home/layout/home_layout_controller.h"

#include "core/services/registry.h"
#include "platform/base/errors.h"
#include "core/startup/detached_task.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Older keys, newest first. Version 5 only restores the grid; version 4 and
// older also predate the date row being pinned first.
const char* const kOlderKeys[] = {
    "home_feed_layout_v5", "home_feed_layout_v4", "home_feed_layout_v3", "home_feed_layout_v2", "home_feed_layout_v1",
};

}  // namespace

// Named outside the anonymous namespace: the loading coroutine's frame, a
// class of the program, holds them.
namespace home_layout_storage {

// Which key the text came from, and so how much to migrate: v6 is taken as it is, v5 shows the
// prayer grid again, and v4OrOlder also pins the date row.
enum class Source { v6, v5, v4OrOlder };

// Marks stored text that cannot be used. load() catches just this type, so other exceptions pass
// through it.
class LayoutFormatError : public StateError {
public:
    using StateError::StateError;
};

// Holds a decoded layout apart from the observables, so text that fails halfway changes neither of
// them.
struct StoredLayout {
    QList<HomeFeedSection> order;
    QMap<HomeFeedSection, bool> hidden;
};

}  // namespace home_layout_storage

using home_layout_storage::LayoutFormatError;
using home_layout_storage::Source;
using home_layout_storage::StoredLayout;

namespace {

// Repairs the order in steps whose sequence matters: place the renamed and the newer section
// first, append what is still missing, then pin. Appending earlier would make the placement checks
// find their sections already present, at the end.
StoredLayout decodeLayout(const QString& text, Source source) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw LayoutFormatError(QStringLiteral("layout is not JSON: ") + parseError.errorString());
    if (!doc.isObject()) throw LayoutFormatError(QStringLiteral("layout is not an object"));
    const QJsonObject root = doc.object();

    QJsonArray names;
    const QJsonValue orderValue = root.value(QStringLiteral("order"));
    // A missing or null "order" counts as an empty list and ends up as the default order, while
    // "hidden" is still honoured.
    if (orderValue.isArray()) {
        names = orderValue.toArray();
    } else if (!orderValue.isUndefined() && !orderValue.isNull()) {
        throw LayoutFormatError(QStringLiteral("\"order\" is not an array"));
    }

    StoredLayout layout;
    std::optional<qsizetype> nawafilAt;
    for (const QJsonValue& v : names) {
        // A value of the wrong type rejects the whole text, whereas an unknown name is merely
        // skipped below.
        if (!v.isString()) throw LayoutFormatError(QStringLiteral("\"order\" holds a value that is not a text"));
        const QString name = v.toString();
        // The old combined "nawafil" section became dayNightDeeds; remember
        // where it stood.
        if (name == QLatin1String("nawafil")) {
            // Counts the sections kept so far, not the names read, so skipped names do not shift
            // it. With dateRow, hero, nawafil, qibla it is 2, and dayNightDeeds lands between hero
            // and qibla.
            nawafilAt = layout.order.size();
            continue;
        }
        const auto section = parseHomeFeedSection(name);
        if (section && !layout.order.contains(*section)) layout.order.append(*section);
    }
    if (!layout.order.contains(HomeFeedSection::dayNightDeeds) && nawafilAt)
        layout.order.insert(*nawafilAt, HomeFeedSection::dayNightDeeds);
    // Looked up after the insertion above, which may have moved the calendar. For qibla,
    // hijriCalendar it is 1, so hijama goes in at 2.
    const qsizetype calendarAt = layout.order.indexOf(HomeFeedSection::hijriCalendar);
    if (!layout.order.contains(HomeFeedSection::hijama) && calendarAt >= 0)
        layout.order.insert(calendarAt + 1, HomeFeedSection::hijama);
    // From here on the list holds each section exactly once, whatever the text left out.
    for (HomeFeedSection s : allHomeFeedSections()) {
        if (!layout.order.contains(s)) layout.order.append(s);
    }
    // Runs last because a date row absent from the text has just been appended at the end and
    // still has to move to the front.
    if (source == Source::v4OrOlder) HomeLayoutController::pinDateRowFirst(layout.order);

    const QJsonValue hiddenValue = root.value(QStringLiteral("hidden"));
    if (!hiddenValue.isUndefined() && !hiddenValue.isNull()) {
        if (!hiddenValue.isObject()) throw LayoutFormatError(QStringLiteral("\"hidden\" is not an object"));
        const QJsonObject entries = hiddenValue.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const auto section = parseHomeFeedSection(it.key());
            // Entries that are false, of another type or under an unknown name are dropped, so
            // presence in the map means hidden.
            if (section && it.value().isBool() && it.value().toBool()) layout.hidden.insert(*section, true);
        }
    }
    return layout;
}

// The writer keeps "order" before "hidden" (QJsonObject would sort the keys),
// so the text is composed here; section names are plain ASCII identifiers.
QString encodeLayout(const QList<HomeFeedSection>& order, const QMap<HomeFeedSection, bool>& hidden) {
    // QMap iterates in key order, so hidden entries come out in declaration order, however the
    // user hid them.
    QStringList names;
    for (HomeFeedSection s : order) names << QLatin1Char('"') + homeFeedSectionName(s) + QLatin1Char('"');
    QStringList hiddenEntries;
    for (auto it = hidden.begin(); it != hidden.end(); ++it) {
        if (it.value()) hiddenEntries << QLatin1Char('"') + homeFeedSectionName(it.key()) + QStringLiteral("\":true");
    }
    return QStringLiteral("{\"order\":[") + names.join(QLatin1Char(',')) + QStringLiteral("],\"hidden\":{") +
           hiddenEntries.join(QLatin1Char(',')) + QStringLiteral("}}");
}

}  // namespace

HomeLayoutController& HomeLayoutController::ensureRegistered() {
    auto& registry = Registry::instance();
    if (auto* existing = registry.tryFind<HomeLayoutController>()) return *existing;
    auto& controller = registry.put<HomeLayoutController>(std::make_shared<HomeLayoutController>());
    controller.onInit();
    return controller;
}

void HomeLayoutController::onInit() { startDetached(load()); }

bool HomeLayoutController::isHidden(HomeFeedSection section) const { return hidden.value().value(section, false); }

void HomeLayoutController::setHidden(HomeFeedSection section, bool hide) {
    hidden.update([&](QMap<HomeFeedSection, bool>& map) {
        if (hide) {
            map.insert(section, true);
        } else {
            // Removes the entry instead of storing false, which keeps the rule that the map holds
            // just true entries.
            map.remove(section);
        }
    });
    saveInBackground();
}

void HomeLayoutController::reorder(int oldIndex, int newIndex) {
    const int length = static_cast<int>(order.value().size());
    // Before the load has run the length is 0, so any call ends here; clamp() below needs a length
    // of at least 1.
    if (oldIndex < 0 || oldIndex >= length) return;
    // The caller counts newIndex in the list before the move.
    if (newIndex > oldIndex) newIndex -= 1;
    // With 13 sections, a move from 5 to 99 becomes 98 and then 12, the last place. A move from 2
    // to 3 becomes 2 and returns below without notifying or saving.
    newIndex = std::clamp(newIndex, 0, length - 1);
    if (newIndex == oldIndex) return;
    order.update([&](QList<HomeFeedSection>& list) { list.move(oldIndex, newIndex); });
    saveInBackground();
}

QCoro::Task<void> HomeLayoutController::resetToDefaults() {
    // Both observables are reset before save() reads them, so one write stores the complete
    // default layout.
    order.update([](QList<HomeFeedSection>& list) { list = defaultOrder(); });
    hidden.update([](QMap<HomeFeedSection, bool>& map) { map.clear(); });
    co_await save();
}

QList<HomeFeedSection> HomeLayoutController::defaultOrder() { return allHomeFeedSections(); }

void HomeLayoutController::pinDateRowFirst(QList<HomeFeedSection>& list) {
    const qsizetype at = list.indexOf(HomeFeedSection::dateRow);
    if (at == 0) return;
    // indexOf() gives -1 when the date row is absent; then nothing is removed and the row is
    // simply added in front.
    if (at > 0) list.removeAt(at);
    list.prepend(HomeFeedSection::dateRow);
}

// Does not save, so a first start or an unreadable text leaves the preferences untouched.
void HomeLayoutController::applyDefaults() {
    order.set(defaultOrder());
    hidden.set({});
}

void HomeLayoutController::saveInBackground() { startDetached(save()); }

QCoro::Task<void> HomeLayoutController::save() {
    Preferences& prefs = Preferences::instance();
    prefs.setString(QString::fromLatin1(kPrefKey), encodeLayout(order.value(), hidden.value()));
    co_return;
}

QCoro::Task<void> HomeLayoutController::load() {
    Preferences& prefs = Preferences::instance();

    QString key = QString::fromLatin1(kPrefKey);
    Source source = Source::v6;
    // An existing v6 key wins even if its value turns out unreadable; older keys are tried just
    // when it is absent.
    if (!prefs.contains(key)) {
        key.clear();
        for (const char* older : kOlderKeys) {
            if (prefs.contains(QString::fromLatin1(older))) {
                key = QString::fromLatin1(older);
                source = key.endsWith(QLatin1String("v5")) ? Source::v5 : Source::v4OrOlder;
                break;
            }
        }
    }
    if (key.isEmpty()) {
        applyDefaults();
        co_return;
    }

    StoredLayout layout;
    try {
        // A value stored with another type is as unreadable as broken JSON.
        if (prefs.typeOf(key) != Preferences::Type::string)
            throw LayoutFormatError(QStringLiteral("layout is not stored as a text"));
        layout = decodeLayout(prefs::readString(prefs, key).value_or(QString()), source);
    } catch (const LayoutFormatError&) {
        // The broken text stays stored until the next change overwrites it.
        applyDefaults();
        co_return;
    }

    order.set(layout.order);
    hidden.set(layout.hidden);
    if (source != Source::v6) {
        // An upgrade shows the grid again, and stores the migrated layout.
        if (layout.hidden.contains(HomeFeedSection::prayerGrid))
            hidden.update([](QMap<HomeFeedSection, bool>& map) { map.remove(HomeFeedSection::prayerGrid); });
        // Writes under the v6 key, so the next load finds that one and skips the migration.
        // Otherwise a grid hidden again later would reappear at each start.
        co_await save();
    }
}

// n columns need n * 340 + (n - 1) * 12, which is 352n - 12; hence the 12 added before dividing.
// 691 gives 703 / 352 and one column, 692 gives exactly 2.
int homeDashboardColumns(double width) {
    const double columns = std::floor((width + 12.0) / 352.0);
    if (!(columns >= 1.0)) return 1;  // also catches NaN
    // Both bounds are checked before the cast, since converting a double that int cannot hold is
    // undefined.
    if (columns >= 3.0) return 3;
    return static_cast<int>(columns);
}
