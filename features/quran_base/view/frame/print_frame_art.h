#pragma once

#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/frame/print_frame_inks.h"
#include "features/quran_base/view/frame/print_frame_svg.h"
#include "features/quran_base/view/geometry/print_frame_layout.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class AssetBundle;
class QPainter;
class PrintFullPageArt;

// One page's full printed page, ready to paint: the paper, the outer frame
// (mirrored to rebuild a single page's spine side), the ruled box and the
// page's margin art, over the layout's window of the canvas.
class PrintFramePicture {
public:
    PrintFrameLayout layout;
    QRgb background = 0;
    std::shared_ptr<const MushafPicture> outer;  // set when the drawing split
    std::shared_ptr<const MushafPicture> box;
    std::shared_ptr<const MushafPicture> whole;  // set when it did not
    std::optional<MushafPicture> margin;

    // The layout's window (left, 0, right, 7291) drawn onto (0, 0, size).
    QSizeF size() const { return layout.size(); }
    void paint(QPainter& painter) const;
};

// The printed frame art: compiled once per side and part off the interface
// thread, cached for the run (the per-page margin drawings trimmed to the
// newest 24), decoded per palette into a small shared cache, and composed
// into one page's picture.
class PrintFrameArt {
public:
    // Runs on a worker: compressed SVG and the part in, picture bytes out.
    using CompileStep = std::function<QByteArray(const QByteArray&, PrintFramePart)>;
    static constexpr int kMarginLayers = 24;
    static constexpr int kDecodedFrames = 8;

    static QString frameAsset(bool odd);
    // Only the outer and box parts have one.
    static std::optional<QString> precompiledFrameAsset(bool odd, PrintFramePart part);
    static QString marginAsset(int page);
    static QString cacheKey(const QString& path, PrintFramePart part);

    // `placements` gives the pages' placement data; `bundle` defaults to the
    // application's assets.
    explicit PrintFrameArt(PrintFullPageArt* placements, AssetBundle* bundle = nullptr, CompileStep step = {});
    ~PrintFrameArt();
    PrintFrameArt(const PrintFrameArt&) = delete;
    PrintFrameArt& operator=(const PrintFrameArt&) = delete;

    // Concurrent callers of one key share one compile; a failure is theirs
    // and leaves nothing cached, so a later call tries again.
    QFuture<QByteArray> compiledLayer(const QString& path, PrintFramePart part = PrintFramePart::whole);
    // Compiles the four frame layers ahead of a reveal; never fails.
    QCoro::Task<void> warm();
    // None when the page has no stored placement (the opening pages).
    QCoro::Task<std::shared_ptr<const PrintFramePicture>> composite(int page, PrintFrameInks inks,
                                                                    PrintFrameLayout layout);
    // Frees the decoded frame pictures; compiled bytes stay. Memory
    // pressure does the same once a frame has been decoded.
    void evict();

    // Cache keys in use order, oldest first.
    QStringList compiledKeys() const;
    bool isCompiling(const QString& key) const { return m_compiling.contains(key); }
    int decodedFrames() const { return int(m_frames.size()); }

private:
    struct Compiled {
        QString key;
        QByteArray bytes;
    };
    struct Decoded {
        QString key;
        std::shared_ptr<const MushafPicture> picture;
    };

    QCoro::Task<QByteArray> compileLayer(QString path, PrintFramePart part);
    std::optional<QByteArray> precompiled(const QString& path, PrintFramePart part) const;
    void store(const QString& key, const QByteArray& bytes);
    // Decoded pictures shared by side, part and inks, the newest 8 kept.
    std::shared_ptr<const MushafPicture> decodedFrame(bool odd, PrintFramePart part, const QByteArray& bytes,
                                                      const PrintFrameInks& inks);
    QCoro::Task<std::shared_ptr<const MushafPicture>> decodedOrRecompiled(bool odd, PrintFramePart part,
                                                                          QByteArray bytes, PrintFrameInks inks);

    PrintFullPageArt* m_placements;
    AssetBundle* m_bundle;
    CompileStep m_step;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::list<Compiled> m_compiled;
    QHash<QString, QFuture<QByteArray>> m_compiling;
    std::list<Decoded> m_frames;
    // Taken with the first decoded frame: the system's call for memory
    // empties the decoded frames.
    Subscription m_pressure;
};
