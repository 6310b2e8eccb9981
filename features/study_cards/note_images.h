#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SqliteDatabase;

// The images of the encyclopedia's study notes: fetched once from the
// content server's "/divuvaveza/notes/" folder into the cache folder
// "divuvaveza_notes" and shown from there. A file in the folder is the
// cached image; a download lands under a part name and is renamed only once
// complete. Concurrent lookups of one name share one download. The server is
// the preference "note_images_server" (an https address); empty, the
// default, turns the downloads off and the cards say the image is not at
// hand. UI thread only.
class NoteImages {
public:
    static constexpr const char* kServerKey = "note_images_server";
    static constexpr const char* kFolder = "divuvaveza_notes";

    struct Options {
        // The cache folder; "<cache>/divuvaveza_notes" when empty.
        QString folder;
        // The server's base address; empty turns downloads off. Defaults to
        // the preference.
        std::function<QUrl()> server;
        // The study database whose notes name the images; the registry's
        // when unset.
        std::function<QCoro::Task<std::shared_ptr<SqliteDatabase>>()> database;
        std::chrono::milliseconds timeout{30000};
    };

    NoteImages();
    explicit NoteImages(Options options);
    // The process's instance.
    static NoteImages& instance();

    // The https base address of a server setting, or empty for a setting
    // that is blank or not an https address (http only to this computer).
    static QUrl serverFor(const QString& setting);
    static QUrl configuredServer();
    // Whether a name may be fetched: letters, digits, "_", "." and "-"
    // (ASCII only), ending in ".webp".
    static bool allowedName(const QString& name);

    bool enabled() const { return !m_options.server().isEmpty(); }
    // The cached file's path, or none.
    std::optional<QString> cached(const QString& name);
    // The cached file, downloaded first when missing; none when it cannot
    // be had now.
    QCoro::Task<std::optional<QString>> get(QString name);
    // Fetches every image the study notes name that is not cached yet, one
    // at a time; gives up after three misses in a row. At most one run at a
    // time.
    QCoro::Task<void> prefetchAll();

    QString folder();
    int downloadsStarted() const { return m_downloads; }

private:
    QCoro::Task<std::optional<QString>> download(QString name);
    QCoro::Task<void> prefetch();

    Options m_options;
    QString m_dir;
    QHash<QString, QFuture<std::optional<QString>>> m_inFlight;
    bool m_prefetching = false;
    int m_downloads = 0;
};
