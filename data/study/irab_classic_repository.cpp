/*
 * Answers an ayah's classical i'rab from a private copy of a shipped SQLite file. The first call
 * copies the asset and opens it through FinalOpening, which then shares the handle or remembers
 * the failure. A request translates the mushaf ayah into its Hafs ayahs, reads a row for each,
 * follows at most one reference to another ayah, and joins the distinct texts. Errors never reach
 * the caller: they become an empty answer.
 */
#include "data/study/irab_classic_repository.h"

#include "core/quran/ayah_number_maps.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "data/study/study_text.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "see / look at ... ayah ... N": a reference to another ayah's i'rab.
const QRegularExpression& refPattern() {
    // No digit may stand between the verb, the word for ayah and the number, so the captured
    // number is the first one after the verb. Group 1 holds digits of one script, Western or
    // Arabic-Indic.
    static const QRegularExpression pattern(QStringLiteral(
        "(?:يراجع|راجع|انظر|ينظر)[^0-9\\x{0660}-\\x{0669}]*(?:الآية|آية|الأية)[^0-9\\x{0660}-\\x{0669}]*[«\"]?"
        "([0-9]+|[\\x{0660}-\\x{0669}]+)[»\"]?"));
    return pattern;
}

}  // namespace

IrabClassicRepository::IrabClassicRepository(QString folder)
    : m_folder(std::move(folder)),
      m_opening(QStringLiteral("The classical i'rab database"), QString::fromLatin1(kAsset),
                [](const QString& error) {
                    qDebug().noquote() << QStringLiteral("[IrabClassicRepository] FAILED to open: ") + error;
                },
                {QStringLiteral("irab")}) {}

IrabClassicRepository& IrabClassicRepository::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<IrabClassicRepository>())
        registry.lazyPut<IrabClassicRepository>([] { return std::make_shared<IrabClassicRepository>(); });
    return registry.find<IrabClassicRepository>();
}

QCoro::Task<DatabasePtr> IrabClassicRepository::copyAndOpen() {
    const QDir folder(m_folder.isEmpty() ? AppPaths::documents() : m_folder);
    const QString path = folder.filePath(QLatin1String(kFileName));
    const QString marker = folder.filePath(QLatin1String(kMarker));
    if (!QFileInfo::exists(path) || !QFileInfo::exists(marker)) {
        // A copy without its marker may be half written: start afresh.
        if (QFileInfo::exists(path)) Sqlite::deleteDatabase(path);
        // A marker left from an earlier copy must go before writing begins, or a copy that breaks
        // off would count as finished on the next run.
        QFile::remove(marker);
        co_await writeDatabaseAsset(QString::fromLatin1(kAsset), path);
        QFile markerFile(marker);
        // The marker is written last, so its presence means the asset was written without an
        // exception.
        if (!markerFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || markerFile.write("1") != 1 ||
            !markerFile.flush())
            throw FileSystemError(QStringLiteral("cannot write copy marker"), marker);
    }
    SqliteDatabase::Options options;
    options.readOnly = true;
    co_return SqliteDatabase::open(path, options);
}

std::optional<QString> IrabClassicRepository::rawIrab(SqliteDatabase& db, int surah, int hafsAyah) {
    const SqlRows rows =
        db.rawQuery(QStringLiteral("SELECT text FROM irab WHERE surah = ? AND ayah = ? LIMIT 1"), {surah, hafsAyah});
    if (rows.isEmpty()) return std::nullopt;
    const QVariant text = rows.first().value(QStringLiteral("text"));
    if (!text.isValid() || text.isNull()) return std::nullopt;
    // Only this answer is lost: getIrab catches the error, and noteFailure ignores anything but a
    // SqliteError, so the database stays open.
    if (text.typeId() != QMetaType::QString) throw StateError(QStringLiteral("i'rab text is not a text"));
    const QString cleaned = cleanStudyText(text.toString());
    if (cleaned.isEmpty()) return std::nullopt;
    return cleaned;
}

std::optional<QString> IrabClassicRepository::irabOf(SqliteDatabase& db, int surah, int hafsAyah) {
    const std::optional<QString> raw = rawIrab(db, surah, hafsAyah);
    if (!raw) return std::nullopt;
    const QRegularExpressionMatch m = refPattern().match(*raw);
    if (!m.hasMatch()) return raw;
    bool ok = false;
    const int target = toWesternNumerals(m.captured(1)).toInt(&ok);
    // A number too large for int or a reference to the ayah itself leaves the text as it is.
    if (!ok || target == hafsAyah) return raw;
    const std::optional<QString> referred = rawIrab(db, surah, target);
    if (!referred || referred->isEmpty()) return raw;
    // The reference counts in Hafs numbers but the reader sees mushaf numbers: a pointer to Hafs
    // 2:12 is shown as 11.
    const QList<int> mushaf = qalunAyahNumbersForTafsir(surah, target);
    const int shown = mushaf.isEmpty() ? target : mushaf.first();
    return QStringLiteral("⟵ إعراب هذه الآية مماثل للآية ") + QString::number(shown) + QStringLiteral(":\n\n") +
           *referred;
}

QCoro::Task<std::optional<QString>> IrabClassicRepository::getIrab(int surah, int ayah) {
    // The copy runs on this object's members, so the repository must outlive a pending open.
    QCoro::Task<DatabasePtr> opening = m_opening.get([this] { return copyAndOpen(); });
    const DatabasePtr db = co_await std::move(opening);
    if (!db) co_return std::nullopt;
    try {
        QList<int> hafs = wordAyahNumbersForQalun(surah, ayah);
        if (hafs.isEmpty()) hafs.append(ayah);
        QStringList kept;
        for (int h : hafs) {
            const std::optional<QString> text = irabOf(*db, surah, h);
            if (text && !kept.contains(*text)) kept.append(*text);
        }
        if (kept.isEmpty()) co_return std::nullopt;
        co_return kept.join(QStringLiteral("\n\n"));
    } catch (...) {
        m_opening.noteFailure(std::current_exception());
        co_return std::nullopt;
    }
}
