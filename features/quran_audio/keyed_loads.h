#pragma once

#include "core/content/shared_task.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <functional>

// One load per key that every caller of that key shares: a caller that
// arrives while it runs, or after it finished, gets the same answer.
// `forget` drops a key only while it still holds the load the caller saw,
// so a failed load never throws away a newer one.
template <typename T>
class KeyedLoads {
public:
    struct Load {
        QFuture<T> future;
        quint64 id = 0;
    };

    Load get(const QString& key, const std::function<QCoro::Task<T>()>& start) {
        const auto found = m_loads.constFind(key);
        if (found != m_loads.constEnd()) return *found;
        Load load{shareTask(start()), ++m_next};
        m_loads.insert(key, load);
        return load;
    }
    void forget(const QString& key, quint64 id) {
        const auto found = m_loads.constFind(key);
        if (found != m_loads.constEnd() && found->id == id) m_loads.remove(key);
    }
    void clear() { m_loads.clear(); }
    bool contains(const QString& key) const { return m_loads.contains(key); }

private:
    QHash<QString, Load> m_loads;
    quint64 m_next = 0;
};
