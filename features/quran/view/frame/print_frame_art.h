#pragma once

#include "features/quran/services/page_drawing/mushaf_picture.h"
#include "features/quran/view/frame/tavel_frame_inks.h"
#include "features/quran/view/frame/tavel_frame_svg.h"
#include "features/quran/view/geometry/tavel_frame_layout.h"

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
class TavelFullPageArt;

// One page's full printed page, ready to paint: the paper, the outer frame
// (mirrored to rebuild a single page's spine side), the ruled box and the
// page's margin art, over the layout's window of the canvas.
class TavelFramePicture {
public:
    TavelFrameLayout layout;
    QRgb background = 0;
    std::shared_ptr<const MushafPicture> outer;   // set when the drawing split
    std::shared_ptr<const MushafPicture> box;
    std::shared_ptr<const MushafPicture> whole;   // set when it did not
    std::optional<MushafPicture> margin;

    // The layout's window (left, 0, right, 7291) drawn onto (0, 0, size).
    QSizeF size() const { return layout.size(); }
    void paint(QPainter& painter) const;
};

// The printed frame art: compiled once per side and part off the interface
// thread, cached for the run (the per-page margin drawings trimmed to the
// newest 24), decoded per palette into a small shared cache, and composed
// into one page's picture.
class TavelFrameArt {
public:
    // Runs on a worker: compressed SVG and the part in, picture bytes out.
    using CompileStep = std::function<QByteArray(const QByteArray&, TavelFramePart)>;
    static constexpr int kMarginLayers = 24;
    static constexpr int kDecodedFrames = 8;

    static QString frameAsset(bool odd);
    // Only the outer and box parts have one.
    static std::optional<QString> precompiledFrameAsset(bool odd, TavelFramePart part);
    static QString marginAsset(int page);
    static QString cacheKey(const QString& path, TavelFramePart part);

    // `placements` gives the pages' placement data; `bundle` defaults to the
    // application's assets.
    explicit TavelFrameArt(TavelFullPageArt* placements, AssetBundle* bundle = nullptr, CompileStep step = {});
    ~TavelFrameArt();
    TavelFrameArt(const TavelFrameArt&) = delete;
    TavelFrameArt& operator=(const TavelFrameArt&) = delete;

    // Concurrent callers of one key share one compile; a failure is theirs
    // and leaves nothing cached, so a later call tries again.
    QFuture<QByteArray> compiledLayer(const QString& path, TavelFramePart part = TavelFramePart::whole);
    // Compiles the four frame layers ahead of a reveal; never fails.
    QCoro::Task<void> warm();
    // None when the page has no stored placement (the opening pages).
    QCoro::Task<std::shared_ptr<const TavelFramePicture>> composite(int page, TavelFrameInks inks,
                                                                    TavelFrameLayout layout);
    // Frees the decoded frame pictures; compiled bytes stay.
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

    QCoro::Task<QByteArray> compileLayer(QString path, TavelFramePart part);
    std::optional<QByteArray> precompiled(const QString& path, TavelFramePart part) const;
    void store(const QString& key, const QByteArray& bytes);
    // Decoded pictures shared by side, part and inks, the newest 8 kept.
    std::shared_ptr<const MushafPicture> decodedFrame(bool odd, TavelFramePart part, const QByteArray& bytes,
                                                      const TavelFrameInks& inks);
    QCoro::Task<std::shared_ptr<const MushafPicture>> decodedOrRecompiled(bool odd, TavelFramePart part,
                                                                          QByteArray bytes, TavelFrameInks inks);

    TavelFullPageArt* m_placements;
    AssetBundle* m_bundle;
    CompileStep m_step;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::list<Compiled> m_compiled;
    QHash<QString, QFuture<QByteArray>> m_compiling;
    std::list<Decoded> m_frames;
};
