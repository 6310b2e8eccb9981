#include "data/study_json/word_readings.h"

#include "data/study_json/json_fields.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace study_json;

QString readingTierText(ReadingTier tier) {
    switch (tier) {
    case ReadingTier::farsh: return QStringLiteral("يقرؤها قالون بخلاف حفص");
    case ReadingTier::usul: return QStringLiteral("من أصول قالون");
    case ReadingTier::khilaf: return QStringLiteral("قالون كحفص، وخالفهما غيرهما");
    }
    return {};
}

QString QalunReading::says() const {
    if (statement) return *statement;
    static const QRegularExpression comma(QStringLiteral("،\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression leaving(QStringLiteral("^(?:مع\\s+)?(?:و|ب)?(?:ترك|عدم|بلا|بدون)\\s"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression trailing(QStringLiteral("\\s+(?:مع\\s+)?(?:بترك|ترك)\\s[^،]*\\z"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = text.split(comma);
    QStringList kept;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = pieces[i].trimmed();
        if (i == 0 || !leaving.match(piece).hasMatch()) kept.append(piece);
    }
    QString joinedText = kept.join(QStringLiteral("، "));
    joinedText.remove(trailing);
    return joinedText.trimmed();
}

QStringList WordReading::rules() const {
    QStringList out;
    for (const QalunReading& r : qalun) {
        if (r.kind != QLatin1String("usul")) continue;
        for (const QString& rule : r.rules)
            if (!out.contains(rule)) out.append(rule);
    }
    return out;
}

quint64 WordReadingsIndex::key(int surah, int ayah, int word) {
    return (quint64(quint32(surah)) << 42) | (quint64(quint32(ayah) & 0x1FFFFF) << 21) | (quint32(word) & 0x1FFFFF);
}

WordReadingsIndex WordReadingsIndex::parse(const QJsonValue& json) {
    WordReadingsIndex index;
    if (!json.isObject()) return index;
    index.m_data = json.toObject();
    const QJsonObject ayahs = index.m_data.value(QLatin1String("ayahs")).toObject();
    for (auto it = ayahs.begin(); it != ayahs.end(); ++it) {
        const QString& k = it.key();
        const qsizetype colon = k.indexOf(QLatin1Char(':'));
        bool surahOk = false, ayahOk = false;
        const int surah = k.left(colon).toInt(&surahOk);
        const int ayah = k.mid(colon + 1).toInt(&ayahOk);
        if (colon < 0 || !surahOk || !ayahOk) throw ContentFormatError(QStringLiteral("word readings key %1").arg(k));
        for (const QJsonValue& e : arrayOf(it.value(), "word readings ayah")) {
            const QJsonArray entry = arrayOf(e, "word entry");
            const int word = int(intOf(at(entry, 0, "word entry"), "word number"));
            index.m_byWord[key(surah, ayah, word)].append(entry);
        }
    }
    return index;
}

QList<QJsonArray> WordReadingsIndex::entries(int surah, int ayah, int word) const {
    return m_byWord.value(key(surah, ayah, word));
}

QList<int> WordReadingsIndex::wordsOfAyah(int surah, int ayah) const {
    QList<int> out;
    const QJsonValue list = m_data.value(QLatin1String("ayahs")).toObject().value(
        QStringLiteral("%1:%2").arg(surah).arg(ayah));
    if (list.isUndefined()) return out;
    for (const QJsonValue& e : arrayOf(list, "word readings ayah")) {
        const int w = int(intOf(at(arrayOf(e, "word entry"), 0, "word entry"), "word number"));
        if (!out.contains(w)) out.append(w);
    }
    return out;
}

std::optional<ReadingTier> WordReadingsIndex::tierOf(int surah, int ayah, int word) const {
    const QList<QJsonArray> list = entries(surah, ayah, word);
    if (list.isEmpty()) return std::nullopt;
    switch (intOf(at(list.first(), 1, "word entry"), "tier code")) {
    case 1: return ReadingTier::farsh;
    case 2: return ReadingTier::usul;
    case 3:
    case 4: return ReadingTier::khilaf;
    default: return std::nullopt;
    }
}

QString WordReadingsIndex::tableText(const char* table, qint64 index) const {
    const QJsonArray list = optionalArray(m_data.value(QLatin1String(table)), table);
    return textOf(at(list, index, table), table);
}

QList<ReadingRow> WordReadingsIndex::rowsOf(qint64 group) const {
    QList<ReadingRow> out;
    if (group < 0) return out;
    const QJsonArray groups = optionalArray(m_data.value(QLatin1String("notes")), "notes");
    for (const QJsonValue& r : arrayOf(at(groups, group, "notes"), "row group")) {
        const QJsonArray row = arrayOf(r, "reading row");
        const qint64 flags = intOf(at(row, 1, "reading row"), "row flags");
        out.append(ReadingRow{textOf(at(row, 0, "reading row"), "row label"), (flags & 1) != 0, (flags & 2) != 0,
                              textOf(at(row, 2, "reading row"), "row text")});
    }
    return out;
}

WordReading WordReadingsIndex::reading(int surah, int ayah, int word) const {
    WordReading r;
    const QList<QJsonArray> list = entries(surah, ayah, word);
    QStringList why;
    for (const QJsonArray& e : list) {
        const qint64 line = intOf(at(e, 6, "word entry"), "explanation index");
        if (line < 0) continue;
        const QString text = tableText("why", line);
        if (!why.contains(text)) why.append(text);
    }
    if (!why.isEmpty()) r.why = why.join(QLatin1Char('\n'));
    r.tier = tierOf(surah, ayah, word);
    for (const QJsonArray& e : list) {
        for (const QJsonValue& itemValue : arrayOf(at(e, 8, "word entry"), "Qalun items")) {
            const QJsonArray item = arrayOf(itemValue, "Qalun item");
            QalunReading q;
            switch (intOf(at(item, 0, "Qalun item"), "kind code")) {
            case 1: q.kind = QStringLiteral("farsh"); break;
            case 2: q.kind = QStringLiteral("usul"); break;
            default: q.kind = QStringLiteral("other"); break;
            }
            q.joined = intOf(at(item, 1, "Qalun item"), "joined flag") == 1;
            for (const QJsonValue& i : arrayOf(at(item, 2, "Qalun item"), "rule indexes"))
                q.rules.append(tableText("rules", intOf(i, "rule index")));
            q.text = tableText("texts", intOf(at(item, 3, "Qalun item"), "text index"));
            const qint64 statement = intOf(at(item, 4, "Qalun item"), "statement index");
            if (statement >= 0) q.statement = tableText("texts", statement);
            r.qalun.append(q);
        }
    }
    for (const QJsonArray& e : list) r.alone.append(rowsOf(intOf(at(e, 4, "word entry"), "rows alone")));
    for (const QJsonArray& e : list) r.joined.append(rowsOf(intOf(at(e, 5, "word entry"), "rows joined")));
    return r;
}
