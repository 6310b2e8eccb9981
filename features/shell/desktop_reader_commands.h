#pragma once

#include <functional>
#include <vector>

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
