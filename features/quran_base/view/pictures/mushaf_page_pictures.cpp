#include "features/quran_base/view/pictures/mushaf_page_pictures.h"

#include "core/startup/detached_task.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "platform/base/errors.h"
#include "platform/frame_scheduler/frame_scheduler.h"

#include <QTimer>
#include <QtConcurrent>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <qcoro/qcorofuture.h>

#include <cstdlib>
#include <exception>
#include <utility>

namespace {

std::optional<int> pageOfKey(const QString& key) { return mushafPageNumberOf(key.section(QLatin1Char('|'), 0, 0)); }

// What a decoded page takes: its outlines' elements (a point and a kind
// each) and its embedded images' file bytes, with the containers' own share.
qint64 estimatedBytes(const MushafPicture& picture) {
    qint64 bytes = sizeof(MushafPicture);
    for (const MushafPictureFill& fill : picture.fills)
        bytes +=
            sizeof(MushafPictureFill) + 64 + qint64(fill.path.elementCount()) * qint64(sizeof(QPainterPath::Element));
    for (const MushafPictureImage& image : picture.images) bytes += sizeof(MushafPictureImage) + image.bytes.size();
    return bytes;
}

// Memory the allocator keeps after a large give-back is returned to the
// system, or the process stays as large as it ever was.
void returnFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Blocks of a megabyte and more (a page's snapshots, outlines and compiled
// bytes) are mapped each on its own, so one freed goes back to the system at
// once. Left to itself the allocator raises that bound to the largest block
// freed so far, and from then on serves such blocks from the heap, where a
// page's give-back leaves holes the next pages do not fill: a hundred pages
// with the bars hidden took the process past 200 MiB.
void mapLargeBlocksApart() {
#ifdef __GLIBC__
    static const bool set = mallopt(M_MMAP_THRESHOLD, 1024 * 1024) != 0;
    (void)set;
#endif
}

}  // namespace

// ---- the handle ------------------------------------------------------------

MushafPageRef::MushafPageRef(QString key, MushafPictureHandle picture, std::weak_ptr<mushaf_pictures_detail::Pins> pins)
    : m_key(std::move(key)), m_picture(std::move(picture)), m_pins(std::move(pins)), m_released(false) {}

MushafPageRef::MushafPageRef(MushafPageRef&& other) noexcept
    : m_key(std::move(other.m_key)), m_picture(std::move(other.m_picture)), m_pins(std::move(other.m_pins)),
      m_released(std::exchange(other.m_released, true)) {}

MushafPageRef& MushafPageRef::operator=(MushafPageRef&& other) noexcept {
    if (this == &other) return *this;
    release();
    m_key = std::move(other.m_key);
    m_picture = std::move(other.m_picture);
    m_pins = std::move(other.m_pins);
    m_released = std::exchange(other.m_released, true);
    return *this;
}

void mushaf_pictures_detail::Pins::drop(const QString& key) {
    auto it = counts.find(key);
    if (it == counts.end()) return;
    if (it.value() <= 1)
        counts.erase(it);
    else
        --it.value();
    if (counts.isEmpty() && emptied) emptied();
}

void MushafPageRef::release() {
    if (m_released) return;
    m_released = true;
    if (auto pins = m_pins.lock()) pins->drop(m_key);
    // This handle's share of the picture goes now; a picture the store no
    // longer holds is freed with its last handle.
    m_picture.reset();
}

// ---- the store ---------------------------------------------------------------

MushafPagePictures::MushafPagePictures(MushafSvg& compiled)
    : m_compiled(compiled), m_pins(std::make_shared<mushaf_pictures_detail::Pins>()),
      m_alive(std::make_shared<bool>(true)), m_release(new QTimer(this)) {
    mapLargeBlocksApart();
    m_release->setSingleShot(true);
    m_release->setInterval(kReleaseDelayMs);
    connect(m_release, &QTimer::timeout, this, [this] { releaseIfUnused(); });
    m_trim = new QTimer(this);
    m_trim->setSingleShot(true);
    m_trim->setInterval(kTrimDelayMs);
    connect(m_trim, &QTimer::timeout, this, [this] {
        ++m_trims;
        (void)QtConcurrent::run(returnFreeMemory);
    });
    m_pins->emptied = [this] { noteUnpinned(); };
}

MushafPagePictures::MushafPagePictures(std::shared_ptr<MushafSvg> compiled) : MushafPagePictures(*compiled) {
    m_keepCompiled = std::move(compiled);
}

MushafPagePictures::~MushafPagePictures() {
    m_pins->emptied = nullptr;
    // Decodes still running find the store gone; their waiters get an error.
    for (auto& gate : m_gates) {
        gate->finish();
    }
}

QStringList MushafPagePictures::residentKeys() const {
    QStringList out;
    for (const Resident& r : m_pictures) out << r.key;
    return out;
}

int MushafPagePictures::pinCount(const QString& key) const { return m_pins->counts.value(key, 0); }

void MushafPagePictures::pin(const QString& key) { ++m_pins->counts[key]; }

void MushafPagePictures::unpin(const QString& key) { m_pins->drop(key); }

void MushafPagePictures::noteUnpinned() { m_release->start(); }

void MushafPagePictures::releaseIfUnused() {
    // A page view that pinned since, or a decode still on its way (its end
    // starts the wait again), keeps everything.
    if (!m_pins->counts.isEmpty() || !m_pending.isEmpty()) return;
    evict();
    m_compiled.release();
    returnFreeMemory();
    ++m_releases;
}

MushafPictureHandle MushafPagePictures::residentFor(const QString& key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    m_pictures.splice(m_pictures.end(), m_pictures, it.value());
    return it.value()->picture;
}

void MushafPagePictures::watchMemoryPressure() {
    if (m_pressure) return;
    m_pressure = MemoryPressure::observe([this] { evict(); });
}

QCoro::Task<MushafPageRef> MushafPagePictures::acquire(QString asset, MushafPageInks inks) {
    const QString key = mushafPictureKey(asset, inks);
    watchMemoryPressure();
    pin(key);
    std::weak_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    MushafPictureHandle picture = residentFor(key);
    if (!picture) {
        QFuture<void> shared = resolve(key, asset, inks);
        try {
            co_await shared;
            shared.waitForFinished();  // rethrows the decode's failure
        } catch (...) {
            failure = std::current_exception();
        }
        if (alive.expired()) throw StateError(QStringLiteral("mushaf page store closed"));
        if (!failure) {
            picture = residentFor(key);
            if (!picture)
                failure = std::make_exception_ptr(
                    StateError(QStringLiteral("mushaf page vanished from the cache: ") + asset));
        }
    }
    if (failure) {
        unpin(key);
        std::rethrow_exception(failure);
    }
    co_return MushafPageRef(key, picture, m_pins);
}

std::optional<MushafPageRef> MushafPagePictures::acquireNow(const QString& asset, const MushafPageInks& inks) {
    const QString key = mushafPictureKey(asset, inks);
    MushafPictureHandle picture = residentFor(key);
    if (!picture) return std::nullopt;
    pin(key);
    return MushafPageRef(key, std::move(picture), m_pins);
}

QFuture<void> MushafPagePictures::warm(const QString& asset, const MushafPageInks& inks) {
    const QString key = mushafPictureKey(asset, inks);
    if (residentFor(key)) return QtFuture::makeReadyFuture();
    return resolve(key, asset, inks);
}

QFuture<void> MushafPagePictures::resolve(const QString& key, const QString& asset, const MushafPageInks& inks) {
    if (const auto it = m_pending.find(key); it != m_pending.end()) return it.value();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    m_pending.insert(key, future);
    startDetached(decode(key, asset, inks, promise));
    return future;
}

QCoro::Task<void> MushafPagePictures::decode(QString key, QString asset, MushafPageInks inks,
                                             std::shared_ptr<QPromise<void>> promise) {
    std::weak_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    MushafPictureHandle picture;
    try {
        QFuture<QByteArray> compiledFuture = m_compiled.compiledPage(asset);
        // Awaited as a bare completion (which rethrows the compile's
        // failure): a compile abandoned with its service finishes with no
        // bytes, and asking for them would read past the results.
        co_await QFuture<void>(compiledFuture);
        if (alive.expired()) throw StateError(QStringLiteral("mushaf page store closed"));
        if (compiledFuture.resultCount() == 0)
            throw StateError(QStringLiteral("mushaf page compile abandoned: ") + asset);
        const QByteArray bytes = compiledFuture.result();
        const std::optional<int> focus = m_compiled.worker().focusPage();
        const std::optional<int> page = mushafPageNumberOf(asset);
        if (focus && page && *page != *focus) {
            QFuture<void> gate = gateWait(key);
            co_await gate;
            if (alive.expired()) throw StateError(QStringLiteral("mushaf page store closed"));
        }
        picture = decodeRecolouredMushafPage(bytes, mushafRecolourMap(inks));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired()) {
        m_pending.remove(key);
        if (!failure) store(key, std::move(picture));
    }
    picture.reset();  // the store holds it now, and nothing else
    if (failure) promise->setException(failure);
    promise->finish();
    promise.reset();
}

void MushafPagePictures::store(const QString& key, MushafPictureHandle picture) {
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_residentBytes -= it.value()->bytes;
        m_pictures.erase(it.value());
        m_index.erase(it);
    }
    const qint64 bytes = estimatedBytes(*picture);
    m_pictures.push_back({key, std::move(picture), bytes});
    m_residentBytes += bytes;
    m_index.insert(key, std::prev(m_pictures.end()));
    ++m_decodes;
    evictDown();
    // A picture nobody pins (drawn ahead for a reader that has gone since)
    // is given back with the rest.
    if (m_pins->counts.isEmpty()) m_release->start();
    residency.set(residency.value() + 1);
}

void MushafPagePictures::evictDown() {
    const auto far = [this](const QString& key) {
        const std::optional<int> page = pageOfKey(key);
        return m_focus && page && std::abs(*page - *m_focus) > kNearPages;
    };
    bool dropped = false;
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        const bool over = int(m_pictures.size()) > kUnpinnedLimit || m_residentBytes > m_budget;
        if (m_pins->counts.contains(it->key) || (!over && !far(it->key))) {
            ++it;
            continue;
        }
        m_residentBytes -= it->bytes;
        m_index.remove(it->key);
        it = m_pictures.erase(it);
        dropped = true;
    }
    // The pages a reader has left behind: what they took goes back to the
    // system a moment later, off the interface thread, or the process keeps
    // growing while the reader stays open.
    if (dropped && !m_trim->isActive()) m_trim->start();
}

void MushafPagePictures::evict() {
    // Handles share their pictures, so a pinned page keeps drawing what it
    // holds and frees it with its last handle; nothing is kept here for it.
    m_pictures.clear();
    m_index.clear();
    m_residentBytes = 0;
    dropDecodedMushafOutlines();
    MushafRasterBudget::dropAll();
}

void MushafPagePictures::focusOn(int page) {
    m_focus = page;
    evictDown();
    m_compiled.focusOn(page);
    gateReleaseWhere([page](const QString& key) { return pageOfKey(key) == page; });
}

// ---- idle gate ---------------------------------------------------------------

QFuture<void> MushafPagePictures::gateWait(const QString& key) {
    if (const auto it = m_gates.find(key); it != m_gates.end()) return it.value()->future();
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    m_gates.insert(key, gate);
    // Whichever comes first opens it; the other finds nothing to do.
    FrameScheduler::instance().scheduleIdle([this, key] { gateRelease(key); }, this);
    QTimer::singleShot(m_gateTimeoutMs, this, [this, key] { gateRelease(key); });
    return gate->future();
}

void MushafPagePictures::gateRelease(const QString& key) {
    const auto gate = m_gates.take(key);
    if (gate && !gate->future().isFinished()) gate->finish();
}

void MushafPagePictures::gateReleaseWhere(const std::function<bool(const QString&)>& test) {
    const QStringList keys = m_gates.keys();
    for (const QString& key : keys)
        if (test(key)) gateRelease(key);
}

QCoro::Task<void> precacheMushafPage(MushafPagePictures& pictures, QString asset, const MushafPalette& palette) {
    if (!asset.endsWith(QStringLiteral(".svgz"))) co_return;
    try {
        QFuture<void> warming = pictures.warm(asset, mushafInks(palette));
        co_await warming;
        warming.waitForFinished();
    } catch (...) {
        // Warming is best effort: the page view asks again when shown.
    }
}
