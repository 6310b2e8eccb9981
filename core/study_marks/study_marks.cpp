/*
 * Keeps the last place, the place per tool, the recent list and the saved list in memory and
 * mirrors them as JSON text in four preference values. Each coroutine that changes them awaits
 * load(), edits memory, calls notify() and then write(). The read has to come first because a
 * write replaces a whole value and would otherwise erase what was stored earlier. Exceptions from
 * the backend are caught in read() and write(), so callers do not see them.
 */
#include "core/study_marks/study_marks.h"

#include "core/services/registry.h"

#include <QJsonArray>
#include <QJsonDocument>

const QString StudyMarks::kLastKey = QStringLiteral("study_marks.last.v1");
const QString StudyMarks::kByToolKey = QStringLiteral("study_marks.by_tool.v1");
const QString StudyMarks::kRecentKey = QStringLiteral("study_marks.recent.v1");
const QString StudyMarks::kSavedKey = QStringLiteral("study_marks.saved.v1");

namespace {

// Nothing for a missing or empty text and for text that is not JSON.
std::optional<QJsonValue> decode(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QJsonParseError error{};
    // Wrapped so that a stored scalar decodes too.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text->toUtf8() + QByteArray("]"), &error);
    // The size check refuses text that is valid only because of the wrapping: "1,2" parses as two
    // elements and a lone blank as none.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) return std::nullopt;
    return doc.array().at(0);
}

// Anything but an array gives an empty list. Elements that are not places are dropped one by one,
// and the rest keep their order.
QList<StudyPlace> placesOf(const std::optional<QJsonValue>& value) {
    QList<StudyPlace> out;
    if (!value || !value->isArray()) return out;
    for (const QJsonValue& element : value->toArray())
        if (auto place = StudyPlace::fromJson(element)) out.append(std::move(*place));
    return out;
}

// Joined by hand because a QJsonObject would sort the members, while toJsonText() fixes their
// order.
QString listText(const QList<StudyPlace>& places) {
    QString out = QStringLiteral("[");
    for (int i = 0; i < places.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += places[i].toJsonText();
    }
    return out + QLatin1Char(']');
}

// Lets Qt do the escaping: the name roots becomes ["roots"], and cutting the first and last byte
// leaves "roots" with its quotes.
QString quoted(const QString& name) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

}  // namespace

StudyMarks::StudyMarks(std::shared_ptr<KeyValueBackend> backend) : m_backend(std::move(backend)) {}

StudyMarks& StudyMarks::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<StudyMarks>())
        registry.lazyPut<StudyMarks>([] { return std::make_shared<StudyMarks>(); });
    return registry.find<StudyMarks>();
}

Subscription StudyMarks::subscribe(std::function<void()> listener) {
    return m_changes.subscribe([listener = std::move(listener)](const int&) { listener(); });
}

QCoro::Task<void> StudyMarks::load() {
    // The preferences are in memory once the store is open, so the one read
    // finishes within the first call and every later call finds it done.
    if (!m_loadStarted) {
        // Set before the read, since read() notifies: a listener that calls load() from there must
        // not start a second read.
        m_loadStarted = true;
        read();
    }
    co_return;
}

// Reads in the order last, per tool, recent, saved. An exception skips the values after it, so a
// bad per-tool value also leaves both lists unread.
void StudyMarks::read() {
    try {
        const std::optional<QJsonValue> last = decode(m_backend->readString(kLastKey));
        m_last = last ? StudyPlace::fromJson(*last) : std::nullopt;
        m_toolOrder.clear();
        m_byTool.clear();
        const std::optional<QJsonValue> byTool = decode(m_backend->readString(kByToolKey));
        if (byTool && byTool->isObject()) {
            const QJsonObject object = byTool->toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                auto place = StudyPlace::fromJson(it.value());
                if (!place) continue;
                if (!m_byTool.contains(it.key())) m_toolOrder.append(it.key());
                m_byTool.insert(it.key(), std::move(*place));
            }
        }
        m_recent = placesOf(decode(m_backend->readString(kRecentKey)));
        m_saved = placesOf(decode(m_backend->readString(kSavedKey)));
    } catch (...) {
        // A store that cannot be read leaves what was read so far and an
        // empty rest; the user starts with fewer marks, never a broken screen.
    }
    // Outside the try block, so a failed read also ends loaded, and set before the notice so that
    // listeners find isLoaded() true.
    m_loaded = true;
    notify();
}

// Each flag selects a value to store; `last` covers both the last place and the map per tool. An
// exception from one write skips those after it.
void StudyMarks::write(bool last, bool recent, bool saved) {
    try {
        if (last) {
            if (m_last)
                m_backend->writeString(kLastKey, m_last->toJsonText());
            else
                m_backend->remove(kLastKey);
            QString map = QStringLiteral("{");
            // QHash has no stable order, so the separate list of tools decides the order of the
            // stored map.
            for (const QString& tool : m_toolOrder) {
                if (map.size() > 1) map += QLatin1Char(',');
                map += quoted(tool) + QLatin1Char(':') + m_byTool.value(tool).toJsonText();
            }
            m_backend->writeString(kByToolKey, map + QLatin1Char('}'));
        }
        if (recent) m_backend->writeString(kRecentKey, listText(m_recent));
        if (saved) m_backend->writeString(kSavedKey, listText(m_saved));
    } catch (...) {
        // Memory keeps the new state; the next write that succeeds stores it.
    }
}

// Parameters are taken by value because a coroutine may outlive the caller's arguments across a
// co_await.
QCoro::Task<void> StudyMarks::visit(StudyPlace place) {
    co_await load();
    m_last = place;
    // Must come before the insert: afterwards contains() is true for every tool, and a new one
    // would never enter m_toolOrder or the stored map.
    if (!m_byTool.contains(place.tool)) m_toolOrder.append(place.tool);
    m_byTool.insert(place.tool, place);
    const QString id = place.id();
    // Taking out the older entry with the same id first moves a revisited place to the front
    // instead of doubling it. The cut then drops the oldest from the back.
    m_recent.removeIf([&](const StudyPlace& p) { return p.id() == id; });
    m_recent.prepend(place);
    if (m_recent.size() > kRecentLimit) m_recent.resize(kRecentLimit);
    notify();
    write(true, true, false);
}

QCoro::Task<bool> StudyMarks::toggle(StudyPlace place) {
    co_await load();
    const QString id = place.id();
    if (isSaved(id)) {
        // remove() notifies and writes by itself, so this branch does neither.
        co_await remove(id);
        co_return false;
    }
    m_saved.prepend(place);
    notify();
    write(false, false, true);
    co_return true;
}

void StudyMarks::dropSaved(const QString& id) {
    m_saved.removeIf([&](const StudyPlace& p) { return p.id() == id; });
}

QCoro::Task<void> StudyMarks::remove(QString id) {
    co_await load();
    dropSaved(id);
    notify();
    write(false, false, true);
}

QCoro::Task<void> StudyMarks::setNote(QString id, QString text) {
    co_await load();
    // A text that is blank after trimming clears the note. An id that is not saved ends the loop
    // with no notice and no write.
    for (StudyPlace& place : m_saved) {
        if (place.id() != id) continue;
        const QString trimmed = text.trimmed();
        place = trimmed.isEmpty() ? place.copyWith(std::nullopt, true) : place.copyWith(trimmed);
        notify();
        write(false, false, true);
        // Leaves at once, because a listener may have changed m_saved during the notice and the
        // loop must not go on over it.
        co_return;
    }
}

QCoro::Task<void> StudyMarks::restore(StudyPlace place, int position) {
    co_await load();
    if (isSaved(place.id())) co_return;
    // With two places saved, position 99 becomes 2 and appends, and -3 becomes 0 and goes to the
    // front.
    m_saved.insert(qBound(0, position, static_cast<int>(m_saved.size())), place);
    notify();
    write(false, false, true);
}

QCoro::Task<void> StudyMarks::clearRecent() {
    co_await load();
    m_recent.clear();
    m_toolOrder.clear();
    m_byTool.clear();
    m_last.reset();
    notify();
    // With m_last empty this removes its key, and the map and the recent list are stored as {} and
    // []. The saved places stay as they are.
    write(true, true, false);
}

bool StudyMarks::isSaved(const QString& id) const {
    // Compares ids only, so a place visited at another time or carrying a note still counts as the
    // same one.
    for (const StudyPlace& p : m_saved)
        if (p.id() == id) return true;
    return false;
}

std::optional<StudyPlace> StudyMarks::lastIn(const QString& tool) const {
    const auto it = m_byTool.constFind(tool);
    if (it == m_byTool.cend()) return std::nullopt;
    return *it;
}
