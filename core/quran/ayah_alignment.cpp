/*
 * Reads the table of Hafs ayahs covered by each Qalun ayah, builds the reverse table in the same
 * pass, and answers lookups from the two. Parsing either returns a complete alignment or throws,
 * so a damaged table never yields a partly filled one. The shipped alignment is cached per asset
 * folder under a mutex. A failed load is logged and leaves an empty alignment, whose lookups
 * answer empty lists.
 */
#include "core/quran/ayah_alignment.h"

#include "core/content/content_loader.h"
#include "platform/assets/asset_bundle.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <exception>

namespace {

[[noreturn]] void badShape(const QString& what) {
    throw ContentFormatError(QStringLiteral("ayah alignment: %1").arg(what));
}

}  // namespace

AyahAlignment AyahAlignment::parse(const QJsonValue& json) {
    // toObject() gives an empty object for any other kind of value, so this lookup may run before
    // the isObject() check below.
    const QJsonValue top = json.toObject().value(QLatin1String("qalunToHafs"));
    if (!json.isObject() || !top.isArray()) badShape(QStringLiteral("no \"qalunToHafs\" array"));
    AyahAlignment alignment;
    const QJsonArray surahs = top.toArray();
    if (surahs.size() > 114) badShape(QStringLiteral("more than 114 surahs"));
    for (qsizetype s = 0; s < surahs.size(); ++s) {
        const QJsonArray ayahs = surahs.at(s).toArray();
        if (!surahs.at(s).isArray() || ayahs.isEmpty()) badShape(QStringLiteral("surah %1 has no ayahs").arg(s + 1));
        QList<QList<int>> toHafs;
        QList<QList<int>> toQalun;
        for (qsizetype a = 0; a < ayahs.size(); ++a) {
            const QJsonArray hafs = ayahs.at(a).toArray();
            if (!ayahs.at(a).isArray() || hafs.isEmpty())
                badShape(QStringLiteral("%1:%2 covers no Hafs ayah").arg(s + 1).arg(a + 1));
            QList<int> numbers;
            for (const QJsonValue& h : hafs) {
                const double value = h.toDouble(-1);
                // Hafs surahs have at most 286 ayahs; a larger number is a
                // damaged file, not a reason to allocate.
                if (!h.isDouble() || value != int(value) || value < 1 || value > 286 ||
                    (!numbers.isEmpty() && int(value) <= numbers.last()))
                    badShape(QStringLiteral("%1:%2 has a bad Hafs ayah").arg(s + 1).arg(a + 1));
                numbers.append(int(value));
                // The reverse table grows to the highest Hafs number met, and numbers that no ayah
                // names stay as empty lists. For [[1, 2], [3], [4], [4]] it ends as [[1], [1],
                // [2], [3, 4]]. Qalun ayahs are visited in rising order, which keeps each reverse
                // list ascending.
                if (toQalun.size() < numbers.last()) toQalun.resize(numbers.last());
                QList<int>& back = toQalun[numbers.last() - 1];
                if (back.isEmpty() || back.last() != a + 1) back.append(int(a + 1));
            }
            toHafs.append(numbers);
        }
        alignment.m_toHafs.append(toHafs);
        alignment.m_toQalun.append(toQalun);
    }
    return alignment;
}

QList<int> AyahAlignment::lookUp(const Table& table, int surah, int ayah) {
    if (surah < 1 || surah > table.size()) return {};
    const QList<QList<int>>& ayahs = table.at(surah - 1);
    if (ayah < 1 || ayah > ayahs.size()) return {};
    return ayahs.at(ayah - 1);
}

QList<int> AyahAlignment::hafsAyahsForQalun(int surah, int ayah) const { return lookUp(m_toHafs, surah, ayah); }

QList<int> AyahAlignment::hafsWordAyahsForQalun(int surah, int ayah) const {
    QList<int> hafs = hafsAyahsForQalun(surah, ayah);
    // A list holding only ayah 1 is kept, so that this cut never turns a known ayah into an empty
    // answer.
    if (surah == 1 && hafs.size() > 1) hafs.removeAll(1);
    return hafs;
}

QList<int> AyahAlignment::qalunAyahsForHafs(int surah, int ayah) const { return lookUp(m_toQalun, surah, ayah); }

int AyahAlignment::qalunAyahCount(int surah) const {
    return surah >= 1 && surah <= m_toHafs.size() ? int(m_toHafs.at(surah - 1).size()) : 0;
}

// This is the highest Hafs number the surah's entries name, so a number skipped in between still
// counts: [[1], [3]] gives 3.
int AyahAlignment::hafsAyahCount(int surah) const {
    return surah >= 1 && surah <= m_toQalun.size() ? int(m_toQalun.at(surah - 1).size()) : 0;
}

std::shared_ptr<const AyahAlignment> shippedAyahAlignment() {
    static QMutex mutex;
    static QString folder;
    static std::shared_ptr<const AyahAlignment> alignment;
    const QMutexLocker lock(&mutex);
    const AssetBundle& bundle = AssetBundle::root();
    // An empty alignment is cached too, so a missing or damaged file is tried again only after the
    // root folder changes.
    if (alignment && folder == bundle.rootFolder()) return alignment;
    folder = bundle.rootFolder();
    auto read = std::make_shared<AyahAlignment>();
    try {
        const QString name = QString::fromLatin1(AyahAlignment::kAssetName);
        // Unreadable JSON becomes an empty object here, which parse() refuses by throwing. The
        // assignment happens only after parse() returns, so a throw leaves the alignment empty.
        if (bundle.contains(name)) *read = AyahAlignment::parse(QJsonDocument::fromJson(bundle.load(name)).object());
    } catch (const std::exception& e) {
        // The fixed tables still place what is keyed by Hafs numbers.
        qDebug().noquote() << "ayah alignment: the shipped Qalun-Hafs alignment did not load —" << e.what();
    }
    alignment = std::move(read);
    return alignment;
}
