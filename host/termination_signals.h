#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C, kill, the
// terminal closing) into a Qt signal on the main thread, so the program can
// end the way Exit in the icon menu ends it instead of in the middle of a
// write. A second one while that exit is under way ends the process at
// once, as by default.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void requested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
