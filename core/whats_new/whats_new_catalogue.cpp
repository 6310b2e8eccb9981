/*
 * Reads the release notes from JSON, sorts them newest first and picks the ones that fit an
 * installed version. Loading fetches the text, parses it and builds the catalogue; a failure on
 * the way, such as a field of the wrong type, ends in a debug line and an empty catalogue. The
 * later lookups rely on the sorted order and use the same version comparison as the sort.
 */
#include "core/whats_new/whats_new_catalogue.h"

#include "core/content/content_loader.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// An empty build means that none was given or that it was not a number, which is not the same as
// build 0.
struct ParsedVersion {
    QList<qint64> numbers;
    std::optional<qint64> build;
};

// "1.2.0+15" gives 1, 2, 0 and build 15; a piece that is not a number counts as 0, so "1.x" reads
// as 1, 0. Splitting yields at least one piece even for empty text, so first() is valid.
ParsedVersion parse(const QString& text) {
    ParsedVersion out;
    const QStringList pieces = text.trimmed().split(QLatin1Char('+'));
    for (const QString& n : pieces.first().split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = n.toLongLong(&ok);
        out.numbers.append(ok ? value : 0);
    }
    if (pieces.size() >= 2) {
        bool ok = false;
        const qint64 value = pieces.at(1).toLongLong(&ok);
        if (ok) out.build = value;
    }
    return out;
}

// Compares and does not subtract, as a difference of two large values could overflow.
int sign(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

[[noreturn]] void wrongType(const char* what) {
    throw WhatsNewFormatError(QStringLiteral("whats_new.json: %1 has the wrong type").arg(QLatin1String(what)));
}

// A string field: absent and null read as empty, any other type fails.
std::optional<QString> text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) wrongType(key);
    return value.toString();
}

// A missing or null list reads as empty; another type throws.
QJsonArray array(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return {};
    if (!value.isArray()) wrongType(key);
    return value.toArray();
}

QJsonObject object(const QJsonValue& value, const char* what) {
    if (!value.isObject()) wrongType(what);
    return value.toObject();
}

}  // namespace

int compareWhatsNewVersions(const QString& a, const QString& b) {
    const ParsedVersion pa = parse(a);
    const ParsedVersion pb = parse(b);
    const qsizetype length = std::max(pa.numbers.size(), pb.numbers.size());
    for (qsizetype i = 0; i < length; ++i) {
        // The shorter version is filled up with zeros, so "1.2" equals "1.2.0".
        const qint64 x = pa.numbers.value(i, 0);
        const qint64 y = pb.numbers.value(i, 0);
        if (x != y) return sign(x, y);
    }
    // The build decides only when both sides have one: "1.2.0" equals "1.2.0+15", but "1.2.0+14"
    // is older than it.
    if (!pa.build || !pb.build) return 0;
    return sign(*pa.build, *pb.build);
}

WhatsNewItem WhatsNewItem::fromJson(const QJsonValue& value) {
    const QJsonObject o = object(value, "item");
    return WhatsNewItem{text(o, "icon").value_or(QString()), text(o, "title").value_or(QString()),
                        text(o, "subtitle").value_or(QString()), text(o, "body").value_or(QString())};
}

QString WhatsNewRelease::label() const {
    if (labelText) return *labelText;
    // Without a label of its own the release shows its version up to the plus sign, "1.4.0" for
    // "1.4.0+27".
    return version.section(QLatin1Char('+'), 0, 0);
}

WhatsNewRelease WhatsNewRelease::fromJson(const QJsonValue& value) {
    const QJsonObject o = object(value, "release");
    WhatsNewRelease release;
    release.version = text(o, "version").value_or(QString());
    release.labelText = text(o, "label");
    text(o, "date");  // shown nowhere, but it must be a string
    for (const QJsonValue& item : array(o, "items")) release.items.append(WhatsNewItem::fromJson(item));
    return release;
}

WhatsNewCatalogue WhatsNewCatalogue::fromJson(const QJsonValue& root) {
    WhatsNewCatalogue catalogue;
    for (const QJsonValue& value : array(object(root, "catalogue"), "releases")) {
        WhatsNewRelease release = WhatsNewRelease::fromJson(value);
        // A release with no version or no items is left out quietly, while a field of the wrong
        // type throws and fails the whole catalogue.
        if (release.version.isEmpty() || release.items.isEmpty()) continue;
        catalogue.releases.append(std::move(release));
    }
    // Stable, so releases that compare as equal keep their order from the file.
    std::stable_sort(catalogue.releases.begin(), catalogue.releases.end(),
                     [](const WhatsNewRelease& a, const WhatsNewRelease& b) {
                         return compareWhatsNewVersions(a.version, b.version) > 0;
                     });
    return catalogue;
}

// The path is taken by value, so the coroutine has its own copy while it waits.
QCoro::Task<WhatsNewCatalogue> WhatsNewCatalogue::load(QString path, AssetBundle* bundle) {
    try {
        const QString content = co_await loadContentString(path, bundle);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw WhatsNewFormatError(QStringLiteral("whats_new.json: ") + error.errorString());
        // An array at the top is passed on as it is, so that fromJson rejects it as the wrong
        // type.
        co_return fromJson(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    } catch (const std::exception& e) {
        qDebug().noquote() << "[WhatsNew] no release notes:" << e.what();
    } catch (...) {
        qDebug().noquote() << "[WhatsNew] no release notes";
    }
    co_return WhatsNewCatalogue{};
}

std::optional<WhatsNewRelease> WhatsNewCatalogue::latestFor(const QString& installed) const {
    // The first release not newer than the installed version is also the newest such one: with
    // 1.3, 1.2 and 1.1 listed, an installed 1.2.5 gets 1.2. When all are newer there is nothing to
    // show.
    for (const WhatsNewRelease& release : releases)
        if (compareWhatsNewVersions(release.version, installed) <= 0) return release;
    return std::nullopt;
}

// Strictly older releases only, still newest first; the given release and others equal to it are
// left out.
QList<WhatsNewRelease> WhatsNewCatalogue::before(const WhatsNewRelease& release) const {
    QList<WhatsNewRelease> out;
    for (const WhatsNewRelease& r : releases)
        if (compareWhatsNewVersions(r.version, release.version) < 0) out.append(r);
    return out;
}
