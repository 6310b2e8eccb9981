/*
 * Turns two JSON assets into look-up tables of vector labels and serves them by number. An ensure
 * call starts a shared load, whose parser checks the JSON and whose callback stores the result and
 * then raises the revision. Look-ups read what is stored at that moment and give none before that,
 * so callers can ask at any time. A wrong shape rejects the asset as a whole, while a bad number
 * in one label's path costs just that label. Failures end as a debug line and an empty slot, which
 * lets the next ensure call start again.
 */
#include "features/quran_base/view/labels/mushaf_print_labels.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {

// Marked noreturn because the callers go on after their check as if the value were good. During a
// load the exception ends in loadAsset; a direct caller of the static parsers receives it.
[[noreturn]] void malformed(const QString& what) {
    throw ContentFormatError(QStringLiteral("print labels: %1").arg(what));
}

// Both tests are needed: toInt accepts surrounding white space, which the pattern refuses, and the
// pattern accepts "99999999999", which toInt reports as out of range. "7" and "07" give the same
// key, and in labelGroup the later insert replaces the earlier.
int integerKey(const QString& key) {
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    bool ok = false;
    const int n = key.toInt(&ok);
    if (!decimal.match(key).hasMatch() || !ok) malformed(QStringLiteral("key \"%1\" is not an integer").arg(key));
    return n;
}

double number(const QJsonValue& v, const QString& where) {
    if (!v.isDouble()) malformed(QStringLiteral("%1 is not a number").arg(where));
    return v.toDouble();
}

// One group of labels. Non-object entries are skipped; a label whose path
// text holds a malformed number is dropped here, so drawing never meets it.
QHash<int, PrintLabelRef> labelGroup(const QJsonObject& top, const QString& name, QStringList& dropped) {
    QHash<int, PrintLabelRef> out;
    const QJsonValue group = top.value(name);
    // An absent or null group counts as an empty one; any other non-object is an error.
    if (group.isUndefined() || group.isNull()) return out;
    if (!group.isObject()) malformed(QStringLiteral("\"%1\" is not an object").arg(name));
    const QJsonObject entries = group.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // The key is checked before the value, so a non-integer key fails the load even when its
        // entry would have been skipped.
        const int key = integerKey(it.key());
        if (!it.value().isObject()) continue;
        const QJsonObject label = it.value().toObject();
        const QString where = name + QLatin1Char('/') + it.key();
        const QJsonValue b = label.value(QLatin1String("b"));
        if (!b.isArray() || b.toArray().size() != 4) malformed(where + QStringLiteral(": \"b\" is not four numbers"));
        const QJsonArray box = b.toArray();
        const QJsonValue d = label.value(QLatin1String("d"));
        if (!d.isString()) malformed(where + QStringLiteral(": \"d\" is not text"));
        // The four numbers are x, y, width and height, not two corners: 10, -80, 100, 120 reaches
        // from y -80 to y 40.
        const QRectF bounds(number(box[0], where), number(box[1], where), number(box[2], where), number(box[3], where));
        if (const auto bad = PrintLabel::firstInvalidNumber(d.toString())) {
            dropped << where;
            qDebug().noquote() << QStringLiteral("mushaf print labels: %1 dropped: Invalid double %2").arg(where, *bad);
            continue;
        }
        out.insert(key, std::make_shared<const PrintLabel>(bounds, d.toString()));
    }
    return out;
}

QJsonObject topObject(const QJsonValue& json) {
    if (!json.isObject()) malformed(QStringLiteral("the top level is not an object"));
    return json.toObject();
}

// Runs one load: a failure is written as one line and forgets the load, so
// that the next call tries again.
template <typename T, typename Store>
QCoro::Task<void> loadAsset(QString path, AssetBundle* bundle, JsonAsset::Parse<T> parse, QString line, Store store) {
    // Nothing escapes this coroutine from a failed load, so a caller awaiting the shared future
    // sees it finish normally and must ask the store whether data arrived.
    try {
        T value = co_await JsonAsset::load<T>(path, std::move(parse), bundle);
        store(std::move(value), std::optional<QString>());
    } catch (...) {
        const QString error = errorText(std::current_exception());
        qDebug().noquote() << line + error;
        store(T{}, std::optional<QString>(error));
    }
}

}  // namespace

MushafPrintLabels::MushafPrintLabels(AssetBundle* bundle) : m_bundle(bundle) {}

// Callbacks of running loads hold their own reference to this flag, so they can still read it
// after the store is gone.
MushafPrintLabels::~MushafPrintLabels() { *m_alive = false; }

// The three groups add to one list of dropped labels, and the group name before the slash keeps
// "surahs/3" apart from "digits/3".
MushafPrintLabels::Labels MushafPrintLabels::parseLabels(const QJsonValue& json) {
    const QJsonObject top = topObject(json);
    Labels labels;
    labels.surahs = labelGroup(top, QStringLiteral("surahs"), labels.dropped);
    labels.hizbs = labelGroup(top, QStringLiteral("hizbs"), labels.dropped);
    labels.digits = labelGroup(top, QStringLiteral("digits"), labels.dropped);
    const QJsonValue pageHizb = top.value(QLatin1String("pageHizb"));
    if (!pageHizb.isUndefined() && !pageHizb.isNull()) {
        if (!pageHizb.isArray()) malformed(QStringLiteral("\"pageHizb\" is not a list"));
        for (const QJsonValue& v : pageHizb.toArray()) {
            const double n = number(v, QStringLiteral("pageHizb"));
            // JSON has one number type, so 2.0 is accepted as 2 while 2.5 is refused rather than
            // cut down.
            if (n != std::floor(n)) malformed(QStringLiteral("pageHizb holds %1, not an integer").arg(n));
            labels.pageHizb.push_back(int(n));
        }
    }
    return labels;
}

MushafPrintLabels::Catchwords MushafPrintLabels::parseCatchwords(const QJsonValue& json) {
    Catchwords words;
    words.byPage = labelGroup(topObject(json), QStringLiteral("catchwords"), words.dropped);
    return words;
}

template <typename T>
QFuture<void> MushafPrintLabels::ensure(std::optional<QFuture<void>>& load, std::optional<T>& stored,
                                        const QString& asset, T (*parse)(const QJsonValue&), const QString& line) {
    // Covers both a running load and one that succeeded, so an asset already stored is not read
    // again.
    if (load) return *load;
    // The store outlives its loads: the registry keeps it for the run (and
    // `alive` guards a store a test lets go first).
    QFuture<void> started = shareTask(loadAsset<T>(
        asset, m_bundle, parse, line, [this, &load, &stored, alive = m_alive](T value, std::optional<QString> error) {
            // This must come first: `this`, `load` and `stored` all refer into the store and
            // dangle once it is destroyed.
            if (!*alive) return;
            if (error) {
                load.reset();  // the next call tries again
                return;
            }
            // Stored before the revision is raised, so whoever reacts to the new revision already
            // finds the labels.
            stored = std::move(value);
            revision.set(revision.value() + 1);
        }));
    // A load may finish before shareTask returns (nothing to wait for): a
    // finished load that stored nothing failed, and is not kept either.
    if (!(started.isFinished() && !stored)) load = started;
    return started;
}

QFuture<void> MushafPrintLabels::ensureLoaded() {
    return ensure<Labels>(m_labelsLoad, m_labels, kLabelsAsset, &MushafPrintLabels::parseLabels,
                          QStringLiteral("mushaf print labels: "));
}

// Has its own load and storage slots, so a failure here leaves the other labels as they are, and
// the reverse.
QFuture<void> MushafPrintLabels::ensureCatchwords() {
    return ensure<Catchwords>(m_catchwordsLoad, m_catchwords, kCatchwordsAsset, &MushafPrintLabels::parseCatchwords,
                              QStringLiteral("mushaf catchwords: "));
}

// QHash gives a default value for an unknown key, here a null pointer, so "not loaded" and "no
// such label" look the same to the caller.
PrintLabelRef MushafPrintLabels::surah(int n) const { return m_labels ? m_labels->surahs.value(n) : nullptr; }
PrintLabelRef MushafPrintLabels::hizb(int n) const { return m_labels ? m_labels->hizbs.value(n) : nullptr; }
PrintLabelRef MushafPrintLabels::digit(int d) const { return m_labels ? m_labels->digits.value(d) : nullptr; }
PrintLabelRef MushafPrintLabels::catchword(int page) const {
    return m_catchwords ? m_catchwords->byPage.value(page) : nullptr;
}

std::optional<int> MushafPrintLabels::pageHizb(int page) const {
    // The test for page < 1 has to precede the cast, since a negative page would wrap to a huge
    // unsigned index. Page 4 reads entry 3.
    if (!m_labels || page < 1 || std::size_t(page) > m_labels->pageHizb.size()) return std::nullopt;
    return m_labels->pageHizb[std::size_t(page - 1)];
}
