#pragma once

#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace pictures_fixture {

// A colour no palette uses: an ornament's own colour, kept as compiled.
constexpr QRgb kLiteral = 0xFF123456;

// A 100 × 140 page: paper, then one band per role in ink order, then a
// literal ornament.
inline QByteArray compiledPage() {
    using namespace MushafInkSentinels;
    MushafPictureWriter w(QSizeF(100, 140));
    QPainterPath paper;
    paper.addRect(0, 0, 100, 140);
    w.addFill(paper, bg, false);
    const QRgb roles[] = {gold, green, ink, mark, sajda, text, kLiteral};
    for (int i = 0; i < 7; ++i) {
        QPainterPath band;
        band.addRect(10, 10 + i * 18, 80, 12);
        w.addFill(band, roles[i], false);
    }
    return w.finish();
}

// Compiles on the worker thread from the fixture; assets whose name holds
// "bad" fail, and each compile is counted.
struct Compiler {
    std::shared_ptr<std::atomic<int>> compiles = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<MushafSvg> service() const {
        const QByteArray page = compiledPage();
        auto count = compiles;
        return std::make_shared<MushafSvg>([](const QString&, bool) { return QByteArray("svg"); },
                                           [page, count](const MushafCompileRequest& r) -> QByteArray {
                                               ++*count;
                                               if (r.asset.contains(QStringLiteral("bad")))
                                                   throw std::runtime_error("damaged drawing");
                                               return page;
                                           });
    }
};

// Any built-in palette, family-only ones included.
inline const MushafPalette& paletteById(const char* id) {
    for (const MushafPalette* p : MushafPalettes::everyPalette())
        if (p->id == QLatin1String(id)) return *p;
    throw std::runtime_error("no such palette");
}

inline QString asset(int page) { return MushafSvg::pageAsset(page); }

// Keeps every thread of the shared pool busy, so that work handed to it
// (a snapshot drawn ahead) waits until let go: a test can then change what
// the work was for while it is under way.
class HeldPool {
public:
    HeldPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_go.acquire();
            });
        m_started.acquire(m_threads);
    }
    ~HeldPool() { letGo(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

    // Lets the threads go and waits until the work queued behind them is
    // done; its answers still wait for the event loop.
    void letGo() {
        if (m_done) return;
        m_done = true;
        m_go.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    const int m_threads;
    QSemaphore m_started;
    QSemaphore m_go;
    bool m_done = false;
};

inline bool settle(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(5);
    return done();
}

}  // namespace pictures_fixture
