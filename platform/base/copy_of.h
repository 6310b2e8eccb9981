#pragma once

// The coroutine library's promise takes `co_return x;` through a forwarding
// reference and then moves from it, so `co_return m_cache;` or
// `co_return *m_value;` empties the very member the next caller reads.
// A coroutine that hands back something it keeps returns copyOf(it): the
// copy is a temporary, and only the temporary is moved from.
template <typename T>
T copyOf(const T& value) {
    return value;
}
