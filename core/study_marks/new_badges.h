#pragma once

#include "core/services/settings_collaborators.h"
#include "core/study_marks/key_value_backend.h"
#include "platform/base/observable.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// A feature whose controls carry the "جديد" pill. All state is keyed by
// `key()`, so the same id under a new version starts clean.
struct NewFeature {
    QString id;
    QString version;
    QDateTime until;  // from this local instant on the pill never shows
    QString key() const { return id + QLatin1Char('@') + version; }
};

// The features of recent releases, in registration order, all ending at
// newFeaturesUntil().
const QList<NewFeature>& appNewFeatures();
// 1 February 2027 at local midnight.
QDateTime newFeaturesUntil();

// Which pills still show: a pill goes when the user opens its feature, 30
// days after it was first seen, or at its last date, whichever comes first.
// The opened keys and first-seen instants live in two preference values.
class NewBadges : public NewFeatureMarker {
public:
    static constexpr qint64 kShowForMs = 30LL * 24 * 60 * 60 * 1000;
    static const QString kOpenedKey, kFirstShownKey;

    explicit NewBadges(std::shared_ptr<KeyValueBackend> backend = preferencesBackend());

    // The process-wide badges (built on first use in the service registry).
    static NewBadges& instance();

    QCoro::Task<void> load();
    void registerFeatures(const QList<NewFeature>& features);
    bool isNew(const QString& id) const;
    QCoro::Task<void> noteShown(QString id);
    QCoro::Task<void> markOpened(QString id);
    bool isLoaded() const { return m_loaded; }

    // Registers the application's features and starts markOpened without
    // waiting; an id that is not registered changes nothing.
    void markNewFeatureOpened(const QString& featureId) override;

    [[nodiscard]] Subscription subscribe(std::function<void()> listener);

private:
    void read();

    std::shared_ptr<KeyValueBackend> m_backend;
    QHash<QString, NewFeature> m_registry;
    QSet<QString> m_opened;
    QHash<QString, qint64> m_firstShown;
    bool m_loadStarted = false;
    bool m_loaded = false;
    Observable<int> m_changes;
};

// Puts appNewFeatures() into NewBadges::instance(); harmless when repeated.
void ensureNewFeaturesRegistered();
void markNewFeatureOpened(const QString& featureId);
