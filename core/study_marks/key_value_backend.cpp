/*
 * Forwards text and text-list reads, writes and removals to the process preferences store. The
 * adapter has no state, so separate objects from preferencesBackend() work on the same entries. It
 * catches nothing: an exception from the store goes on to the caller, and NewBadges handles it
 * there.
 */
#include "core/study_marks/key_value_backend.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

namespace {

class PreferencesBackend : public KeyValueBackend {
public:
    std::optional<QString> readString(const QString& key) override {
        return prefs::readString(Preferences::instance(), key);
    }
    std::optional<QStringList> readStringList(const QString& key) override {
        return prefs::readStringList(Preferences::instance(), key);
    }
    void writeString(const QString& key, const QString& value) override {
        Preferences::instance().setString(key, value);
    }
    void writeStringList(const QString& key, const QStringList& value) override {
        Preferences::instance().setStringList(key, value);
    }
    void remove(const QString& key) override { Preferences::instance().remove(key); }
};

}  // namespace

std::shared_ptr<KeyValueBackend> preferencesBackend() { return std::make_shared<PreferencesBackend>(); }
