/*
 * Builds the library's list of books and loads the text of a book. The list merges the JSON index,
 * the hadith collections and the installed tafsir packs; one shared build serves all callers until
 * the pack revision changes or the build fails. A tafsir is read from a downloaded pack, surah by
 * surah from shipped files, or whole from a single JSON file, and the first two ways go through a
 * bounded cache of surahs. A book without an asset path, or JSON that is not an object, ends in a
 * StateError.
 */
#include "data/library/library_json_data_source.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_packs.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QDir>
#include <QSet>
#include <QJsonDocument>

#include <algorithm>

namespace {

// builtin_library_index.json, as Base64 of its UTF-8 bytes.
constexpr const char* kBuiltInIndex =
    "ewogICJzY2hlbWFfdmVyc2lvbiI6IDEsCiAgImNhdGVnb3JpZXMiOiBbCiAgICB7ImlkIjogImhhZGl0aCIsICJ0aXRsZV9hciI6"
    "ICLZg9iq2Kgg2KfZhNit2K/ZitirIiwgInN1YnRpdGxlX2FyIjogItmF2LXYp9iv2LEg2YXYrtiq2KfYsdipINmE2YTZgtix2KfY"
    "odipINmI2KfZhNio2K3YqyIsICJpY29uIjogImhhZGl0aCIsICJzb3J0X29yZGVyIjogMX0sCiAgICB7ImlkIjogInRhZnNpciIs"
    "ICJ0aXRsZV9hciI6ICLYp9mE2KrZgdiz2YrYsSDZiNi52YTZiNmFINin2YTZgtix2KLZhiIsICJzdWJ0aXRsZV9hciI6ICLYqtmB"
    "2KfYs9mK2LEg2YXZitiz2LHYqSDZiNmD2KrYqCDYudmE2YjZhSDYp9mE2YLYsdii2YYiLCAiaWNvbiI6ICJ0YWZzaXIiLCAic29y"
    "dF9vcmRlciI6IDJ9LAogICAgeyJpZCI6ICJhZGhrYXIiLCAidGl0bGVfYXIiOiAi2KfZhNij2LDZg9in2LEg2YjYp9mE2KPYr9i5"
    "2YrYqSIsICJzdWJ0aXRsZV9hciI6ICLZg9iq2Kgg2YrZiNmF2YrYqSDZiNi52YXZhCDYp9mE2YrZiNmFINmI2KfZhNmE2YrZhNip"
    "IiwgImljb24iOiAiYWRoa2FyIiwgInNvcnRfb3JkZXIiOiAzfSwKICAgIHsiaWQiOiAiZmlxaCIsICJ0aXRsZV9hciI6ICLYp9mE"
    "2YHZgtmHINin2YTZhdiu2KrYtdixIiwgInN1YnRpdGxlX2FyIjogItmF2KrZiNmGINmI2YXYr9in2K7ZhCDYudmF2YTZitipINmF"
    "2K7Yqti12LHYqSIsICJpY29uIjogImZpcWgiLCAic29ydF9vcmRlciI6IDR9LAogICAgeyJpZCI6ICJhcWlkYWgiLCAidGl0bGVf"
    "YXIiOiAi2KfZhNi52YLZitiv2KkiLCAic3VidGl0bGVfYXIiOiAi2YXYqtmI2YYg2YbYp9mB2LnYqSDZgdmKINij2LXZiNmEINin"
    "2YTYp9i52KrZgtin2K8iLCAiaWNvbiI6ICJhcWlkYWgiLCAic29ydF9vcmRlciI6IDV9LAogICAgeyJpZCI6ICJzZWVyYWgiLCAi"
    "dGl0bGVfYXIiOiAi2KfZhNiz2YrYsdipINmI2KfZhNi02YXYp9im2YQiLCAic3VidGl0bGVfYXIiOiAi2LPZitix2Kkg2KfZhNmG"
    "2KjZiiDYtdmE2Ykg2KfZhNmE2Ycg2LnZhNmK2Ycg2YjYs9mE2YUg2YjYtdmB2KfYqtmHIiwgImljb24iOiAic2VlcmFoIiwgInNv"
    "cnRfb3JkZXIiOiA2fQogIF0sCiAgImJvb2tzIjogWwogICAgeyJpZCI6ICJoYWRpdGhfbHVsdV9tYXJqYW4iLCAic2x1ZyI6ICJs"
    "dWx1X21hcmphbiIsICJjYXRlZ29yeV9pZCI6ICJoYWRpdGgiLCAidHlwZSI6ICJoYWRpdGhDb2xsZWN0aW9uIiwKICAgICAidGl0"
    "bGVfYXIiOiAi2KfZhNmE2KTZhNikINmI2KfZhNmF2LHYrNin2YYg2YHZitmF2Kcg2KfYqtmB2YIg2LnZhNmK2Ycg2KfZhNi02YrY"
    "rtin2YYiLCAic3RhdHVzIjogImF2YWlsYWJsZSIsICJzb3VyY2Vfa2luZCI6ICJoYWRpdGgiLAogICAgICJoYWRpdGhfY29sbGVj"
    "dGlvbl9pZCI6IDcsICJpdGVtX2NvdW50IjogMTkwNiwgInNvcnRfb3JkZXIiOiA5MCwgImRpc3BsYXlfdW5pdF9hciI6ICLYrdiv"
    "2YrYqyIsCiAgICAgImNvdmVyX2Fzc2V0IjogImFzc2V0cy9pbWFnZXMvbGlicmFyeS9sdWx1X21hcmphbl9jb3Zlci53ZWJwIn0s"
    "CiAgICB7ImlkIjogInRhZnNpcl9pYm5fa2F0aGlyIiwgInNsdWciOiAiaWJuX2thdGhpciIsICJjYXRlZ29yeV9pZCI6ICJ0YWZz"
    "aXIiLCAidHlwZSI6ICJ0YWZzaXJCb29rIiwKICAgICAidGl0bGVfYXIiOiAi2KrZgdiz2YrYsSDYp9io2YYg2YPYq9mK2LEiLCAi"
    "c3VidGl0bGVfYXIiOiAi2KrZgdiz2YrYsSDYp9mE2YLYsdii2YYg2KfZhNi52LjZitmFIiwKICAgICAiYXV0aG9yX2FyIjogIti5"
    "2YXYp9ivINin2YTYr9mK2YYg2KXYs9mF2KfYudmK2YQg2KjZhiDYudmF2LEg2KjZhiDZg9ir2YrYsSAo2KogNzc0INmH2YApIiwg"
    "InN0YXR1cyI6ICJhdmFpbGFibGUiLCAic291cmNlX2tpbmQiOiAiYXNzZXQiLAogICAgICJhc3NldCI6ICJhc3NldHMvZGF0YS9s"
    "aWJyYXJ5L3RhZnNpci9pYm5fa2F0aGlyLyIsICJxdXJhbl9zY3JpcHQiOiAiaGFmcyIsICJpdGVtX2NvdW50IjogMTE0LCAic29y"
    "dF9vcmRlciI6IDEwLAogICAgICJkaXNwbGF5X3VuaXRfYXIiOiAi2LPZiNix2KkifSwKICAgIHsiaWQiOiAidGFmc2lyX2JhZ2hh"
    "d2kiLCAic2x1ZyI6ICJiYWdoYXdpIiwgImNhdGVnb3J5X2lkIjogInRhZnNpciIsICJ0eXBlIjogInRhZnNpckJvb2siLAogICAg"
    "ICJ0aXRsZV9hciI6ICLYqtmB2LPZitixINin2YTYqNi62YjZiiIsICJzdWJ0aXRsZV9hciI6ICLZhdi52KfZhNmFINin2YTYqtmG"
    "2LLZitmEINmB2Yog2KrZgdiz2YrYsSDYp9mE2YLYsdii2YYiLAogICAgICJhdXRob3JfYXIiOiAi2KPYqNmIINmF2K3ZhdivINin"
    "2YTYrdiz2YrZhiDYqNmGINmF2LPYudmI2K8g2KfZhNio2LrZiNmKICjYqiA1MTYg2YfZgCkiLCAic3RhdHVzIjogImF2YWlsYWJs"
    "ZSIsICJzb3VyY2Vfa2luZCI6ICJhc3NldCIsCiAgICAgImFzc2V0IjogImFzc2V0cy9kYXRhL2xpYnJhcnkvdGFmc2lyL2JhZ2hh"
    "d2kvIiwgInF1cmFuX3NjcmlwdCI6ICJoYWZzIiwgIml0ZW1fY291bnQiOiAxMTQsICJzb3J0X29yZGVyIjogMjAsCiAgICAgImRp"
    "c3BsYXlfdW5pdF9hciI6ICLYs9mI2LHYqSJ9CiAgXQp9Cg==";

// Malformed JSON and valid JSON whose top level is not an object, such as an array, both throw.
// The text in what opens the message, so it should name the source that was being read.
QJsonObject parseObject(const QByteArray& json, const QString& what) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) throw StateError(what + QStringLiteral(": ") + error.errorString());
    if (!doc.isObject()) throw StateError(what + QStringLiteral(" is not an object"));
    return doc.object();
}

QString noAssetMessage(const char* kind, const QString& id) {
    return QStringLiteral("%1 book %2 has no asset path.").arg(QLatin1String(kind), id);
}

}  // namespace

// Filled by buildIndex, under "qp_" followed by the pack id. It is one map for the whole process
// and is handed out by reference, so a change made through it is seen by every caller; before an
// index has been built it may be empty.
QMap<QString, std::optional<int>>& downloadedTafsirDeaths() {
    static QMap<QString, std::optional<int>> deaths;
    return deaths;
}

// Without a hadith repository the object makes its own from buildSources(). The packs have no such
// fallback, and getIndex reads their revision straight away, so they must not be null.
LibraryJsonDataSource::LibraryJsonDataSource(std::shared_ptr<LibraryPacks> packs,
                                             std::shared_ptr<HadithRepository> hadith, QString indexAsset)
    : m_packs(std::move(packs)),
      m_hadith(hadith ? std::move(hadith) : std::make_shared<HadithRepository>(HadithRepository::buildSources())),
      m_indexAsset(std::move(indexAsset)) {}

LibraryJsonDataSource::~LibraryJsonDataSource() = default;

QString LibraryJsonDataSource::builtInIndexJson() {
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray(kBuiltInIndex)));
}

QCoro::Task<LibraryIndex> LibraryJsonDataSource::getIndex() {
    // A changed pack revision means the finished or running build may list the wrong packs.
    // Dropping it here makes this call start a new one; callers already waiting keep their own
    // copy of the old future.
    const int revision = m_packs->revision.value();
    if (revision != m_revision) {
        m_revision = revision;
        m_build.reset();
    }
    if (!m_build) {
        // Stored before anything is awaited, so a second caller that arrives while the index is
        // being built joins this build instead of starting another.
        m_build = shareTask(buildIndex());
        ++m_buildNumber;
    }
    // A local copy, since m_build can be reset or replaced while this call is waiting.
    const QFuture<LibraryIndex> build = *m_build;
    // Tells the catch below which build this call waited for. If build 1 fails after a revision
    // change has started build 2, the numbers 1 and 2 differ and build 2 is left alone.
    const quint64 number = m_buildNumber;
    try {
        co_return co_await build;
    } catch (...) {
        // Only the build that failed is forgotten, not a newer one.
        if (m_buildNumber == number) m_build.reset();
        // The caller still gets the error; because the failed build was dropped, the next call
        // tries again from the start.
        throw;
    }
}

// Any failure to load the index asset falls back to the built-in copy. Only loading is covered: an
// asset that loads but holds broken JSON makes buildIndex throw instead.
QCoro::Task<QString> LibraryJsonDataSource::loadIndexRaw() {
    try {
        co_return co_await loadContentString(m_indexAsset);
    } catch (const std::exception&) {}
    co_return builtInIndexJson();
}

QCoro::Task<LibraryIndex> LibraryJsonDataSource::buildIndex() {
    const QString raw = co_await loadIndexRaw();
    const QJsonObject root = parseObject(raw.toUtf8(), QStringLiteral("library index"));
    // A key that is absent or null counts as an empty list. A value of another type throws, which
    // fails the whole build rather than quietly dropping all its entries.
    const std::function arrayOf = [&](const char* key) {
        const QJsonValue v = root.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return QJsonArray();
        if (!v.isArray())
            throw StateError(QStringLiteral("library index \"%1\" is not an array").arg(QLatin1String(key)));
        return v.toArray();
    };
    const std::function objectOf = [](const QJsonValue& v) {
        if (!v.isObject()) throw StateError(QStringLiteral("library index entry is not an object"));
        return v.toObject();
    };
    LibraryIndex index;
    for (const QJsonValue& v : arrayOf("categories")) index.categories.append(LibraryCategory::fromJson(objectOf(v)));
    // Stable, so categories with equal sortOrder keep the order the index gives them.
    std::stable_sort(index.categories.begin(), index.categories.end(),
                     [](const LibraryCategory& a, const LibraryCategory& b) { return a.sortOrder < b.sortOrder; });
    QList<LibraryBook> indexBooks;
    for (const QJsonValue& v : arrayOf("books")) {
        LibraryBook book = LibraryBook::fromJson(objectOf(v));
        // A tafsir book read surah by surah whose files are not on this
        // computer is not offered: every reader would open it empty.
        if (book.type == LibraryBookType::tafsirBook && book.sourceKind == LibrarySourceKind::asset &&
            isLazyTafsir(book)) {
            // An asset book counts as lazy only when its path contains "/library/tafsir/", so
            // book.asset is known to hold a value here. A folder that does not exist lists no
            // files, just like an empty one, and both leave the book out.
            bool installed = false;
            try {
                installed = !QDir(AssetBundle::root().filePath(*book.asset))
                                 .entryList({QStringLiteral("*.json.br")}, QDir::Files)
                                 .isEmpty();
            } catch (const std::exception&) {
                // A name that climbs out of the bundle names nothing installed.
            }
            if (!installed) {
                qDebug().noquote() << "[LibraryIndex] tafsir book not installed:" << book.id;
                continue;
            }
        }
        indexBooks.append(std::move(book));
    }

    QList<HadithCollection> collections;
    try {
        // If this fails the list stays empty. The index's own hadith books are then still listed,
        // but marked as not installed.
        collections = co_await m_hadith->getCollections();
    } catch (const std::exception& e) {
        // Without hadith content the rest of the library still opens.
        qDebug().noquote() << "[LibraryIndex] no hadith collections: " + QString::fromUtf8(e.what());
    }

    QList<LibraryBook> merged;
    // Maps a book id to its place in merged. The places stay right because books are only appended
    // or replaced until the final sort, after which the map is not used.
    QHash<QString, qsizetype> at;
    // Adds a new book, or puts it in the place of an earlier one with the same id. The later
    // caller wins, so the order of the three loops below decides which source prevails:
    // collections, then the index, then the packs.
    const std::function put = [&](const LibraryBook& book) {
        const auto it = at.constFind(book.id);
        if (it == at.cend()) {
            at.insert(book.id, merged.size());
            merged.append(book);
        } else {
            merged[*it] = book;
        }
    };
    for (const HadithCollection& c : collections) put(LibraryBook::fromHadithCollection(c));
    QSet<qint64> installedCollections;
    for (const HadithCollection& c : collections) installedCollections.insert(c.id);
    for (LibraryBook book : indexBooks) {
        const auto it = at.constFind(book.id);
        // Looks for the collection in two ways, by book id among the books merged so far and by
        // collection id among the installed ones. When neither finds it, the book is still listed,
        // but as not installed and with no items.
        if (book.type == LibraryBookType::hadithCollection && it == at.cend() &&
            !(book.hadithCollectionId && installedCollections.contains(*book.hadithCollectionId))) {
            book.notInstalled = true;
            book.itemCount = 0;
        }
        // An index entry replaces a book made from a real hadith collection only if its status is
        // available; with another status it must not hide a collection that can be read.
        if (it == at.cend() || merged.at(*it).type != LibraryBookType::hadithCollection ||
            book.status == LibraryBookStatus::available)
            put(book);
    }
    // Numbers the packs 1000, 1001 and so on in the order installed() lists them, which puts them
    // after index books whose sortOrder is below 1000.
    int order = 1000;
    for (const LibraryPackInfo& pack : m_packs->installed(LibraryPackKind::tafsir)) {
        downloadedTafsirDeaths().insert(QStringLiteral("qp_") + pack.id, pack.deathYear);
        put(LibraryBook::fromTafsirPack(pack, m_packs->folderOf(LibraryPackKind::tafsir, pack.id), order++));
    }
    // Grouped by the text of the category id, not by the category's sortOrder. Books that tie on
    // both values keep their merge order, because the sort is stable.
    std::stable_sort(merged.begin(), merged.end(), [](const LibraryBook& a, const LibraryBook& b) {
        if (a.categoryId != b.categoryId) return a.categoryId < b.categoryId;
        return a.sortOrder < b.sortOrder;
    });
    index.books = std::move(merged);
    co_return index;
}

QCoro::Task<BookContent> LibraryJsonDataSource::getBookContent(LibraryBook book) {
    if (!book.asset) throw StateError(noAssetMessage("Library", book.id));
    const QString text = co_await loadMaybeCompressedJson(*book.asset);
    co_return BookContent::fromJson(parseObject(text.toUtf8(), *book.asset), book.id);
}

// True for a book read one surah at a time: any download, or an asset whose path contains
// "/library/tafsir/". A book without an asset path gives false. buildIndex and getTafsirContent
// both rely on it, so changing the rule changes both which books are offered and how they are
// read.
bool LibraryJsonDataSource::isLazyTafsir(const LibraryBook& book) {
    if (book.sourceKind == LibrarySourceKind::download) return true;
    return book.asset.value_or(QString()).contains(QLatin1String("/library/tafsir/"));
}

// The key must not be in the cache yet. A second insert would put it in m_surahOrder twice, and
// dropping the older mention would then remove an entry that still counts as recent. The oldest
// insert goes first; reading an entry does not renew it.
void LibraryJsonDataSource::remember(const QString& key, const TafsirSurah& surah) {
    m_surahs.insert(key, surah);
    m_surahOrder.append(key);
    while (m_surahOrder.size() > kSurahCacheSize) m_surahs.remove(m_surahOrder.takeFirst());
}

QCoro::Task<TafsirSurah> LibraryJsonDataSource::getTafsirSurah(LibraryBook book, int surah) {
    if (!book.asset) throw StateError(noAssetMessage("Tafsir", book.id));
    // The book id and the surah number, such as "some_book:2", so surahs of different books do not
    // mix.
    const QString key = book.id + QLatin1Char(':') + QString::number(surah);
    if (const auto it = m_surahs.constFind(key); it != m_surahs.cend()) co_return *it;
    TafsirSurah result;
    if (book.sourceKind == LibrarySourceKind::download) {
        // A pack without bytes for this surah is no error: the result carries the book's title and
        // no text. getTafsirContent leaves such surahs out.
        const std::optional<QByteArray> bytes = m_packs->surahBytes(*book.asset, surah);
        result = bytes ? TafsirSurah::fromCompressedSurahFile(CompressionFormat::brotli, *bytes, book, surah)
                       : TafsirSurah{surah, book.titleAr, {}};
    } else {
        QString path = *book.asset;
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        // The number is padded to three digits, so surah 2 is read from "002.json.br" and surah
        // 114 from "114.json.br". The slash is added first because the asset path may come with or
        // without one.
        path += QStringLiteral("%1.json.br").arg(surah, 3, 10, QLatin1Char('0'));
        const QByteArray bytes = co_await loadContentBytes(path);
        result = TafsirSurah::fromCompressedSurahFile(CompressionFormat::brotli, bytes, book, surah);
    }
    // Another caller may have filled the key while the file was read.
    if (!m_surahs.contains(key)) remember(key, result);
    co_return result;
}

// Loaded at first use and then kept. If loading or parsing throws, nothing is stored, so a later
// call tries again.
QCoro::Task<QJsonObject> LibraryJsonDataSource::ayahCounts() {
    if (!m_ayahCounts) {
        const QString text = co_await loadContentString(QString::fromLatin1(kAyahCountsAsset));
        m_ayahCounts = parseObject(text.toUtf8(), QString::fromLatin1(kAyahCountsAsset));
    }
    // A copy handed over: the task moves from a non-const object given to
    // co_return, which would leave the cache empty for every later book.
    co_return QJsonObject(*m_ayahCounts);
}

// Puts a whole tafsir together. Lazy books get their surahs from getTafsirSurah one after the
// other, so they use its cache, and an error in one surah fails the whole book; other books are
// parsed from their single file.
QCoro::Task<TafsirContent> LibraryJsonDataSource::getTafsirContent(LibraryBook book) {
    if (!book.asset) throw StateError(noAssetMessage("Tafsir", book.id));
    TafsirContent content{book, {}};
    if (book.sourceKind == LibrarySourceKind::download) {
        // A pack is not looked up in the ayah counts, so all 114 surahs are tried and those
        // without text are skipped.
        for (int surah = 1; surah <= 114; ++surah) {
            TafsirSurah s = co_await getTafsirSurah(book, surah);
            if (!s.ayahs.isEmpty()) content.surahs.append(std::move(s));
        }
        co_return content;
    }
    if (!isLazyTafsir(book)) {
        const QString text = co_await loadMaybeCompressedJson(*book.asset);
        co_return TafsirContent::fromJson(book, parseObject(text.toUtf8(), *book.asset));
    }
    const QJsonObject counts = co_await ayahCounts();
    QString folder = *book.asset;
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    // The last part of the path is the key in the counts: "a/library/tafsir/name/" gives "name".
    // The trailing slashes had to go first, or the name would be empty.
    const QString name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    // A shipped book the counts do not list cannot be read; saying so beats
    // showing it as a book without text.
    if (!counts.contains(name)) throw StateError(QStringLiteral("ayah counts list no folder %1").arg(name));
    QList<int> surahs;
    for (const QString& k : counts.value(name).toObject().keys()) {
        bool ok = false;
        const int n = k.toInt(&ok);
        if (!ok) throw StateError(QStringLiteral("ayah counts of %1: \"%2\" is not a surah number").arg(name, k));
        surahs.append(n);
    }
    // JSON keys are text and come sorted as such, with "10" before "2". Sorting the numbers puts
    // the surahs in their real order.
    std::sort(surahs.begin(), surahs.end());
    for (int surah : surahs) content.surahs.append(co_await getTafsirSurah(book, surah));
    co_return content;
}
