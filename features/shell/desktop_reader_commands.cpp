/*
 * Keeps the open readers as a stack of token and handler pairs, sends a zoom command to the last
 * pair alone, and lets a registration take out its own pair by token, wherever in the stack it is.
 */
#include "features/shell/desktop_reader_commands.h"

#include <algorithm>

DesktopReaderCommands& DesktopReaderCommands::instance() {
    static DesktopReaderCommands commands;
    return commands;
}

int DesktopReaderCommands::add(Handlers handlers) {
    // Counting up before use makes 1 the first token, which leaves 0 free to mean disposed.
    m_readers.emplace_back(++m_next, std::move(handlers));
    return m_next;
}

void DesktopReaderCommands::remove(int token) {
    std::erase_if(m_readers, [token](const auto& entry) { return entry.first == token; });
}

void DesktopReaderCommands::call(std::function<void()> Handlers::*which) const {
    if (m_readers.empty()) return;
    // A copy: the handler may close its reader and remove itself.
    const auto fn = m_readers.back().second.*which;
    // An unset handler ends the command here; it does not fall through to the reader beneath.
    if (fn) fn();
}

void DesktopReaderCommands::zoomIn() const { call(&Handlers::zoomIn); }
void DesktopReaderCommands::zoomOut() const { call(&Handlers::zoomOut); }
void DesktopReaderCommands::zoomReset() const { call(&Handlers::zoomReset); }

DesktopCommandRegistration DesktopReaderCommands::registerReader(Handlers handlers) {
    return DesktopCommandRegistration(add(std::move(handlers)));
}

void DesktopCommandRegistration::dispose() {
    if (m_token == 0) return;
    DesktopReaderCommands::instance().remove(std::exchange(m_token, 0));
}
