/*
 * Turns ticker frames into scroll distance. start() arms the ticker, whose frames reach onTick();
 * that measures the time since the frame before and hands a usable gap to advance(), which moves
 * either the reflowed text or the list through the Surface callbacks. Reaching the end goes
 * through pause(true), so m_onStopped hears of it by the same path as any other stop.
 */
#include "features/quran/reader/reader_auto_scroll.h"

#include "platform/prefs/tolerant_read.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Indexed by level, so its length must stay kMaxLevel + 1.
constexpr std::array<double, 13> kSpeeds{6, 9, 12, 16, 20, 24, 32, 40, 48, 60, 72, 80, 96};
}

int ReaderAutoScroll::clampLevel(int level) { return std::clamp(level, kMinLevel, kMaxLevel); }

double ReaderAutoScroll::pxPerSecond(int level) { return kSpeeds[size_t(clampLevel(level))]; }

std::optional<int> ReaderAutoScroll::loadLevel(Preferences& store) {
    // The value is narrowed to int only after a clamp in 64 bits, so a huge stored number ends at
    // the nearer end of the range instead of wrapping.
    if (const auto level = prefs::readInt(store, QString::fromLatin1(kLevelKey)))
        return clampLevel(int(std::clamp<qint64>(*level, -1000, 1000)));
    if (const auto old = prefs::readInt(store, QString::fromLatin1(kOldSpeedKey)))
        return *old == 0 ? 5 : *old == 2 ? 11 : kDefaultLevel;
    return std::nullopt;
}

ReaderAutoScroll::ReaderAutoScroll(QWidget* owner, Surface surface, std::function<void(bool)> onStopped)
    : m_surface(std::move(surface)), m_onStopped(std::move(onStopped)), m_ticker(owner) {}

bool ReaderAutoScroll::changeLevel(int step, Preferences& store) {
    const int next = clampLevel(m_level + step);
    if (next == m_level) return false;
    m_level = next;
    store.setInt(QString::fromLatin1(kLevelKey), m_level);
    return true;
}

void ReaderAutoScroll::start() {
    if (m_running) return;
    m_running = true;
    m_lastTick.reset();
    m_ticker.start([this](qreal seconds) { onTick(seconds); });
}

void ReaderAutoScroll::pause(bool endReached) {
    if (!m_running && !endReached) return;
    m_ticker.stop();
    m_lastTick.reset();
    // Cleared before the callback, which may ask running().
    m_running = false;
    if (m_onStopped) m_onStopped(endReached);
}

void ReaderAutoScroll::onTick(double seconds) {
    // A refused frame leaves m_lastTick alone; after a hold of over 120 ms the next accepted frame
    // sees too long a gap and moves nothing.
    if (!m_running || (m_surface.canMove && !m_surface.canMove())) return;
    const std::optional<double> previous = m_lastTick;
    m_lastTick = seconds;
    if (!previous) return;
    const double dt = seconds - *previous;
    if (dt > 0 && dt <= kMaxFrameSeconds) advance(dt);
}

void ReaderAutoScroll::advance(double seconds) {
    const double speed = pxPerSecond(m_level);
    if (const std::optional<double> zoom = m_surface.reflowZoom ? m_surface.reflowZoom() : std::nullopt) {
        if (m_surface.reflowAdvance && !m_surface.reflowAdvance(speed * *zoom * *zoom * seconds)) pause(true);
        return;
    }
    const std::optional<double> offset = m_surface.offset ? m_surface.offset() : std::nullopt;
    if (!offset) return;
    const double max = m_surface.maxOffset();
    // maxOffset() must not be negative, as std::clamp needs ordered bounds.
    const double target = std::clamp(*offset + speed * seconds, 0.0, max);
    // The end is told on the frame after the list reached it.
    if (std::abs(max - target) <= kEndSlackPx && std::abs(max - *offset) <= kEndSlackPx) {
        pause(true);
        return;
    }
    m_surface.jumpTo(target);
}
