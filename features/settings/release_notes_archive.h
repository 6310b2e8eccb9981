#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The archive of release notes the settings page's "what's new" row opens,
// answered through the registry by the part of the program that keeps the
// what's-new notes; without it the row does nothing.
class ReleaseNotesArchive {
public:
    virtual ~ReleaseNotesArchive() = default;
    virtual QCoro::Task<void> show(QWidget* context) = 0;
};
