/*
 * Decides which features still count as new. Definitions are registered in memory, while opened
 * features and first-shown times come from the key-value store through load(); isNew() needs both
 * and answers false until then. noteShown() and markOpened() change memory first and then write
 * the whole map or set, keeping the change when the write fails. Subscribers hear of a load and of
 * an opening, not of a first showing.
 */
#include "core/study_marks/new_badges.h"

#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

const QString NewBadges::kOpenedKey = QStringLiteral("new_badges.opened.v1");
const QString NewBadges::kFirstShownKey = QStringLiteral("new_badges.first_shown.v1");

// Midnight local time, and exclusive: isNew() asks for now < until, so it is already false at that
// instant.
QDateTime newFeaturesUntil() { return QDateTime(QDate(2027, 2, 1), QTime(0, 0)); }

const QList<NewFeature>& appNewFeatures() {
    static const QList<NewFeature> features = [] {
        const QDateTime until = newFeaturesUntil();
        const std::pair<const char*, const char*> rows[] = {
            {"study.saved", "1.0.14"},
            {"reader.returnCard", "1.0.16"},
            {"prayer.statusNotification", "1.0.16"},
            {"prayer.firstFajr", "1.0.18"},
            {"prayer.preFajrMinutes", "1.0.18"},
            {"reader.talqeen", "1.0.18"},
            {"reader.pageRepeat", "1.0.18"},
            {"reader.fullPageFrame", "1.0.18"},
        };
        QList<NewFeature> out;
        for (const auto& [id, version] : rows)
            out.append({QString::fromLatin1(id), QString::fromLatin1(version), until});
        return out;
    }();
    return features;
}

NewBadges::NewBadges(std::shared_ptr<KeyValueBackend> backend) : m_backend(std::move(backend)) {}

NewBadges& NewBadges::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<NewBadges>()) registry.lazyPut<NewBadges>([] { return std::make_shared<NewBadges>(); });
    return registry.find<NewBadges>();
}

Subscription NewBadges::subscribe(std::function<void()> listener) {
    return m_changes.subscribe([listener = std::move(listener)](const int&) { listener(); });
}

QCoro::Task<void> NewBadges::load() {
    if (!m_loadStarted) {
        // Set before read(), which notifies listeners: one that calls load() again does not start
        // a second read. A failed read is not retried either.
        m_loadStarted = true;
        read();
    }
    co_return;
}

void NewBadges::read() {
    try {
        m_opened.clear();
        const auto opened = m_backend->readStringList(kOpenedKey);
        if (opened)
            for (const QString& key : *opened) m_opened.insert(key);
        m_firstShown.clear();
        const auto text = m_backend->readString(kFirstShownKey);
        if (text && !text->isEmpty()) {
            // Malformed text does not throw: it gives a null document, whose object is empty, so
            // no times are taken in.
            const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
            const QJsonObject object = doc.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (!it.value().isDouble()) continue;
                const double ms = it.value().toDouble();
                // Drops one fractional entry and keeps the rest: 1500 is taken, 1500.5 is skipped.
                if (ms != std::floor(ms)) continue;
                m_firstShown.insert(it.key(), static_cast<qint64>(ms));
            }
        }
    } catch (...) {
        // Pills then show as new within their dates; the next change writes
        // a clean value.
    }
    // Set after a failed read too; otherwise isNew() would stay false for the whole run.
    m_loaded = true;
    m_changes.refresh();
}

void NewBadges::registerFeatures(const QList<NewFeature>& features) {
    for (const NewFeature& feature : features) m_registry.insert(feature.id, feature);
}

bool NewBadges::isNew(const QString& id) const {
    if (!m_loaded) return false;
    const auto it = m_registry.constFind(id);
    if (it == m_registry.cend()) return false;
    const QDateTime now = Clock::get().now();
    if (!(now < it->until)) return false;
    const QString key = it->key();
    if (m_opened.contains(key)) return false;
    const auto shown = m_firstShown.constFind(key);
    if (shown == m_firstShown.cend()) return true;
    // At exactly kShowForMs after the first showing the feature stops being new. If the clock was
    // set back, the difference is negative and it still counts as new.
    return now.toMSecsSinceEpoch() - *shown < kShowForMs;
}

QCoro::Task<void> NewBadges::noteShown(QString id) {
    const auto it = m_registry.constFind(id);
    // Before loading, the map lacks the stored times, and writing it out would erase them.
    if (it == m_registry.cend() || !m_loaded) co_return;
    const QString key = it->key();
    // A later showing must not restart the period.
    if (m_firstShown.contains(key)) co_return;
    m_firstShown.insert(key, Clock::get().nowMs());
    QJsonObject object;
    for (auto shown = m_firstShown.cbegin(); shown != m_firstShown.cend(); ++shown)
        object.insert(shown.key(), QJsonValue(shown.value()));
    try {
        m_backend->writeString(kFirstShownKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // Memory stays ahead of the store until the next write succeeds.
    }
}

QCoro::Task<void> NewBadges::markOpened(QString id) {
    // Brings in the stored keys first, because the write below replaces the whole list.
    co_await load();
    const auto it = m_registry.constFind(id);
    if (it == m_registry.cend()) co_return;
    const QString key = it->key();
    if (m_opened.contains(key)) co_return;
    m_opened.insert(key);
    m_changes.refresh();
    QStringList sorted(m_opened.begin(), m_opened.end());
    std::sort(sorted.begin(), sorted.end());
    try {
        m_backend->writeStringList(kOpenedKey, sorted);
    } catch (...) {
        // As above: memory is ahead until the next successful write.
    }
}

void NewBadges::markNewFeatureOpened(const QString& featureId) {
    // markOpened() ignores an unregistered id, so registering comes first.
    registerFeatures(appNewFeatures());
    startDetached(markOpened(featureId));
}

void ensureNewFeaturesRegistered() { NewBadges::instance().registerFeatures(appNewFeatures()); }

void markNewFeatureOpened(const QString& featureId) { NewBadges::instance().markNewFeatureOpened(featureId); }
