#pragma once

#include "features/quran_base/view/pictures/mushaf_page_inks.h"
#include "platform/base/observable.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class MushafSvg;
class MushafPagePictures;

namespace mushaf_pictures_detail {
// Pin counts by picture key; shared with the handles so that a handle
// released after its store is gone does nothing.
struct Pins {
    QHash<QString, int> counts;
    // Called when the last pin of every key goes.
    std::function<void()> emptied;
    void drop(const QString& key);
};
}  // namespace mushaf_pictures_detail

// A holder's handle to a pinned page picture. Releasing it (explicitly or by
// destruction) unpins its key once; the picture itself is shared, so it stays
// drawable for as long as the handle exists, evicted or not.
class MushafPageRef {
public:
    MushafPageRef() = default;
    MushafPageRef(MushafPageRef&& other) noexcept;
    MushafPageRef& operator=(MushafPageRef&& other) noexcept;
    MushafPageRef(const MushafPageRef&) = delete;
    MushafPageRef& operator=(const MushafPageRef&) = delete;
    ~MushafPageRef() { release(); }

    const QString& key() const { return m_key; }
    const MushafPictureHandle& picture() const { return m_picture; }
    QSizeF size() const { return m_picture ? m_picture->size : QSizeF(); }
    bool released() const { return m_released; }
    // The first call unpins; later calls do nothing.
    void release();

private:
    friend class MushafPagePictures;
    MushafPageRef(QString key, MushafPictureHandle picture, std::weak_ptr<mushaf_pictures_detail::Pins> pins);

    QString m_key;
    MushafPictureHandle m_picture;
    std::weak_ptr<mushaf_pictures_detail::Pins> m_pins;
    bool m_released = true;
};

// Page pictures recoloured for a palette from the compiled pages, with one
// shared decode per key. Unpinned ones are kept while they are near the page
// in focus (within kNearPages) and within kResidentBudget bytes together, at
// most 40 of them, the least recently used going first; pinned ones are never
// trimmed. Decodes of pages other than the focus page wait for an idle moment
// or 250 ms, so neighbouring pages do not compete with the frames of a page
// turn. Memory pressure gives back every picture and every raster snapshot;
// the compiled bytes stay. Once no page has been pinned for kReleaseDelayMs
// (the reader and every page view are gone), the store gives back all it
// holds, the compiled bytes and the decoded outlines with it, and the
// process's free memory goes back to the system.
class MushafPagePictures : public QObject {
public:
    static constexpr int kUnpinnedLimit = 40;
    static constexpr qint64 kResidentBudget = 40 * 1024 * 1024;
    // The leaf in view and the leaves beside it, in a spread too.
    static constexpr int kNearPages = 4;
    static constexpr int kReleaseDelayMs = 1500;
    static constexpr int kIdleGateMs = 250;
    static constexpr int kTrimDelayMs = 1000;

    explicit MushafPagePictures(MushafSvg& compiled);
    // Keeps the compile service alive for as long as the store.
    explicit MushafPagePictures(std::shared_ptr<MushafSvg> compiled);
    ~MushafPagePictures() override;

    // Pins, then hands back the resident picture, decoding it first when
    // needed. Fails with the compile's or decode's error (the pin undone).
    QCoro::Task<MushafPageRef> acquire(QString asset, MushafPageInks inks);
    // The resident picture pinned, or none (and no pin) when not resident.
    std::optional<MushafPageRef> acquireNow(const QString& asset, const MushafPageInks& inks);
    // Completes once the picture is resident (or with the decode's failure);
    // does not pin. The future holds no picture: only the store and the
    // handles do, so an evicted picture goes with its last handle.
    QFuture<void> warm(const QString& asset, const MushafPageInks& inks);

    void focusOn(int page);
    // Gives back every resident picture (pinned ones live on in their
    // handles) and every raster snapshot.
    void evict();

    // Raised after every decode that stores a picture.
    Observable<int> residency{0};

    bool isResident(const QString& key) const { return m_index.contains(key); }
    // Least recently used first.
    QStringList residentKeys() const;
    int pinCount(const QString& key) const;
    int pendingDecodes() const { return int(m_pending.size()); }
    int waitingAtGate() const { return int(m_gates.size()); }
    int decodes() const { return m_decodes; }
    // What the resident pictures take, as estimated when each was stored.
    qint64 residentBytes() const { return m_residentBytes; }
    // How often everything was given back since the store was made.
    int releases() const { return m_releases; }
    // How often free memory went back to the system after pages were let go
    // while the reader stayed open.
    int trims() const { return m_trims; }
    // Tests stretch the idle gate's timer to see it hold.
    void setGateTimeoutForTesting(int ms) { m_gateTimeoutMs = ms; }
    // Tests shorten the wait before a give-back and shrink the budget to
    // their small pictures.
    void setReleaseDelayForTesting(int ms) { m_release->setInterval(ms); }
    void setResidentBudgetForTesting(qint64 bytes) { m_budget = bytes; }

private:
    struct Resident {
        QString key;
        MushafPictureHandle picture;
        qint64 bytes = 0;
    };

    MushafPictureHandle residentFor(const QString& key);
    QFuture<void> resolve(const QString& key, const QString& asset, const MushafPageInks& inks);
    QCoro::Task<void> decode(QString key, QString asset, MushafPageInks inks, std::shared_ptr<QPromise<void>> promise);
    void store(const QString& key, MushafPictureHandle picture);
    void evictDown();
    void pin(const QString& key);
    void unpin(const QString& key);
    void watchMemoryPressure();
    void noteUnpinned();
    void releaseIfUnused();

    QFuture<void> gateWait(const QString& key);
    void gateRelease(const QString& key);
    void gateReleaseWhere(const std::function<bool(const QString&)>& test);

    std::shared_ptr<MushafSvg> m_keepCompiled;
    MushafSvg& m_compiled;
    std::list<Resident> m_pictures;
    QHash<QString, std::list<Resident>::iterator> m_index;
    QHash<QString, QFuture<void>> m_pending;
    std::shared_ptr<mushaf_pictures_detail::Pins> m_pins;
    QHash<QString, std::shared_ptr<QPromise<void>>> m_gates;
    std::optional<Subscription> m_pressure;
    std::shared_ptr<bool> m_alive;
    int m_decodes = 0;
    qint64 m_residentBytes = 0;
    qint64 m_budget = kResidentBudget;
    int m_releases = 0;
    std::optional<int> m_focus;
    QTimer* m_release = nullptr;
    QTimer* m_trim = nullptr;
    int m_trims = 0;
    int m_gateTimeoutMs = kIdleGateMs;
};

// Warms the visible page and its neighbours: pages that are drawings
// (".svgz") are decoded in the background, every error swallowed; other
// assets need nothing.
QCoro::Task<void> precacheMushafPage(MushafPagePictures& pictures, QString asset, const MushafPalette& palette);
