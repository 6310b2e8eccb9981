#pragma once

#include "features/quran_base/view/labels/print_label.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/observable.h"

#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The print's own lettering of surah names, hizb numbers, page digits and
// catchwords, loaded once per run from two shipped assets. Before a load
// finished, or when an asset is missing, every look-up gives none and the
// callers draw their text instead. A failed load is retried on the next call.
class MushafPrintLabels {
public:
    static inline const QString kLabelsAsset = QStringLiteral("assets/mushaf_print/tavel_print_labels.json.gz");
    static inline const QString kCatchwordsAsset = QStringLiteral("assets/mushaf_print/tavel_catchwords.json.gz");

    struct Labels {
        QHash<int, PrintLabelRef> surahs;
        QHash<int, PrintLabelRef> hizbs;
        QHash<int, PrintLabelRef> digits;
        std::vector<int> pageHizb;  // entry i: the hizb printed at the foot of page i + 1
        QStringList dropped;        // labels whose path text is malformed, as "surahs/12"
    };
    struct Catchwords {
        QHash<int, PrintLabelRef> byPage;
        QStringList dropped;
    };

    // `bundle` defaults to the application's assets.
    explicit MushafPrintLabels(AssetBundle* bundle = nullptr);
    ~MushafPrintLabels();
    MushafPrintLabels(const MushafPrintLabels&) = delete;
    MushafPrintLabels& operator=(const MushafPrintLabels&) = delete;

    // Safe to call repeatedly; never fails. Calls while a load runs share it.
    QFuture<void> ensureLoaded();
    QFuture<void> ensureCatchwords();

    PrintLabelRef surah(int n) const;
    PrintLabelRef hizb(int n) const;
    PrintLabelRef digit(int d) const;
    PrintLabelRef catchword(int page) const;
    // The hizb printed at the foot of a page, if known.
    std::optional<int> pageHizb(int page) const;
    bool labelsLoaded() const { return m_labels.has_value(); }
    bool catchwordsLoaded() const { return m_catchwords.has_value(); }

    // Raised by one after each successful load of either asset.
    Observable<int> revision{0};

    // Throws ContentFormatError for a non-integer key or a wrong shape; a
    // label with a malformed path is dropped (its text fallback draws).
    static Labels parseLabels(const QJsonValue& json);
    static Catchwords parseCatchwords(const QJsonValue& json);

private:
    template <typename T>
    QFuture<void> ensure(std::optional<QFuture<void>>& load, std::optional<T>& stored, const QString& asset,
                         T (*parse)(const QJsonValue&), const QString& line);

    AssetBundle* m_bundle;
    // Loads still running when the store goes store nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<QFuture<void>> m_labelsLoad;
    std::optional<QFuture<void>> m_catchwordsLoad;
    std::optional<Labels> m_labels;
    std::optional<Catchwords> m_catchwords;
};
