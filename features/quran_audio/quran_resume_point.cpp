/*
 * Writes a resume point as compact JSON and reads it back. Reading refuses the whole text when the
 * reciter or the surah is unusable, but drops an unusable ayah or position and keeps the rest.
 */
#include "features/quran_audio/quran_resume_point.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QByteArray QuranResumePoint::toJsonText() const {
    QJsonObject o{{QStringLiteral("reciter_id"), reciterId}, {QStringLiteral("surah"), surah}};
    // The key is left out when there is no ayah, and reading then leaves the ayah unset.
    if (ayah) o.insert(QStringLiteral("ayah"), *ayah);
    o.insert(QStringLiteral("position_ms"), qint64(position.count()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QuranResumePoint> QuranResumePoint::fromJsonText(const QByteArray& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue id = o.value(QLatin1String("reciter_id"));
    const QJsonValue surah = o.value(QLatin1String("surah"));
    if (!id.isString() || id.toString().isEmpty() || !surah.isDouble()) return std::nullopt;
    const double s = std::trunc(surah.toDouble());
    // Checked after truncation, so 114.9 passes as 114 and 0.9 fails as 0.
    if (!(s >= 1 && s <= 114)) return std::nullopt;
    QuranResumePoint point;
    point.reciterId = id.toString();
    point.surah = int(s);
    const QJsonValue ayah = o.value(QLatin1String("ayah"));
    // A missing or non-numeric ayah is no error; the point is still returned.
    if (ayah.isDouble() && std::isfinite(ayah.toDouble())) point.ayah = int(std::trunc(ayah.toDouble()));
    const QJsonValue position = o.value(QLatin1String("position_ms"));
    if (position.isDouble() && std::isfinite(position.toDouble()))
        point.position = std::chrono::milliseconds(qint64(std::trunc(position.toDouble())));
    return point;
}
