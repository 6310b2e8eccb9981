/*
 * Builds the printed frame around a page and paints it from vector layers. composite() waits for
 * the page placements, asks compiledLayer() for the outer, box and margin bytes, then decodes them
 * with the wanted inks into one picture. Compiling takes no inks, so a change of palette needs
 * only a new decode. Compiled layers, compiles in flight and decoded frames are shared between
 * calls. The coroutines hold a copy of the m_alive flag and test it after a wait, before they
 * touch members again.
 */
#include "features/quran_base/view/frame/print_frame_art.h"

#include "core/content/shared_task.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "core/constants/mushaf_assets.h"

#include <QCoroFuture>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace {

const QString kFolder = QLatin1String(mushaf_assets::kFullPageFolder);

QString sideName(bool odd) { return odd ? QStringLiteral("odd") : QStringLiteral("even"); }

}  // namespace

// The outer border is drawn in canvas coordinates; shiftX then moves the origin for the box, the
// margin art or the undivided frame, so shifting earlier would move the border too. The undivided
// frame is drawn only when there is no outer layer.
void PrintFramePicture::paint(QPainter& painter) const {
    painter.save();
    painter.translate(-layout.left, 0);
    painter.fillRect(layout.rect(), QColor::fromRgba(background));
    auto draw = [&painter](const MushafPicture& picture) {
        picture.paint(painter, QRectF(QPointF(0, 0), picture.size));
    };
    if (outer) {
        const auto printed = layout.printedSide();
        const auto mirrored = layout.mirroredSide();
        if (layout.mirrorX && printed && mirrored) {
            painter.save();
            painter.setClipRect(*printed, Qt::IntersectClip);
            draw(*outer);
            painter.restore();
            painter.save();
            painter.setClipRect(*mirrored, Qt::IntersectClip);
            // x becomes 2 · mirrorX − x, so with a mirror line at 1000 a point at 900 lands at
            // 1100. The clip is set first, in unmirrored coordinates, and combining keeps the
            // translation already in force.
            painter.setTransform(QTransform(-1, 0, 0, 1, 2 * *layout.mirrorX, 0), true);
            draw(*outer);
            painter.restore();
        } else {
            draw(*outer);
        }
    }
    painter.translate(layout.shiftX, 0);
    if (!outer && whole) draw(*whole);
    if (box) draw(*box);
    if (margin) draw(*margin);
    painter.restore();
}

QString PrintFrameArt::frameAsset(bool odd) {
    return kFolder + QStringLiteral("/frame_") + sideName(odd) + QStringLiteral(".svg.br");
}

std::optional<QString> PrintFrameArt::precompiledFrameAsset(bool odd, PrintFramePart part) {
    if (part == PrintFramePart::whole) return std::nullopt;
    return kFolder + QStringLiteral("/frame_") + sideName(odd) +
           (part == PrintFramePart::box ? QStringLiteral("_box") : QString()) + QStringLiteral(".vec.gz");
}

// Page 7 becomes /margin/007.svg.br; store() relies on the /margin/ in the path to tell these
// drawings from frames.
QString PrintFrameArt::marginAsset(int page) {
    return kFolder + QStringLiteral("/margin/") + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')) +
           QStringLiteral(".svg.br");
}

QString PrintFrameArt::cacheKey(const QString& path, PrintFramePart part) {
    return part == PrintFramePart::whole ? path : path + QLatin1Char('#') + printFramePartName(part);
}

PrintFrameArt::PrintFrameArt(PrintFullPageArt* placements, AssetBundle* bundle, CompileStep step)
    : m_placements(placements), m_bundle(bundle ? bundle : &AssetBundle::root()),
      m_step(step ? std::move(step) : CompileStep(&compilePrintFrameLayer)) {}

// Suspended coroutines share ownership of the flag, so they can still read it once this object is
// gone.
PrintFrameArt::~PrintFrameArt() { *m_alive = false; }

// Keys run from the least to the most recently used layer.
QStringList PrintFrameArt::compiledKeys() const {
    QStringList keys;
    for (const Compiled& c : m_compiled) keys << c.key;
    return keys;
}

// Looks among finished layers, then among compiles in flight, and only then starts one, so callers
// asking for the same key at once share a single compile. A hit moves to the back of the list,
// which leaves the least recently used layer at the front for store() to trim.
QFuture<QByteArray> PrintFrameArt::compiledLayer(const QString& path, PrintFramePart part) {
    const QString key = cacheKey(path, part);
    for (auto it = m_compiled.begin(); it != m_compiled.end(); ++it) {
        if (it->key != key) continue;
        m_compiled.splice(m_compiled.end(), m_compiled, it);
        return QtFuture::makeReadyFuture(m_compiled.back().bytes);
    }
    if (const auto it = m_compiling.find(key); it != m_compiling.end()) return it.value();
    QFuture<QByteArray> future = shareTask(compileLayer(path, part));
    m_compiling.insert(key, future);
    return future;
}

// Failure here is no error: an unreadable or absent asset gives nothing and compileLayer()
// compiles the drawing instead. Margin paths match neither frame path, so they take that route
// too.
std::optional<QByteArray> PrintFrameArt::precompiled(const QString& path, PrintFramePart part) const {
    if (part == PrintFramePart::whole) return std::nullopt;
    bool odd;
    if (path == frameAsset(true))
        odd = true;
    else if (path == frameAsset(false))
        odd = false;
    else
        return std::nullopt;
    const auto asset = precompiledFrameAsset(odd, part);
    if (!asset || !m_bundle->contains(*asset)) return std::nullopt;
    try {
        return Compression::gunzip(m_bundle->load(*asset));
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<QByteArray> PrintFrameArt::compileLayer(QString path, PrintFramePart part) {
    const QString key = cacheKey(path, part);
    const std::shared_ptr<bool> alive = m_alive;
    // The in-flight entry goes once the compile's future has completed, so
    // it is removed after it was stored even when the compile ends at once.
    std::function forget = [this, alive, key] {
        QTimer::singleShot(0, [this, alive, key] {
            if (*alive) m_compiling.remove(key);
        });
    };
    QByteArray bytes;
    try {
        if (auto pre = precompiled(path, part)) {
            bytes = std::move(*pre);
        } else {
            const QByteArray raw = m_bundle->load(path);
            // The step and the bytes are copied into the job, which therefore holds no pointer to
            // this object.
            QFuture<QByteArray> compiled = QtConcurrent::run([step = m_step, raw, part] { return step(raw, part); });
            bytes = co_await compiled;
        }
    } catch (...) {
        if (*alive) forget();
        throw;
    }
    if (!*alive) co_return bytes;
    store(key, bytes);
    forget();
    co_return bytes;
}

void PrintFrameArt::store(const QString& key, const QByteArray& bytes) {
    // Dropping the old entry first keeps one entry per key and puts the new one at the back.
    m_compiled.remove_if([&key](const Compiled& c) { return c.key == key; });
    m_compiled.push_back({key, bytes});
    // Only the per-page margin drawings are trimmed; frame layers stay.
    int margins = 0;
    for (const Compiled& c : m_compiled) margins += c.key.contains(QStringLiteral("/margin/"));
    // Walks from the least recently used end and stops as soon as the margin count is within the
    // limit.
    for (auto it = m_compiled.begin(); margins > kMarginLayers && it != m_compiled.end();) {
        if (it->key.contains(QStringLiteral("/margin/"))) {
            it = m_compiled.erase(it);
            --margins;
        } else {
            ++it;
        }
    }
}

// Compiles the outer and box layers for odd then even pages, one after another, so that a later
// composite() can find them in the cache. The undivided frame is left out, as composite() wants it
// only when one of those layers is empty.
QCoro::Task<void> PrintFrameArt::warm() {
    const std::shared_ptr<bool> alive = m_alive;
    try {
        co_await m_placements->data();
        for (bool odd : {true, false}) {
            for (PrintFramePart part : {PrintFramePart::outer, PrintFramePart::box}) {
                if (!*alive) co_return;
                co_await compiledLayer(frameAsset(odd), part);
            }
        }
    } catch (...) {
        // A frame that cannot be compiled now is tried again when a page
        // asks for it.
    }
}

// The key joins side, part and inks, so one compiled layer can be held in several palettes. A
// decode that throws does so before its picture is cached, which lets decodedOrRecompiled() retry
// under the same key.
std::shared_ptr<const MushafPicture> PrintFrameArt::decodedFrame(bool odd, PrintFramePart part, const QByteArray& bytes,
                                                                 const PrintFrameInks& inks) {
    const QString key = (odd ? QStringLiteral("true|") : QStringLiteral("false|")) + printFramePartName(part) +
                        QLatin1Char('|') + inks.key();
    for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
        if (it->key != key) continue;
        m_frames.splice(m_frames.end(), m_frames, it);
        return m_frames.back().picture;
    }
    auto picture = std::make_shared<const MushafPicture>(
        MushafPictureBytes::decode(bytes, [&inks](QRgb c) { return inks.paint(c); }));
    if (!m_pressure.active()) m_pressure = MemoryPressure::observe([this] { evict(); });
    m_frames.push_back({key, picture});
    while (int(m_frames.size()) > kDecodedFrames) m_frames.pop_front();
    return picture;
}

// Drops decoded pictures only; compiled bytes stay, so the next request can decode without
// compiling, and pictures still held elsewhere live on through their shared pointers.
void PrintFrameArt::evict() { m_frames.clear(); }

QCoro::Task<std::shared_ptr<const MushafPicture>>
PrintFrameArt::decodedOrRecompiled(bool odd, PrintFramePart part, QByteArray bytes, PrintFrameInks inks) {
    const std::shared_ptr<bool> alive = m_alive;
    // The handler is empty because co_await is not allowed inside one; falling out of it leads to
    // the retry below.
    try {
        co_return decodedFrame(odd, part, bytes, inks);
    } catch (const MushafPictureFormatError&) {}
    // Cached bytes that do not decode are compiled afresh from the drawing
    // and decoded once more; a second failure is the caller's.
    const QString path = frameAsset(odd);
    const QByteArray raw = m_bundle->load(path);
    QFuture<QByteArray> compiled = QtConcurrent::run([step = m_step, raw, part] { return step(raw, part); });
    const QByteArray fresh = co_await compiled;
    if (!*alive) throw MushafPictureFormatError(QStringLiteral("frame art released"));
    // The fresh bytes replace the bad ones under the same key, so later pages need not repeat the
    // recompile.
    store(cacheKey(path, part), fresh);
    co_return decodedFrame(odd, part, fresh, inks);
}

// Gives a null picture when the page has no placement or this object goes away during a wait; a
// failed compile or decode of the frame is thrown instead.
QCoro::Task<std::shared_ptr<const PrintFramePicture>> PrintFrameArt::composite(int page, PrintFrameInks inks,
                                                                               PrintFrameLayout layout) {
    const std::shared_ptr<bool> alive = m_alive;
    const auto data = co_await m_placements->data();
    if (!*alive || !data || !data->pages.contains(page)) co_return std::shared_ptr<const PrintFramePicture>();
    const PrintPagePlacement placement = data->pages.value(page);
    const bool odd = placement.odd;
    const QString asset = frameAsset(odd);

    // Started before the frame layers are awaited, so the margin can compile meanwhile.
    QFuture<QByteArray> marginFuture = compiledLayer(marginAsset(page));
    const QByteArray outerBytes = co_await compiledLayer(asset, PrintFramePart::outer);
    if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();
    const QByteArray boxBytes = co_await compiledLayer(asset, PrintFramePart::box);
    if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();
    // A page without margin art of its own keeps the frame alone.
    std::optional<QByteArray> marginBytes;
    try {
        marginBytes = co_await marginFuture;
    } catch (const AssetMissingError&) {}
    if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();

    auto picture = std::make_shared<PrintFramePicture>();
    picture->layout = layout;
    picture->background = inks.background();
    // Both parts are needed; if either came out empty, the undivided frame stands in for the two.
    if (!outerBytes.isEmpty() && !boxBytes.isEmpty()) {
        picture->outer = co_await decodedOrRecompiled(odd, PrintFramePart::outer, outerBytes, inks);
        if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();
        picture->box = co_await decodedOrRecompiled(odd, PrintFramePart::box, boxBytes, inks);
    } else {
        const QByteArray wholeBytes = co_await compiledLayer(asset, PrintFramePart::whole);
        if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();
        picture->whole = co_await decodedOrRecompiled(odd, PrintFramePart::whole, wholeBytes, inks);
    }
    if (!*alive) co_return std::shared_ptr<const PrintFramePicture>();
    // Margin art belongs to one page, so it bypasses the decoded-frame cache, and a decode failure
    // goes straight to the caller.
    if (marginBytes)
        picture->margin = MushafPictureBytes::decode(*marginBytes, [&inks](QRgb c) { return inks.paint(c); });
    co_return std::shared_ptr<const PrintFramePicture>(std::move(picture));
}
