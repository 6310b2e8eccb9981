/*
 * Keeps one list of names for the whole process and replaces the built-in entries with described
 * ones after a successful read of the asset. Callers await ensureLoaded or settle; those that
 * arrive during a read join it, and readDescriptions passes the text through withDescriptions and
 * stores the outcome in the shared State. names() and the search use whichever list stands at that
 * moment, so they work before, during and without a load. The State has no lock, so its users must
 * stay on one thread.
 */
#include "features/asma_husna/asma_husna_data.h"

#include "core/content/content_loader.h"
#include "core/content/json_asset.h"
#include "core/content/shared_task.h"
#include "core/l10n/numerals.h"
#include "core/text/arabic_search_normalizer.h"
#include "platform/base/error_text.h"

#include <QDebug>

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>

#include <exception>

const QString AsmaHusnaData::kDescriptionsAsset = QStringLiteral("assets/data/asma_husna/descriptions.json");

// Named outside the anonymous namespace: the loading coroutine's frame, a
// class of the program, holds a reference to it.
namespace husna_descriptions {

// pending is set only while a read is under way. settled stays true after a failure, even while a
// retry runs, and loaded is never filled together with an error.
struct State {
    std::optional<QList<HusnaName>> loaded;
    std::optional<QFuture<void>> pending;
    bool settled = false;
    std::optional<QString> error;
    int generation = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace husna_descriptions

using husna_descriptions::State;
using husna_descriptions::state;

namespace {

QCoro::Task<void> readDescriptions(int generation) {
    std::exception_ptr failure;
    std::optional<QList<HusnaName>> list;
    try {
        const QString text = co_await loadContentString(AsmaHusnaData::kDescriptionsAsset);
        list = AsmaHusnaData::withDescriptions(JsonAsset::decodeText(AsmaHusnaData::kDescriptionsAsset, text));
    } catch (...) {
        // Held back so that the state is brought up to date before the error reaches the waiting
        // callers.
        failure = std::current_exception();
    }
    State& s = state();
    // A reset during the read has raised the generation, so the outcome belongs to a discarded
    // state and is dropped, an error included.
    if (s.generation != generation) co_return;
    s.settled = true;
    s.pending.reset();
    if (failure) {
        s.error = errorText(failure);
        std::rethrow_exception(failure);
    }
    s.error.reset();
    s.loaded = std::move(list);
}

}  // namespace

const QList<HusnaName>& AsmaHusnaData::baseNames() {
    static const QList<HusnaName> names = {
#include "features/asma_husna/asma_husna_names.inc"
    };
    return names;
}

// The list behind the reference can change after a load, but indices stay valid, since
// withDescriptions keeps the size and order.
const QList<HusnaName>& AsmaHusnaData::names() {
    const State& s = state();
    return s.loaded ? *s.loaded : baseNames();
}

bool AsmaHusnaData::isLoaded() { return state().loaded.has_value(); }

bool AsmaHusnaData::hasSettled() { return state().settled; }

std::optional<QString> AsmaHusnaData::lastError() { return state().error; }

QCoro::Task<void> AsmaHusnaData::ensureLoaded() {
    State& s = state();
    if (s.loaded) co_return;
    if (!s.pending) {
        // Kept in a local first: storing a finished future in pending would undo the clearing done
        // by the read, and after a failure each later call would await that old error.
        QFuture<void> future = shareTask(readDescriptions(s.generation));
        // A read that finished at once has already settled the state.
        if (future.isFinished()) {
            co_await future;
            co_return;
        }
        s.pending = future;
    }
    // A copy of its own, because the read resets pending while this caller is still waiting.
    QFuture<void> future = *s.pending;
    co_await future;
}

QCoro::Task<void> AsmaHusnaData::settle() {
    try {
        co_await ensureLoaded();
    } catch (const std::exception&) {
        // The names and their short meanings still show; the next screen to
        // open reads the descriptions again.
        qWarning().noquote() << QStringLiteral("AsmaHusna: descriptions not loaded:")
                             << lastError().value_or(QString());
    }
}

QList<HusnaName> AsmaHusnaData::withDescriptions(const QJsonValue& root) {
    const QList<HusnaName>& base = baseNames();
    if (!root.isArray()) throw ContentFormatError(QStringLiteral("asma descriptions: the root is not a list"));
    const QJsonArray items = root.toArray();
    // Texts are paired by position alone, so one missing entry would shift all later ones to the
    // wrong names; the whole asset is refused instead.
    if (items.size() != base.size())
        throw ContentFormatError(QStringLiteral("asma descriptions count (") + QString::number(items.size()) +
                                 QStringLiteral(") != base names (") + QString::number(base.size()) +
                                 QStringLiteral(")"));
    QList<HusnaName> out;
    out.reserve(base.size());
    for (qsizetype i = 0; i < base.size(); ++i) {
        const QJsonValue item = items.at(i);
        if (!item.isObject())
            throw ContentFormatError(QStringLiteral("asma descriptions: entry %1 is not an object").arg(i));
        const QJsonValue text = item.toObject().value(QStringLiteral("text"));
        if (!text.isString() && !text.isNull() && !text.isUndefined())
            throw ContentFormatError(
                QStringLiteral("asma descriptions: entry %1 has a text that is not a string").arg(i));
        const QString trimmed = text.toString().trimmed();
        out.append({base[i].name, base[i].meaning, trimmed.isEmpty() ? base[i].meaning : trimmed});
    }
    return out;
}

void AsmaHusnaData::resetForTesting() {
    State& s = state();
    // State{} would set the generation back to 0, the number a read still running may hold.
    // Counting on from the old value, 0 to 1, keeps that read from writing here.
    const int generation = s.generation + 1;
    s = State{};
    s.generation = generation;
}

QList<int> filterAsmaNameIndices(const QString& query) {
    const QList<HusnaName>& list = AsmaHusnaData::names();
    QList<int> out;
    const QString q = normalizeArabicForQuranSearch(query);
    for (int i = 0; i < list.size(); ++i) {
        if (q.isEmpty()) {
            out.append(i);
            continue;
        }
        const HusnaName& entry = list[i];
        const QString number = QString::number(i + 1);
        const QString candidates[] = {entry.name, entry.meaning, entry.description.value_or(QString()), number,
                                      formatNumerals(number)};
        for (const QString& candidate : candidates) {
            // Matches parts of a text, numbers included: "10" finds entry 10 and entry 100, which
            // are indices 9 and 99.
            if (normalizeArabicForQuranSearch(candidate).contains(q)) {
                out.append(i);
                // One hit is enough; going on could list the same index twice.
                break;
            }
        }
    }
    return out;
}
