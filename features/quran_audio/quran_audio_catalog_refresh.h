#pragma once

#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "platform/base/observable.h"

#include <QString>

class AssetBundle;
class ReciterPortraits;
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Preferences naming the two recitation servers: the public catalogue's
// interface host and the maker's audio server. The public one is the
// public recitation service until the user sets it; set empty, it is off
// and the catalogue keeps to what is built in and stored. The maker's has
// no default.
inline constexpr char kQuranAudioCatalogHostKey[] = "quran_audio_catalog_host";
inline constexpr char kQuranAudioServerHostKey[] = "quran_audio_server_host";

// The host a preference names now: the text stored (trimmed, possibly
// empty), else the key's default.
QString recitationHostPreference(const char* key);

// Said when neither server is set.
QString quranAudioCatalogOffMessage();
// Said when the stored catalogue was damaged and no server could be read.
QString quranAudioDamagedCatalogueMessage();

// The base address a host preference names: "https://" is assumed when no
// scheme is given; none when the text is empty or not an https address
// (plain http only for this computer).
std::optional<QUrl> recitationServerBase(const QString& host);

// Brings the recitation table up to date: the stored catalogue first, then
// the catalogues of the servers the preferences name, merged into the
// provider and stored again.
class QuranAudioCatalogRefresh {
public:
    using HostLookup = std::function<QString(const char* key)>;

    // `portraits`, when given, takes the portrait map of every refreshed
    // maker's catalogue.
    QuranAudioCatalogRefresh(std::shared_ptr<QuranAudioSourceProvider> provider,
                             std::shared_ptr<LocalQuranAudioCacheStore> store, HostLookup hosts = {},
                             ReciterPortraits* portraits = nullptr);

    // Empty while the last refresh went well; otherwise what went wrong, for
    // the listener.
    Observable<QString> message;
    // Why the public catalogue was not read in the last refresh, for the
    // listener; none when it was read or is not set.
    std::optional<QString> publicFailure;

    // The catalogues shipped with the program, merged before the stored one
    // (the maker's over the public one). A snapshot in a bad shape is skipped.
    // `bundle` for tests; the program's own by default.
    QCoro::Task<void> loadShipped(const AssetBundle* bundle = nullptr);
    QCoro::Task<void> loadSaved();
    // Fails with QuranAudioException (also when no server is set); the
    // table keeps what it had.
    QCoro::Task<void> refresh();

private:
    void mergeCatalogues(const std::optional<QuranAudioCatalog>& publicCatalog,
                         const std::optional<QuranAudioCatalog>& makerCatalog, bool shipped);

    std::shared_ptr<QuranAudioSourceProvider> m_provider;
    std::shared_ptr<LocalQuranAudioCacheStore> m_store;
    HostLookup m_hosts;
    ReciterPortraits* m_portraits;
    bool m_savedDamaged = false;  // loadSaved() set the stored catalogue aside
};
