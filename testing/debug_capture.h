#pragma once

#include <QString>
#include <QStringList>

// Collects every qDebug/qWarning line while alive (and still prints nothing),
// so tests can check the fixed wording of reported failures.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear();
};
