#pragma once

#include <functional>
#include <utility>
#include <vector>

class DesktopCommandRegistration;

// Where an open Quran reader takes the desktop zoom keys. Readers register
// their handlers when they open and remove them when they close; the most
// recently registered reader receives the commands.
class DesktopReaderCommands {
public:
    struct Handlers {
        std::function<void()> zoomIn;
        std::function<void()> zoomOut;
        std::function<void()> zoomReset;
    };

    static DesktopReaderCommands& instance();

    // The reader holds the registration while it is open; letting it go
    // hands the keys back to the reader beneath.
    DesktopCommandRegistration registerReader(Handlers handlers);
    // A token for remove().
    int add(Handlers handlers);
    void remove(int token);

    bool hasReader() const { return !m_readers.empty(); }
    // Each does nothing without a reader.
    void zoomIn() const;
    void zoomOut() const;
    void zoomReset() const;

private:
    void call(std::function<void()> Handlers::*which) const;

    std::vector<std::pair<int, Handlers>> m_readers;
    int m_next = 0;
};

// One reader's hold on the zoom keys; dispose() (or the end of the
// registration) removes it, and a second dispose does nothing.
class DesktopCommandRegistration {
public:
    explicit DesktopCommandRegistration(int token) : m_token(token) {}
    DesktopCommandRegistration(DesktopCommandRegistration&& o) noexcept : m_token(std::exchange(o.m_token, 0)) {}
    DesktopCommandRegistration& operator=(DesktopCommandRegistration&&) = delete;
    ~DesktopCommandRegistration() { dispose(); }

    void dispose();
    bool disposed() const { return m_token == 0; }

private:
    int m_token;
};
