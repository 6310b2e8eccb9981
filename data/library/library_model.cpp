/*
 * Turns JSON, hadith collections and installed packs into the library's model values: categories
 * and books, prose content, and tafsir by surah and ayah. The JSON builders share the small field
 * readers at the top, which answer a missing or null optional field with nothing and throw
 * StateError for a value of the wrong type, so a damaged file fails instead of loading half read.
 * Files of one surah take a faster path: a streaming reader hands each entry to a functor that
 * appends it to the surah under construction. When that reader gives up, its entries are discarded
 * and Qt's JSON parser reads the whole text again.
 */
#include "data/library/library_model.h"

#include "data/hadith/hadith_model.h"
#include "data/library/library_packs.h"
#include "platform/base/errors.h"
#include "platform/compress/compression.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// QJsonObject::value answers Undefined for a key that isn't there, so a missing key and an
// explicit null both lead to the caller's default.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void wrongType(const char* key, const char* what) {
    throw StateError(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(what)));
}

// Nothing for a missing or null key, but a value of another type throws: a number where text
// belongs is treated as a broken file, not as a reason to use the default.
std::optional<QString> optText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v)) return std::nullopt;
    if (!v.isString()) wrongType(key, "text");
    return v.toString();
}

QString reqText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v)) throw StateError(QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
    if (!v.isString()) wrongType(key, "text");
    return v.toString();
}

// JSON numbers arrive as doubles and are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. The
// finite check comes before the cast because converting an infinity or NaN to an integer is
// undefined.
std::optional<qint64> optNumber(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v)) return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble())) wrongType(key, "a number");
    return static_cast<qint64>(std::trunc(v.toDouble()));
}

std::optional<bool> optBool(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v)) return std::nullopt;
    if (!v.isBool()) wrongType(key, "a boolean");
    return v.toBool();
}

QJsonArray optArray(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (absent(v)) return {};
    if (!v.isArray()) wrongType(key, "an array");
    return v.toArray();
}

QJsonObject objectAt(const QJsonValue& v) {
    if (!v.isObject()) throw StateError(QStringLiteral("an entry is not an object"));
    return v.toObject();
}

// The first key present (a later name is the older spelling).
std::optional<QString> optTextOf(const QJsonObject& o, const char* key, const char* fallback) {
    if (!absent(o.value(QLatin1String(key)))) return optText(o, key);
    return optText(o, fallback);
}

// The choice between the two names rests on presence alone: if `key` holds a value of the wrong
// type this throws, even when `fallback` holds a good one.
std::optional<qint64> optNumberOf(const QJsonObject& o, const char* key, const char* fallback) {
    if (!absent(o.value(QLatin1String(key)))) return optNumber(o, key);
    return optNumber(o, fallback);
}

// Without copying: a surah's entries can be long.
bool blank(const QString& text) {
    // Empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

LibraryCategory LibraryCategory::fromJson(const QJsonObject& o) {
    LibraryCategory c;
    c.id = reqText(o, "id");
    c.titleAr = reqText(o, "title_ar");
    c.subtitleAr = optText(o, "subtitle_ar").value_or(QString());
    c.icon = optText(o, "icon").value_or(QStringLiteral("book"));
    c.sortOrder = int(optNumber(o, "sort_order").value_or(0));
    return c;
}

LibraryBook LibraryBook::fromJson(const QJsonObject& o) {
    LibraryBook b;
    b.id = reqText(o, "id");
    b.slug = reqText(o, "slug");
    b.categoryId = reqText(o, "category_id");
    const QString type = optText(o, "type").value_or(QString());
    // A missing or unknown type becomes a placeholder instead of an error, so an index naming a
    // type this code doesn't know still loads. The status and source kind below fall back in the
    // same way.
    b.type = type == QLatin1String("hadithCollection") ? LibraryBookType::hadithCollection
             : type == QLatin1String("proseBook")      ? LibraryBookType::proseBook
             : type == QLatin1String("tafsirBook")     ? LibraryBookType::tafsirBook
             : type == QLatin1String("adhkarBook")     ? LibraryBookType::adhkarBook
                                                       : LibraryBookType::placeholder;
    b.titleAr = reqText(o, "title_ar");
    b.subtitleAr = optText(o, "subtitle_ar").value_or(QString());
    b.shortTitleAr = optText(o, "short_title_ar");
    b.authorAr = optText(o, "author_ar");
    b.coverAsset = optText(o, "cover_asset");
    const QString status = optText(o, "status").value_or(QString());
    b.status = status == QLatin1String("available")      ? LibraryBookStatus::available
               : status == QLatin1String("downloadable") ? LibraryBookStatus::downloadable
                                                         : LibraryBookStatus::comingSoon;
    const QString source = optText(o, "source_kind").value_or(QString());
    // LibrarySourceKind::download can't come from JSON: it is set in fromTafsirPack, and a
    // "download" written here would end as a placeholder.
    b.sourceKind = source == QLatin1String("asset")    ? LibrarySourceKind::asset
                   : source == QLatin1String("hadith") ? LibrarySourceKind::hadith
                   : source == QLatin1String("remote") ? LibrarySourceKind::remote
                                                       : LibrarySourceKind::placeholder;
    b.asset = optText(o, "asset");
    b.hadithCollectionId = optNumber(o, "hadith_collection_id");
    b.itemCount = optNumber(o, "item_count").value_or(0);
    b.sortOrder = int(optNumber(o, "sort_order").value_or(0));
    b.displayUnitAr = optText(o, "display_unit_ar");
    // Compared as a JSON value instead of through optText, so a missing, null or non-text field
    // simply gives false and doesn't throw.
    b.hafsScript = o.value(QLatin1String("quran_script")) == QJsonValue(QStringLiteral("hafs"));
    return b;
}

// Slugs outside the two cases get no cover, so a new collection needs its slug added here along
// with its image. For example "bukhari" gives assets/images/hadith/bukhari_cover.webp, while
// "lulu_marjan" has its image in another folder and is answered first.
std::optional<QString> hadithCoverAsset(const QString& slug) {
    static const QStringList hadithCovers{QStringLiteral("qudsi_40"),      QStringLiteral("bulugh_maram"),
                                          QStringLiteral("riyad_salihin"), QStringLiteral("adab_mufrad"),
                                          QStringLiteral("bukhari"),       QStringLiteral("muslim")};
    if (slug == QLatin1String("lulu_marjan")) return QStringLiteral("assets/images/library/lulu_marjan_cover.webp");
    if (hadithCovers.contains(slug)) return QStringLiteral("assets/images/hadith/%1_cover.webp").arg(slug);
    return std::nullopt;
}

// Builds the book entry from the collection's own record, so its count and title follow that
// record. The slug gets a "hadith_" prefix in the id ("muslim" becomes "hadith_muslim") but stays
// bare in `slug`, which the cover lookup matches against.
LibraryBook LibraryBook::fromHadithCollection(const HadithCollection& collection) {
    LibraryBook b;
    b.id = QStringLiteral("hadith_") + collection.slug;
    b.slug = collection.slug;
    b.categoryId = QStringLiteral("hadith");
    b.type = LibraryBookType::hadithCollection;
    b.titleAr = collection.nameAr;
    b.subtitleAr = QStringLiteral("كتاب حديث");
    b.status = LibraryBookStatus::available;
    b.sourceKind = LibrarySourceKind::hadith;
    b.itemCount = collection.hadithCount;
    // The collection's id doubles as its place in the list.
    b.sortOrder = int(collection.id);
    b.coverAsset = hadithCoverAsset(collection.slug);
    b.hadithCollectionId = collection.id;
    b.displayUnitAr = QStringLiteral("حديث");
    return b;
}

// The "qp_" prefix goes into both id and slug, so a pack with id "x" becomes "qp_x" in each.
// `asset` carries the pack's folder here, and the caller picks the sort order.
LibraryBook LibraryBook::fromTafsirPack(const LibraryPackInfo& pack, const QString& folder, int sortOrder) {
    LibraryBook b;
    b.id = QStringLiteral("qp_") + pack.id;
    b.slug = b.id;
    b.categoryId = QStringLiteral("tafsir");
    b.type = LibraryBookType::tafsirBook;
    b.titleAr = pack.title;
    b.subtitleAr = QStringLiteral("تفسير");
    b.authorAr = pack.author;
    b.status = LibraryBookStatus::available;
    b.sourceKind = LibrarySourceKind::download;
    b.itemCount = pack.ayahs;
    b.sortOrder = sortOrder;
    b.asset = folder;
    return b;
}

// Linear search that returns a copy; if two books share an id, the first in list order wins.
std::optional<LibraryBook> LibraryIndex::book(const QString& id) const {
    for (const LibraryBook& b : books)
        if (b.id == id) return b;
    return std::nullopt;
}

// Walks chapters, sections and blocks in file order, without sorting. An absent id is built from
// the parent's id: for book "b", chapter 2, section 3 and a first block without an order, the
// block becomes "b-chapter-2-section-3-block-1". A missing chapter or section number counts as 0,
// so siblings lacking both id and number end up with the same id.
BookContent BookContent::fromJson(const QJsonObject& book, const QString& bookId) {
    BookContent content;
    for (const QJsonValue& cv : optArray(book, "chapters")) {
        const QJsonObject c = objectAt(cv);
        const qint64 chapterNumber = optNumber(c, "number").value_or(0);
        const QString chapterId =
            optText(c, "id").value_or(bookId + QStringLiteral("-chapter-") + QString::number(chapterNumber));
        BookChapter chapter;
        chapter.titleAr = reqText(c, "title_ar");
        // The results of these two calls are dropped; they remain as type checks, so a subtitle or
        // contents title that isn't text still rejects the book. The parent section id and the
        // footnotes below are handled alike.
        optText(c, "subtitle_ar");
        optText(c, "toc_title_ar");
        chapter.untitled = optBool(c, "untitled").value_or(false);
        for (const QJsonValue& sv : optArray(c, "sections")) {
            const QJsonObject s = objectAt(sv);
            const qint64 sectionNumber = optNumber(s, "number").value_or(0);
            BookSection section;
            section.id =
                optText(s, "id").value_or(chapterId + QStringLiteral("-section-") + QString::number(sectionNumber));
            section.titleAr = reqText(s, "title_ar");
            section.tocTitleAr = optText(s, "toc_title_ar");
            optText(s, "parent_section_id");
            section.untitled = optBool(s, "untitled").value_or(false);
            const QJsonArray blocks = optArray(s, "blocks");
            for (qsizetype i = 0; i < blocks.size(); ++i) {
                const QJsonObject b = objectAt(blocks.at(i));
                // The fallback order is the block's position counted from 1, which keeps generated
                // block ids distinct when none of a section's blocks carries an order or an id.
                const qint64 order = optNumber(b, "order").value_or(i + 1);
                ContentBlock block;
                block.id = optText(b, "id").value_or(section.id + QStringLiteral("-block-") + QString::number(order));
                const QString type = optText(b, "type").value_or(QString());
                block.type = type == QLatin1String("heading")     ? ContentBlockType::heading
                             : type == QLatin1String("quote")     ? ContentBlockType::quote
                             : type == QLatin1String("reference") ? ContentBlockType::reference
                             : type == QLatin1String("footnote")  ? ContentBlockType::footnote
                                                                  : ContentBlockType::paragraph;
                block.textAr = optText(b, "text_ar").value_or(QString());
                block.tocTitleAr = optText(b, "toc_title_ar");
                block.reference = optText(b, "reference");
                optArray(b, "footnotes");
                // Without a page number the field keeps its default, so a block with no page isn't
                // mistaken for one on page 0.
                if (auto page = optNumber(b, "page")) block.page = int(*page);
                section.blocks.append(std::move(block));
            }
            chapter.sections.append(std::move(section));
        }
        content.chapters.append(std::move(chapter));
    }
    return content;
}

// Accepts two spellings for the numbers and the text. Missing numbers become 0 and missing text
// becomes empty; nothing is rejected for that here, and TafsirSurah::fromJson drops the blank ones
// afterwards.
TafsirAyah TafsirAyah::fromJson(const QJsonObject& o) {
    TafsirAyah a;
    a.surah = int(optNumberOf(o, "surah_num", "surah").value_or(0));
    a.ayah = int(optNumberOf(o, "ayah_num", "ayah").value_or(0));
    // Built from the surah and ayah alone, e.g. "tafsir-surah-2-ayah-255", without the book's id.
    a.id = optText(o, "id").value_or(QStringLiteral("tafsir-surah-%1-ayah-%2").arg(a.surah).arg(a.ayah));
    a.textAr = optTextOf(o, "text_ar", "tafsir_ar").value_or(QString());
    return a;
}

// Reads an ayah out of a prose-style block whose text may open with the Arabic word for "the
// ayah", a number and a colon. With "الآية 5: text" the ayah is 5 and the body "text". Without
// that opening the whole text is kept and the ayah comes from "order". Nothing is returned when
// neither gives a number of at least 1.
std::optional<TafsirAyah> TafsirAyah::fromLegacyBlock(const QJsonObject& block, int surah) {
    // Static, so the pattern is compiled once. Dot has to match line breaks or a body of several
    // lines would fail to reach \z, and the Unicode option lets \s accept spaces beyond ASCII. The
    // digits are spelled [0-9], so that option doesn't widen them to other numerals.
    static const QRegularExpression prefix(QStringLiteral("\\Aالآية\\s+([0-9]+):\\s*(.*)\\z"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    // Trimmed before matching because \A ties the pattern to the very first character; leading
    // white space would otherwise hide the prefix.
    const QString text = optText(block, "text_ar").value_or(QString()).trimmed();
    int ayah = 0;
    QString body = text;
    const QRegularExpressionMatch m = prefix.match(text);
    if (m.hasMatch()) {
        // toInt gives 0 for a number too large for an int, and the check below then drops the
        // block.
        ayah = m.captured(1).toInt();
        body = m.captured(2);
    } else {
        ayah = int(optNumber(block, "order").value_or(0));
    }
    if (ayah < 1) return std::nullopt;
    TafsirAyah a;
    a.surah = surah;
    a.ayah = ayah;
    a.textAr = body.trimmed();
    a.id = optText(block, "id").value_or(QStringLiteral("tafsir-surah-%1-ayah-%2").arg(surah).arg(ayah));
    return a;
}

TafsirSurah TafsirSurah::fromJson(const QJsonObject& o) {
    TafsirSurah s;
    s.number = int(optNumberOf(o, "number", "surah_num").value_or(0));
    // An untitled surah is named from its number, so this must come after the number has been
    // read.
    s.titleAr = optTextOf(o, "title_ar", "name_ar").value_or(QStringLiteral("سورة ") + QString::number(s.number));
    for (const QJsonValue& v : optArray(o, "ayahs")) {
        TafsirAyah a = TafsirAyah::fromJson(objectAt(v));
        if (!blank(a.textAr)) s.ayahs.append(std::move(a));
    }
    // Stable, so entries with the same ayah number keep the order they had in the file.
    std::stable_sort(s.ayahs.begin(), s.ayahs.end(),
                     [](const TafsirAyah& a, const TafsirAyah& b) { return a.ayah < b.ayah; });
    return s;
}

namespace {

// A reader of the per-surah file's one shape, [[ayah, "text"], ...], straight
// from the bytes: the general JSON parser builds a whole document first and
// then copies every text out of it, most of the read's time. It answers only
// for input it reads exactly as the general parser would (whole-number ayahs,
// the common escapes, valid UTF-8) and gives up on anything else, which the
// general parser then reads or refuses with its own message.
//
// It takes the file in pieces as a decoder hands them over, reading every
// entry a piece completes and keeping only an unfinished one for the next.
class SurahFileReader {
public:
    // Calls `entry(ayah, text)` for each entry the piece completes; false
    // when the input is not of the plain shape (entries already passed on
    // must then be discarded).
    template <typename Entry>
    bool feed(const char* data, qsizetype size, Entry&& entry) {
        // With nothing pending the piece is read in place, and just its unread tail is copied.
        // Otherwise the piece is joined to the tail and the unfinished entry read again from its
        // start. Fed `[[1,"a"],[2,"b` and then `c"]]`, the first call passes on entry 1, uses 9
        // bytes and keeps `[2,"b`; the second passes on (2, "bc") and closes the array.
        if (m_pending.isEmpty()) {
            const qsizetype used = readFrom(data, data + size, entry);
            if (used < 0) return false;
            m_pending.append(data + used, size - used);
        } else {
            m_pending.append(data, size);
            const qsizetype used = readFrom(m_pending.constData(), m_pending.constData() + m_pending.size(), entry);
            if (used < 0) return false;
            m_pending.remove(0, used);
        }
        return true;
    }
    // Whether the input ended with the whole array read.
    bool finish() const { return m_state == State::closed && m_pending.isEmpty(); }

private:
    // `first` and `afterComma` both await an entry, but `first` also accepts the closing bracket.
    // That lets `[]` through and refuses a trailing comma as in `[[1,"a"],]`.
    enum class State { opening, first, afterEntry, afterComma, closed };
    // `more` means the bytes ran out inside an entry and it can be retried with a longer buffer;
    // `bad` is final for the input.
    enum class Read { ok, more, bad };

    // Reads on from `begin`: the bytes up to the end of the last whole token
    // read, or -1 when the input is not of the plain shape.
    template <typename Entry>
    qsizetype readFrom(const char* begin, const char* end, Entry& entry) {
        m_p = begin;
        m_end = end;
        for (;;) {
            skipSpace();
            if (m_p == m_end) return m_p - begin;
            const char c = *m_p;
            if (m_state == State::closed) return -1;  // anything but white space after the array
            if (m_state == State::opening) {
                if (c != '[') return -1;
                ++m_p;
                m_state = State::first;
            } else if (m_state == State::afterEntry) {
                if (c != ',' && c != ']') return -1;
                ++m_p;
                m_state = c == ',' ? State::afterComma : State::closed;
            } else if (c == ']' && m_state == State::first) {
                ++m_p;
                m_state = State::closed;
            } else {
                // An entry is taken whole or not at all. On `more` the position before its opening
                // bracket is returned and m_state stays as it was, so feed keeps those bytes and
                // the next call starts the entry afresh. The partly filled `text` is local and
                // goes away with it.
                const char* start = m_p;
                int ayah = 0;
                QString text;
                const Read r = readEntry(ayah, text);
                if (r == Read::bad) return -1;
                if (r == Read::more) return start - begin;
                entry(ayah, std::move(text));
                m_state = State::afterEntry;
            }
        }
    }

    // The four characters JSON allows as white space; isspace would accept others and depends on
    // the locale.
    static bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void skipSpace() {
        while (m_p < m_end && space(*m_p)) ++m_p;
    }
    // `c`, after white space.
    Read expect(char c) {
        skipSpace();
        if (m_p == m_end) return Read::more;
        if (*m_p != c) return Read::bad;
        ++m_p;
        return Read::ok;
    }

    // [ayah, "text"]
    Read readEntry(int& ayah, QString& text) {
        // Each step passes its own `more` or `bad` straight up. `text` must come in empty because
        // readString appends to it.
        Read r = expect('[');
        if (r != Read::ok) return r;
        skipSpace();
        if ((r = readInt(ayah)) != Read::ok) return r;
        if ((r = expect(',')) != Read::ok) return r;
        skipSpace();
        if ((r = readString(text)) != Read::ok) return r;
        return expect(']');
    }

    // -?(0|[1-9][0-9]{0,8}) not followed by a fraction or an exponent.
    Read readInt(int& out) {
        // The loop stops after ten digits, enough to tell that a number is too long while `v`
        // still fits easily. Nine digits fit an int whatever the sign, so 999999999 is read and
        // 1234567890 is left to the general parser.
        if (m_p == m_end) return Read::more;
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        const char* start = m_p;
        qint64 v = 0;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9' && m_p - start <= 9) v = v * 10 + (*m_p++ - '0');
        // A number touching the end of the buffer can't be trusted yet: "12" may turn out to be
        // "123" once the next piece arrives.
        if (m_p == m_end) return Read::more;  // more digits may follow
        const qsizetype digits = m_p - start;
        // No digits at all, too many, or a leading zero: "0" passes and "007" doesn't.
        if (digits == 0 || digits > 9 || (digits > 1 && *start == '0')) return Read::bad;
        if (*m_p == '.' || *m_p == 'e' || *m_p == 'E') return Read::bad;
        out = int(negative ? -v : v);
        return Read::ok;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Converts and checks in one pass what tafsir text is made of, ASCII and
    // two-byte letters (Arabic among them), sized exactly beforehand; the
    // rest of a run from its first longer sequence goes through the general
    // check and conversion. False when the run is not valid UTF-8.
    static bool appendUtf8(QString& out, QByteArrayView run) {
        if (run.isEmpty()) return true;
        const auto* p = reinterpret_cast<const uchar*>(run.data());
        const auto* end = p + run.size();
        qsizetype units = 0;
        // Counts the bytes that aren't continuation bytes (10xxxxxx). ASCII and two-byte letters
        // each have one such byte and need one UTF-16 unit, so the count is exact for them. A
        // four-byte sequence needs two units, but it goes through the branch that appends to the
        // string instead of writing into this space.
        for (const uchar* q = p; q < end; ++q) units += (*q & 0xC0) != 0x80;
        const qsizetype start = out.size();
        out.resize(start + units);
        // Taken after the resize, which may move the string's storage.
        char16_t* const first = reinterpret_cast<char16_t*>(out.data());
        char16_t* to = first + start;
        while (p < end) {
            // A two-byte letter joins the low five bits of its first byte to the low six of its
            // second: D8 A7 gives 0x18 << 6 | 0x27 = 0x0627. First bytes C0 and C1 could only
            // encode ASCII in an overlong form, so they are excluded and end up in the validity
            // check.
            const uchar c = *p;
            if (c < 0x80) {
                *to++ = c;
                ++p;
            } else if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                *to++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
                p += 2;
            } else {
                const QByteArrayView rest(reinterpret_cast<const char*>(p), end - p);
                if (!QUtf8StringView(rest).isValidUtf8()) return false;
                // Drops the slots not yet written before appending; without this the converted
                // rest would land behind leftover units. `to - first` includes the text that was
                // already in `out`.
                out.truncate(to - first);
                out += QString::fromUtf8(rest);
                return true;
            }
        }
        return true;
    }

    // Copies the string as runs of plain bytes between escapes, appending each run in one go. The
    // closing quote is consumed, and on `more` or `bad` the contents of `out` are of no use to the
    // caller.
    Read readString(QString& out) {
        if (m_p == m_end) return Read::more;
        if (*m_p != '"') return Read::bad;
        const char* run = ++m_p;
        for (;;) {
            while (m_p < m_end && *m_p != '"' && *m_p != '\\' && uchar(*m_p) >= 0x20) ++m_p;
            if (m_p == m_end) return Read::more;
            // JSON doesn't allow raw control characters inside a string, so the general parser
            // gets to decide about this input.
            if (uchar(*m_p) < 0x20) return Read::bad;
            // Runs end at ASCII, so each is whole UTF-8 on its own.
            if (!appendUtf8(out, QByteArrayView(run, m_p - run))) return Read::bad;
            if (*m_p == '"') {
                ++m_p;
                return Read::ok;
            }
            // The backslash may be the buffer's last byte, with its letter still to come in the
            // next piece.
            if (m_end - m_p < 2) return Read::more;
            const char c = m_p[1];
            m_p += 2;
            switch (c) {
            case '"':
                out += QLatin1Char('"');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            case '/':
                out += QLatin1Char('/');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_p < 4) return Read::more;
                int u = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(m_p[i]);
                    if (d < 0) return Read::bad;
                    u = u * 16 + d;
                }
                // Surrogates, paired or not, are left to the general parser.
                if (u >= 0xD800 && u <= 0xDFFF) return Read::bad;
                out += QChar(char16_t(u));
                m_p += 4;
                break;
            }
            default:
                return Read::bad;
            }
            // The next run begins after the escape, so the escape's own bytes are never copied as
            // text.
            run = m_p;
        }
    }

    // m_state and m_pending carry over from one feed to the next, so a reader serves a single
    // input. m_p and m_end point into the buffer of the current readFrom call and are set anew by
    // the next one; they mean nothing in between, as m_pending may have moved and the piece
    // belongs to the caller.
    State m_state = State::opening;
    QByteArray m_pending;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
};

// Adds a file's entries to `s`, blank texts left out.
struct SurahEntries {
    // Both members are references: the surah and the book must outlive this object. The surah's
    // number has to be set before the first entry, since ids and ayahs take it from there.
    TafsirSurah& s;
    const LibraryBook& book;
    void operator()(int ayah, QString text) const {
        if (blank(text)) return;
        // The id includes the book, so the same ayah in two books differs: book "qp_x", surah 2,
        // ayah 255 gives "qp_x-surah-2-ayah-255".
        s.ayahs.append(TafsirAyah{QStringLiteral("%1-surah-%2-ayah-%3").arg(book.id).arg(s.number).arg(ayah), s.number,
                                  ayah, std::move(text)});
    }
};

// These files hold nothing but ayah and text pairs, so the surah's number comes from the caller
// and its title is the book's.
TafsirSurah emptySurah(const LibraryBook& book, int surah) {
    TafsirSurah s;
    s.number = surah;
    s.titleAr = book.titleAr;
    return s;
}

}  // namespace

// Tries the streaming reader on the whole text as one piece, then falls back to Qt's parser, which
// also supplies the error for broken JSON. Entries stay in file order on both routes; unlike
// TafsirSurah::fromJson, nothing is sorted here.
TafsirSurah TafsirSurah::fromSurahFile(const QByteArray& json, const LibraryBook& book, int surah) {
    TafsirSurah s = emptySurah(book, surah);
    const SurahEntries add{s, book};
    SurahFileReader reader;
    if (reader.feed(json.constData(), json.size(), add) && reader.finish()) return s;
    // The reader may have added entries before giving up, and the loop below adds the file's
    // entries from the beginning, so keeping them would double those ayahs.
    s.ayahs.clear();

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw StateError(QStringLiteral("tafsir surah: ") + error.errorString());
    if (!doc.isArray()) throw StateError(QStringLiteral("tafsir surah is not an array"));
    const QJsonArray entries = doc.array();
    s.ayahs.reserve(entries.size());
    for (const QJsonValue& v : entries) {
        const QJsonArray pair = v.toArray();
        // One malformed entry rejects the whole surah. The size must be exactly two, so a pair
        // with an extra element is refused as well.
        if (!v.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !std::isfinite(pair.at(0).toDouble()) ||
            !pair.at(1).isString())
            throw StateError(QStringLiteral("tafsir entry is not [ayah, text]"));
        add(int(std::trunc(pair.at(0).toDouble())), pair.at(1).toString());
    }
    return s;
}

// Reads entries while the data is being decompressed instead of waiting for the full text. If the
// reader gives up or the array never closes, the partial surah is abandoned and the data is
// decoded a second time for fromSurahFile, which starts from an empty one.
TafsirSurah TafsirSurah::fromCompressedSurahFile(CompressionFormat format, const QByteArray& compressed,
                                                 const LibraryBook& book, int surah) {
    TafsirSurah s = emptySurah(book, surah);
    const SurahEntries add{s, book};
    SurahFileReader reader;
    bool plain = true;
    Compression::decodeAlongside(format, compressed, [&](const QByteArray& piece) {
        // Assigns and returns in one step: the decoder gets the verdict on this piece, and `plain`
        // keeps it for the check afterwards.
        return plain = reader.feed(piece.constData(), piece.size(), add);
    });
    if (plain && reader.finish()) return s;
    // Rare: the general parser reads it whole, or says what is wrong.
    return fromSurahFile(Compression::decode(format, compressed), book, surah);
}

// Joins the surahs' ayahs into one new list, in the order the surahs are held.
QList<TafsirAyah> TafsirContent::ayahs() const {
    QList<TafsirAyah> all;
    for (const TafsirSurah& s : surahs) all.append(s.ayahs);
    return all;
}

// Reads two shapes. A "surahs" key that is present and not null decides for the first, even when
// its array is empty. Otherwise the file is read as a prose book, where each section stands for a
// surah and each block for an ayah. Surahs left without ayahs are dropped in both, and the result
// is ordered by surah number.
TafsirContent TafsirContent::fromJson(const LibraryBook& book, const QJsonObject& o) {
    TafsirContent content{book, {}};
    const auto byNumber = [](const TafsirSurah& a, const TafsirSurah& b) { return a.number < b.number; };
    if (!absent(o.value(QLatin1String("surahs")))) {
        for (const QJsonValue& v : optArray(o, "surahs")) {
            TafsirSurah s = TafsirSurah::fromJson(objectAt(v));
            if (!s.ayahs.isEmpty()) content.surahs.append(std::move(s));
        }
        std::stable_sort(content.surahs.begin(), content.surahs.end(), byNumber);
        return content;
    }
    // Keyed by surah number, so the order of chapters in the file doesn't matter. If two sections
    // carry the same number, the later one replaces the earlier instead of being merged with it.
    QMap<int, TafsirSurah> bySurah;
    for (const QJsonValue& cv : optArray(o, "chapters")) {
        for (const QJsonValue& sv : optArray(objectAt(cv), "sections")) {
            const QJsonObject section = objectAt(sv);
            const int number = int(optNumber(section, "number").value_or(0));
            // A section without a number reads as 0 and is skipped, since its ayahs couldn't be
            // placed in a surah.
            if (number < 1) continue;
            TafsirSurah s;
            s.number = number;
            s.titleAr = optText(section, "title_ar").value_or(QStringLiteral("سورة ") + QString::number(number));
            for (const QJsonValue& bv : optArray(section, "blocks"))
                if (auto a = TafsirAyah::fromLegacyBlock(objectAt(bv), number)) s.ayahs.append(std::move(*a));
            std::stable_sort(s.ayahs.begin(), s.ayahs.end(),
                             [](const TafsirAyah& a, const TafsirAyah& b) { return a.ayah < b.ayah; });
            // The emptiness check also keeps a later section without ayahs from replacing a filled
            // one of the same number.
            if (!s.ayahs.isEmpty()) bySurah.insert(number, std::move(s));
        }
    }
    // QMap hands out its values in ascending key order, so no sort is needed here.
    content.surahs = bySurah.values();
    return content;
}
