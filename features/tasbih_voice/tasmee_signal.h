#pragma once

#include <QObject>

// A signal to await: "this has happened". Kept apart so that classes whose
// headers moc cannot read can still be waited on.
class TasmeeSignal : public QObject {
    Q_OBJECT
public:
    void fire() { emit fired(); }

signals:
    void fired();
};
