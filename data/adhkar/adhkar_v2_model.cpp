/*
 * Turns database rows into typed adhkar records and checks column types on the way. The builders
 * read through the strict helpers, which look a column up by name and throw AdhkarV2RowError on a
 * wrong type, so a bad row never yields a half-filled record. Optional columns stay empty or take
 * a default. The remaining functions need no row: resolve maps an old key to a current one, the
 * flag parser splits a stored list, and titlesForChapter supplies display titles for a repository
 * query.
 */
#include "data/adhkar/adhkar_v2_model.h"

namespace {

// Column names are string literals: each is made a QString once, since
// every entry of every list looks up about twenty of them.
const QString& columnName(const char* name) {
    // Keyed by the pointer, not the characters, so pass string literals, whose address and text
    // stay fixed. Use the returned reference at once: a later insert may move the stored strings.
    static QHash<const char*, QString> names;
    auto it = names.find(name);
    if (it == names.end()) it = names.insert(name, QString::fromLatin1(name));
    return *it;
}

const QVariant& cachedColumn(const SqlRow& row, const char* name) {
    // An absent column gives this invalid value, so strict readers reject it and optional readers
    // treat it like NULL. A misspelt name in an optional read therefore goes unnoticed.
    static const QVariant missing;
    const auto it = row.constFind(columnName(name));
    return it == row.constEnd() ? missing : *it;
}

[[noreturn]] void badColumn(const char* name, const char* kind) {
    throw AdhkarV2RowError(QStringLiteral("adhkar_v2 row: column \"%1\" is not %2")
                               .arg(QString::fromLatin1(name), QString::fromLatin1(kind)));
}

QString strictText(const SqlRow& row, const char* name) {
    const QVariant& v = cachedColumn(row, name);
    // Tests the stored type, because toString would also turn a number into text without
    // complaint.
    if (v.typeId() != QMetaType::QString) badColumn(name, "text");
    return v.toString();
}

qint64 strictInt(const SqlRow& row, const char* name) {
    const QVariant& v = cachedColumn(row, name);
    // Accepts 64-bit integers alone; text such as "5" throws, though toLongLong could convert it.
    if (v.typeId() != QMetaType::LongLong) badColumn(name, "an integer");
    return v.toLongLong();
}

std::optional<QString> strictOptionalText(const SqlRow& row, const char* name) {
    const QVariant& v = cachedColumn(row, name);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() != QMetaType::QString) badColumn(name, "text or NULL");
    return v.toString();
}

std::optional<qint64> strictOptionalInt(const SqlRow& row, const char* name) {
    const QVariant& v = cachedColumn(row, name);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() != QMetaType::LongLong) badColumn(name, "an integer or NULL");
    return v.toLongLong();
}

}  // namespace

AdhkarV2EntrySource AdhkarV2EntrySource::fromMap(const SqlRow& row) {
    // The calls whose result is dropped are checks: they throw if a required column is missing or
    // mistyped.
    strictInt(row, "id");
    strictInt(row, "recitation_entry_id");
    strictText(row, "collection_id");
    strictText(row, "original_text_ar");
    AdhkarV2EntrySource source;
    source.sourceType = strictText(row, "source_type");
    source.referenceRaw = strictOptionalText(row, "reference_raw");
    source.benefitRaw = strictOptionalText(row, "benefit_raw");
    source.sourceCitationRaw = strictOptionalText(row, "source_citation_raw");
    return source;
}

AdhkarV2RecitationEntry AdhkarV2RecitationEntry::fromJoinedMap(const SqlRow& row) {
    AdhkarV2RecitationEntry e;
    e.id = strictInt(row, "id");
    e.entryKey = strictText(row, "entry_key");
    e.entryFingerprint = strictText(row, "entry_fingerprint");
    e.textUnitId = strictInt(row, "text_unit_id");
    e.contextKey = strictText(row, "context_key");
    e.displayTitleAr = strictText(row, "display_title_ar");
    // NULL becomes 1, but a stored 0 stays 0 here and is raised to 1 later by target().
    e.repeatCount = static_cast<int>(strictOptionalInt(row, "repeat_count").value_or(1));
    e.verificationStatus = strictText(row, "verification_status");
    e.scholarlyReviewStatus =
        strictOptionalText(row, "scholarly_review_status").value_or(QStringLiteral("pending_scholarly_review"));
    e.benefitDisplayAr = strictOptionalText(row, "benefit_display_ar");
    e.textAr = strictText(row, "text_ar");
    e.textNorm = strictText(row, "text_norm");
    e.conflictFlags = parseAdhkarV2ConflictFlags(cachedColumn(row, "conflict_flags_json"));
    // The preferred source is read from the joined columns in place, with
    // the same requirements as a row of its own.
    const QVariant& sourceId = cachedColumn(row, "source_id");
    // The LEFT JOIN yields NULL for source_id when there is no preferred source; preferredSource
    // then stays empty and the source columns are not checked.
    if (sourceId.isValid() && !sourceId.isNull()) {
        strictInt(row, "source_id");
        strictText(row, "source_collection_id");
        strictText(row, "original_text_ar");
        AdhkarV2EntrySource source;
        source.sourceType = strictText(row, "source_type");
        source.referenceRaw = strictOptionalText(row, "reference_raw");
        source.benefitRaw = strictOptionalText(row, "benefit_raw");
        source.sourceCitationRaw = strictOptionalText(row, "source_citation_raw");
        e.preferredSource = std::move(source);
    }
    return e;
}

AdhkarV2CategoryEntry AdhkarV2CategoryEntry::fromJoinedMap(const SqlRow& row) {
    return AdhkarV2CategoryEntry(AdhkarV2RecitationEntry::fromJoinedMap(row));
}

AdhkarV2Category AdhkarV2Category::fromMap(const SqlRow& row) {
    AdhkarV2Category c;
    c.id = strictText(row, "id");
    strictText(row, "slug");
    strictText(row, "section_id");
    c.titleAr = strictText(row, "title_ar");
    // The count comes from a subquery in the repository's column list; a row without it gives 0.
    c.itemCount = static_cast<int>(strictOptionalInt(row, "item_count").value_or(0));
    return c;
}

AdhkarV2Collection AdhkarV2Collection::fromMap(const SqlRow& row) {
    AdhkarV2Collection c;
    c.id = strictText(row, "id");
    strictText(row, "slug");
    c.titleAr = strictText(row, "title_ar");
    strictText(row, "collection_type");
    // NULL counts as browsable; a stored value other than 1 does not.
    c.isBrowsable = strictOptionalInt(row, "is_browsable").value_or(1) == 1;
    return c;
}

AdhkarV2CollectionChapter AdhkarV2CollectionChapter::fromMap(const SqlRow& row) {
    AdhkarV2CollectionChapter c;
    c.id = strictInt(row, "id");
    strictText(row, "collection_id");
    strictText(row, "source_chapter_id");
    c.titleAr = strictText(row, "title_ar");
    return c;
}

QString AdhkarV2IdentityMaps::resolve(const QString& key) const {
    if (isStableKey(key)) return aliases.value(key, key);
    if (isDerivedFingerprint(key)) {
        // The fingerprint map wins over an alias: with "re/x" leading to "re_1" there and to
        // "re_2" in aliases, the result is "re_1". A key found in neither comes back unchanged.
        if (const auto it = fingerprintToKey.constFind(key); it != fingerprintToKey.constEnd()) return *it;
        return aliases.value(key, key);
    }
    return aliases.value(key, key);
}

QStringList parseAdhkarV2ConflictFlags(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    const QString raw = value.toString();
    if (raw.isEmpty() || raw == QLatin1String("[]")) return {};
    const QString trimmed = raw.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) return {raw};
    QStringList flags;
    const QString inner = trimmed.size() >= 2 ? trimmed.mid(1, trimmed.size() - 2) : QString();
    for (QString piece : inner.split(QLatin1Char(','))) {
        // Trimming comes before the quotes are removed, so spaces inside quotes survive. For ["a",
        // "b c",,] the pieces are "a", "b c" and two empty ones, giving the flags a and b c.
        piece = piece.trimmed().remove(QLatin1Char('"'));
        if (!piece.isEmpty()) flags << piece;
    }
    return flags;
}

QStringList AdhkarV2HarvelloResolver::titlesForChapter(const QString& chapterTitle) {
    // The match is exact, and the titles must equal display_title_ar to the character. Their order
    // here has no effect, as the query sorts by source id.
    if (chapterTitle == QStringLiteral("الدعاء للوالدين والأهل والذرية"))
        return {QStringLiteral("نوح 28"),     QStringLiteral("الإسراء 24"),  QStringLiteral("الفرقان 74"),
                QStringLiteral("الفرقان 65"), QStringLiteral("آل عمران 38"), QStringLiteral("إبراهيم 40"),
                QStringLiteral("الأحقاف 15")};
    return {};
}
