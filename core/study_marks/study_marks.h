#pragma once

#include "core/study_marks/key_value_backend.h"
#include "core/study_marks/study_place.h"
#include "platform/base/observable.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Where the user was in each study tool and what the user chose to keep:
// the last place overall and per tool, up to 12 recent places and the saved
// places with their notes. Read once from the preferences, on first use;
// every change tells the listeners first and then writes the values it
// touched, in the order last place, places per tool, recent, saved.
class StudyMarks {
public:
    static constexpr int kRecentLimit = 12;
    static const QString kLastKey, kByToolKey, kRecentKey, kSavedKey;

    explicit StudyMarks(std::shared_ptr<KeyValueBackend> backend = preferencesBackend());

    // The process-wide store (built on first use in the service registry).
    static StudyMarks& instance();

    // Reads the stored values on the first call; later calls find them read.
    QCoro::Task<void> load();
    QCoro::Task<void> visit(StudyPlace place);
    // True when the place is now saved, false when it was removed.
    QCoro::Task<bool> toggle(StudyPlace place);
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> setNote(QString id, QString text);
    QCoro::Task<void> restore(StudyPlace place, int position);
    QCoro::Task<void> clearRecent();

    // These read memory as it is: before the read they see an empty store.
    bool isSaved(const QString& id) const;
    std::optional<StudyPlace> lastIn(const QString& tool) const;
    const std::optional<StudyPlace>& last() const { return m_last; }
    QList<StudyPlace> saved() const { return m_saved; }
    QList<StudyPlace> recent() const { return m_recent; }
    bool isLoaded() const { return m_loaded; }

    [[nodiscard]] Subscription subscribe(std::function<void()> listener);

private:
    void read();
    void notify() { m_changes.refresh(); }
    void write(bool last, bool recent, bool saved);
    void dropSaved(const QString& id);

    std::shared_ptr<KeyValueBackend> m_backend;
    std::optional<StudyPlace> m_last;
    QStringList m_toolOrder;  // first-insertion order of the map below
    QHash<QString, StudyPlace> m_byTool;
    QList<StudyPlace> m_recent;
    QList<StudyPlace> m_saved;
    bool m_loadStarted = false;
    bool m_loaded = false;
    Observable<int> m_changes;
};
