#pragma once

#include <QCoroTask>

// Removes, once per installation, what an earlier daily worship log left in
// the preferences store: one "wird_YYYY-MM-DD" key per day and the two
// achievement keys. Done is recorded as "worship_log_removed_v1"; after that
// a run only reads the marker.
class WorshipLogCleanup {
public:
    // Catches nothing: a failed removal or write ends the run before the
    // marker is set, so the next launch tries again.
    static QCoro::Task<void> run();
};
