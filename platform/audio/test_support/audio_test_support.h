#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtEndian>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace audio_test {

// A 16-bit mono PCM WAV file holding a sine tone.
inline QByteArray sineWav(int sampleRate = 8000, double seconds = 1.0, double frequency = 440.0) {
    const qint32 samples = static_cast<qint32>(std::lround(sampleRate * seconds));
    const qint32 dataBytes = samples * 2;
    QByteArray wav;
    auto put32 = [&wav](qint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto put16 = [&wav](qint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVE");
    wav.append("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(sampleRate);
    put32(sampleRate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    for (qint32 i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        put16(static_cast<qint16>(std::lround(12000.0 * std::sin(2.0 * M_PI * frequency * t))));
    }
    return wav;
}

// Runs the event loop until `done` holds or `timeoutMs` passes; answers
// whether it held.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void spinFor(int ms) {
    spinUntil([] { return false; }, ms);
}

// The end of a task that runs by itself: its value or its failure.
template <typename T>
struct Outcome {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;

    void rethrow() const {
        if (error) std::rethrow_exception(error);
    }
};

template <typename T>
QCoro::Task<void> captureInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            out->value = true;
        } else {
            out->value = co_await std::move(task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Follows a task that is already running; the test spins until done.
template <typename T>
std::shared_ptr<Outcome<T>> follow(QCoro::Task<T>&& task) {
    auto out = std::make_shared<Outcome<T>>();
    auto running = captureInto<T>(std::move(task), out);
    Q_UNUSED(running);
    return out;
}

// Waits for a running task; nullptr when it did not end in time.
template <typename T>
std::shared_ptr<Outcome<T>> await(QCoro::Task<T>&& task, int timeoutMs = 5000) {
    auto out = follow(std::move(task));
    if (!spinUntil([&] { return out->done; }, timeoutMs)) return nullptr;
    return out;
}

}  // namespace audio_test
