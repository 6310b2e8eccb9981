#pragma once

#include "core/content/shared_task.h"
#include "platform/base/copy_of.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

// A database handle opened once: callers that arrive while the opening runs
// wait for the same one; a failed opening is forgotten, so the next caller
// tries again; a handle closed since is opened anew.
template <typename Db>
class SharedOpening {
public:
    using Ptr = std::shared_ptr<Db>;

    QCoro::Task<Ptr> get(std::function<QCoro::Task<Ptr>()> open) {
        if (m_handle && m_handle->isOpen()) co_return copyOf(m_handle);
        if (m_pending && m_pending->isFinished()) {
            try {
                const Ptr done = m_pending->result();
                if (!done || !done->isOpen()) m_pending.reset();
            } catch (...) {
                m_pending.reset();
            }
        }
        if (!m_pending) {
            m_pending = shareTask(open());
            m_id += 1;
        }
        const quint64 id = m_id;
        QFuture<Ptr> pending = *m_pending;
        try {
            m_handle = co_await pending;
            co_return copyOf(m_handle);
        } catch (...) {
            // Only a caller that still sees its own opening forgets it.
            if (m_id == id) m_pending.reset();
            throw;
        }
    }

    void forget() {
        if (m_handle) m_handle->close();
        m_handle.reset();
        m_pending.reset();
    }

private:
    Ptr m_handle;
    std::optional<QFuture<Ptr>> m_pending;
    quint64 m_id = 0;
};
