/*
 * Reads the shipped list of content sources from JSON and decides which links may be opened.
 * load() fetches the asset and passes it to parse(), which skips incomplete entries; a
 * std::exception on the way ends as an empty list. open() goes through isOpenable(), which the
 * about page also asks before showing a link.
 */
#include "features/settings/about/content_sources.h"

#include "platform/assets/asset_bundle.h"

#include <QDebug>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <exception>

namespace ContentSources {

QList<ContentSource> parse(const QByteArray& json) {
    QList<ContentSource> out;
    // Malformed JSON, a missing key or a value of another type each turn into an empty array here,
    // so the loop does not run and no error is raised.
    const QJsonValue list = QJsonDocument::fromJson(json).object().value(QStringLiteral("sources"));
    for (const QJsonValue& value : list.toArray()) {
        const QJsonObject o = value.toObject();
        ContentSource source{o.value(QStringLiteral("name")).toString().trimmed(),
                             o.value(QStringLiteral("what")).toString().trimmed(),
                             o.value(QStringLiteral("licence")).toString().trimmed(),
                             o.value(QStringLiteral("link")).toString().trimmed(),
                             o.value(QStringLiteral("credit")).toString().trimmed()};
        if (source.name.isEmpty() || source.licence.isEmpty()) {
            qDebug().noquote() << "Content source left out, it has no name or licence:"
                               << QJsonDocument(o).toJson(QJsonDocument::Compact);
            continue;
        }
        out.append(std::move(source));
    }
    return out;
}

QList<ContentSource> load() {
    try {
        return parse(AssetBundle::root().load(QString::fromLatin1(kAsset)));
    } catch (const std::exception& e) {
        qDebug().noquote() << "Content sources not read:" << e.what();
        return {};
    }
}

QStringList creditLines(const QString& text) {
    QStringList out;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        out.append(line);
    }
    return out;
}

bool isOpenable(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    // The host test rejects addresses that have the right scheme but name no server, such as
    // "https:" followed by a path alone.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool open(const QString& link) {
    if (!isOpenable(link)) return false;
    return QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

}  // namespace ContentSources
