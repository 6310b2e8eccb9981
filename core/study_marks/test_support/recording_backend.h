/*
 * Gives tests a store they can fill, break and inspect through its public fields. Each write or
 * removal first goes through record, which logs the attempt and may throw before the map is
 * touched, so a failed write appears in the log while the old value stays. Reads are not logged.
 */
#pragma once

#include "core/study_marks/key_value_backend.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// An in-memory key-value store that logs each write ("set key" or
// "remove key") and can fail the write of one key, or every read.
class RecordingBackend : public KeyValueBackend {
public:
    QHash<QString, QVariant> values;
    QStringList writes;
    // Removing this key fails as well, since remove also passes through record.
    QString failWriteOf;
    bool failReads = false;

    std::optional<QString> readString(const QString& key) override {
        if (failReads) throw std::runtime_error("store unreadable");
        const auto it = values.constFind(key);
        if (it == values.cend()) return std::nullopt;
        // QVariant would quietly turn a stored number into text, so the kind is checked before the
        // conversion; a missing key is no error and gives nothing.
        if (it->metaType().id() != QMetaType::QString) throw std::runtime_error("not a text");
        return it->toString();
    }
    std::optional<QStringList> readStringList(const QString& key) override {
        if (failReads) throw std::runtime_error("store unreadable");
        const auto it = values.constFind(key);
        if (it == values.cend()) return std::nullopt;
        if (it->metaType().id() != QMetaType::QStringList) throw std::runtime_error("not a list");
        return it->toStringList();
    }
    void writeString(const QString& key, const QString& value) override {
        record(QStringLiteral("set ") + key, key);
        values.insert(key, value);
    }
    void writeStringList(const QString& key, const QStringList& value) override {
        record(QStringLiteral("set ") + key, key);
        values.insert(key, value);
    }
    void remove(const QString& key) override {
        record(QStringLiteral("remove ") + key, key);
        values.remove(key);
    }

private:
    void record(const QString& entry, const QString& key) {
        writes.append(entry);
        if (key == failWriteOf) throw std::runtime_error("disk full");
    }
};
