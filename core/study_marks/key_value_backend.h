#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Where the study marks and the new-feature badges keep their values: text
// and text-list entries of the preferences store. Reads of a value stored
// with another type throw, so a reader can stop at the first bad value;
// writes throw when the store cannot save.
class KeyValueBackend {
public:
    virtual ~KeyValueBackend() = default;
    virtual std::optional<QString> readString(const QString& key) = 0;
    virtual std::optional<QStringList> readStringList(const QString& key) = 0;
    virtual void writeString(const QString& key, const QString& value) = 0;
    virtual void writeStringList(const QString& key, const QStringList& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// The process preferences store (Preferences::instance() at each call, so a
// store swapped in later is the one used).
std::shared_ptr<KeyValueBackend> preferencesBackend();
