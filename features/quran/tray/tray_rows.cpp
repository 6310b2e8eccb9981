/*
 * Turns a snapshot of what is known about an ayah into the tray's tool cells, and works out the
 * sizes and places of the grid, the rail and the menus. trayToolRows makes one row per tool from
 * the facts; trayShownParts picks the parts of a merged head that are not hidden, and
 * trayCompactRow folds the rows of those parts into one cell. The rows carry their numbers inside
 * the summary text, so badge() and the merged sum read them back with leadingCount: a phrase that
 * should yield a number has to begin with it. The layout functions are plain arithmetic on their
 * arguments, with text measured through a callback.
 */
#include "features/quran/tray/tray_rows.h"

#include "core/l10n/numerals.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

std::optional<int> leadingCount(const QString& text) {
    // ASCII and Arabic-Indic digits only, then one white-space character.
    static const QRegularExpression pattern(QStringLiteral("^([0-9\u0660-\u0669]+)\\s"));
    // The pattern is anchored and wants white space after the digits, so "١٢ تفسيرًا" gives 12
    // while "٣كلمات" and " 3 x" give nothing.
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // A copy of the digits, rewritten in place below, because QString::toInt reads ASCII digits
    // and would reject the Arabic-Indic ones.
    QString digits = m.captured(1);
    for (QChar& c : digits)
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669) c = QChar(u'0' + (c.unicode() - 0x0660));
    bool ok = false;
    // A run of digits too long for an int fails here and counts as no number rather than as a
    // wrong one.
    const int value = digits.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Loading wins over the count, so a stale or zero count does not show before the load ends.
// `phrase` is called only when loading is over and the count is not 0, which spares the callers a
// wording for zero.
QString studyLine(bool loading, int count, const QString& loadingText, const std::function<QString(int)>& phrase) {
    if (loading) return loadingText;
    if (count != 0) return phrase(count);
    return QCoreApplication::translate("TrayRows", "لا يوجد لهذه الآية");
}

std::optional<int> CardActionRow::badge() const {
    // This tests whether `count` is set, not whether it is above 0. A merged cell with a count of
    // 0 therefore gets no badge and does not fall back to its summary.
    const std::optional<int> n = count ? count : leadingCount(subtitle);
    if (!n || *n < 1) return std::nullopt;
    return n;
}

namespace {

// The author of the abrogation book and of the two i'rab books the sarf
// tool draws on.
const QString kAbrogationAuthor = QStringLiteral("مكي بن أبي طالب");
const QString kFirstSarfAuthor = QStringLiteral("أحمد الخراط");
const QString kSecondSarfAuthor = QStringLiteral("أبي البقاء العكبري");

struct ToolLook {
    QString title;
    FaGlyph icon;
    TrayGlyph glyph;
    QColor accent;
};

// The titles are looked up at each call, so they follow the translator installed at that moment;
// keeping the result in a static would freeze the language.
ToolLook lookOf(TrayTool tool) {
    using T = TrayTool;
    using G = TrayGlyph;
    // Neither icon nor accent identifies a tool: irab and qiraat share a font icon, as do fatwas
    // and qa, and asbab and topics share a colour. There is no default case, so a compiler that
    // checks enum switches can point out a tool added without a look.
    switch (tool) {
    case T::tafsir:
        // The colours are given without alpha; QColor ignores that part of an RGB number and makes
        // them opaque.
        return {QCoreApplication::translate("TrayRows", "تفسير الآية"), faSolid(0xF518), G::bookOpen, QColor(0x8B6BAE)};
    case T::audio:
        return {QCoreApplication::translate("TrayRows", "الاستماع"), faRegular(0xF025), G::headphones,
                QColor(0x4EAEB1)};
    case T::translation:
        return {QCoreApplication::translate("TrayRows", "الترجمة"), faSolid(0xF1AB), G::languages, QColor(0x5B9BD5)};
    case T::asbab:
        return {QCoreApplication::translate("TrayRows", "أسباب النزول"), faSolid(0xF70E), G::scroll, QColor(0xD4915E)};
    case T::nasekh:
        return {QCoreApplication::translate("TrayRows", "الناسخ والمنسوخ"), faSolid(0xF0EC), G::arrowRightLeft,
                QColor(0x8B6B4A)};
    case T::irab:
        return {QCoreApplication::translate("TrayRows", "إعراب"), faSolid(0xF687), G::listTree, QColor(0x70AD47)};
    case T::mutashabihat:
        return {QCoreApplication::translate("TrayRows", "المتشابهات"), faSolid(0xF363), G::repeat, QColor(0xE06B8A)};
    case T::surahInfo:
        return {QCoreApplication::translate("TrayRows", "عن السورة"), faSolid(0xF05A), G::info, QColor(0x3F8FB0)};
    case T::wordMeanings:
        return {QCoreApplication::translate("TrayRows", "معاني الكلمات"), faSolid(0xE522), G::textSearch,
                QColor(0x5A6EA8)};
    case T::sarf:
        return {QCoreApplication::translate("TrayRows", "مشكل الإعراب"), faSolid(0xF5FD), G::layers, QColor(0x2E8B57)};
    case T::balagha:
        return {QCoreApplication::translate("TrayRows", "البلاغة"), faSolid(0xF56B), G::feather, QColor(0x9B59B6)};
    case T::topics:
        return {QCoreApplication::translate("TrayRows", "موضوع الآية"), faSolid(0xF02C), G::tag, QColor(0xD4915E)};
    case T::waqafat:
        return {QCoreApplication::translate("TrayRows", "وقفات"), faRegular(0xF0EB), G::lightbulb, QColor(0xD4A843)};
    case T::qiraat:
        return {QCoreApplication::translate("TrayRows", "القراءات"), faSolid(0xF687), G::bookText, QColor(0x6A5ACD)};
    case T::ahkam:
        return {QCoreApplication::translate("TrayRows", "أحكام القرآن"), faSolid(0xF24E), G::scale, QColor(0x2F7D6B)};
    case T::fatwas:
        return {QCoreApplication::translate("TrayRows", "الفتاوى"), faRegular(0xF059), G::landmark, QColor(0xB0614A)};
    case T::corpus:
        return {QCoreApplication::translate("TrayRows", "تحليل الكلمات"), faSolid(0xF4D8), G::sprout, QColor(0x3F7FB0)};
    case T::qa:
        return {QCoreApplication::translate("TrayRows", "سؤال وجواب"), faRegular(0xF059), G::messageQuestion,
                QColor(0x7A5BA6)};
    case T::sayings:
        return {QCoreApplication::translate("TrayRows", "التفسير بالمأثور"), faSolid(0xF70E), G::quote,
                QColor(0x9C6B30)};
    case T::nuzha:
        return {QCoreApplication::translate("TrayRows", "نزهة الغلمان"), faSolid(0xF19D), G::graduationCap,
                QColor(0xC0392B)};
    // trayToolRows makes no row for this tool, so it falls through to an empty look: no title and
    // an invalid colour.
    case T::mawsuah:
        break;
    }
    return {};
}

// Keeps the first occurrence of each name, in order, and drops empty names.
QStringList distinct(const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        if (!n.isEmpty() && !out.contains(n)) out << n;
    return out;
}

}  // namespace

// The phrase lambdas hold `f` by reference, which works because study() calls them before it
// returns. The finished rows keep copies of their texts and of `open`, so they may outlive both
// arguments.
TrayRows trayToolRows(const TrayRowFacts& f, const std::function<void(TrayTool)>& open) {
    using T = TrayTool;
    namespace N = StudyNouns;
    TrayRows rows;
    const auto put = [&](T tool, const QString& subtitle, bool dimmed) {
        const ToolLook look = lookOf(tool);
        CardActionRow row;
        row.key = trayToolName(tool);
        row.icon = look.icon;
        row.glyph = look.glyph;
        row.title = look.title;
        row.subtitle = subtitle;
        row.dimmed = dimmed;
        row.iconColor = look.accent;
        row.chevron = true;
        // `open` is captured by value since the row outlives this call. An empty function is
        // accepted and makes the tap do nothing.
        row.onTap = [open, tool] {
            if (open) open(tool);
        };
        rows[tool] = std::move(row);
    };
    // A summary line from a loading flag and a count; dimmed when loaded and
    // empty.
    const auto study = [&](T tool, bool loading, int count, const QString& loadingText,
                           const std::function<QString(int)>& phrase) {
        // Dimming uses the same condition under which studyLine gives its "nothing" line, so that
        // line and the fading go together. trayCompactRow relies on `dimmed` to leave out empty
        // parts.
        put(tool, studyLine(loading, count, loadingText, phrase), !loading && count == 0);
    };

    // With no books counted this row shows a general description and stays bright, unlike the
    // tools that go through study().
    put(T::tafsir,
        f.tafsirBooks == 0 ? QCoreApplication::translate("TrayRows", "تفسير الآية الكريمة")
                           : N::tafsir.count(f.tafsirBooks),
        false);
    put(T::audio, QCoreApplication::translate("TrayRows", "الاستماع بصوت القارئ"), false);
    // The loading text and the phrase are the same, so the cell does not change when a translation
    // arrives; it changes only when there is none.
    study(T::translation, f.translationLoading, f.hasTranslation ? 1 : 0,
          QCoreApplication::translate("TrayRows", "الترجمة إلى الإنجليزية"),
          [](int) { return QCoreApplication::translate("TrayRows", "الترجمة إلى الإنجليزية"); });
    // The sum only decides whether there is anything to show, and the phrase ignores it. Two
    // entries by one author plus the text give 3, yet the line names two sources because repeated
    // authors are merged.
    study(T::asbab, f.asbabLoading || f.extrasLoading,
          static_cast<int>(f.asbabAuthors.size()) + (f.hasAsbabText ? 1 : 0),
          QCoreApplication::translate("TrayRows", "سياق نزول الآية"), [&f](int) {
              QStringList parts;
              if (f.hasAsbabText) parts << QCoreApplication::translate("TrayRows", "صحيح أسباب النزول");
              parts << distinct(f.asbabAuthors);
              return parts.join(QStringLiteral(" · "));
          });
    // `extrasLoading` is shared by several tools, which keep their loading line until it clears.
    // This phrase opens with a word, so the row has no badge however many entries there are.
    study(T::nasekh, f.extrasLoading, f.nasekhEntries, QCoreApplication::translate("TrayRows", "ما قيل في نسخ الآية"),
          [](int) { return QCoreApplication::translate("TrayRows", "قول %1 في «الإيضاح»").arg(kAbrogationAuthor); });
    study(T::irab, f.irabLoading, f.hasIrab ? 1 : 0, QCoreApplication::translate("TrayRows", "إعراب كلمات الآية"),
          [](int) { return QCoreApplication::translate("TrayRows", "إعراب كلمات الآية"); });
    // Both sources feed one count, and the phrase names only those above 0. When both are present
    // the similar ayahs come first, so a badge can only come from their number, not from the sum.
    study(T::mutashabihat, f.mutashabihatLoading || f.extrasLoading, f.similarAyahs + f.mutashabihatNotes,
          QCoreApplication::translate("TrayRows", "آيات متشابهة قد تُشكِل على الحافظ"), [&f](int) {
              QStringList parts;
              if (f.similarAyahs > 0) parts << N::similarAyah.count(f.similarAyahs);
              if (f.mutashabihatNotes > 0)
                  parts << QCoreApplication::translate("TrayRows", "%1 في الضبط")
                               .arg(N::notice.count(f.mutashabihatNotes));
              return parts.join(QStringLiteral(" · "));
          });
    study(T::surahInfo, f.extrasLoading, f.hasSurahInfo ? 1 : 0,
          QCoreApplication::translate("TrayRows", "أسماؤها ومقاصدها وفضلها"), [&f](int) {
              return QCoreApplication::translate("TrayRows", "أسماء سورة %1 ومقاصدها وفضلها").arg(f.surahName);
          });
    // The counted noun stands at the head of the phrase so that leadingCount can find it: 10 words
    // begin the line with "10 " and give a badge of 10.
    study(T::wordMeanings, f.wordMeaningsLoading, f.meaningWords,
          QCoreApplication::translate("TrayRows", "شرح كلمات الآية كلمةً كلمة"),
          [](int n) { return QCoreApplication::translate("TrayRows", "%1 في كتب الغريب").arg(N::word.count(n)); });
    // The number of books only tells empty from filled; the summary lists their names. The
    // two-argument arg() fills both places in one pass, so text inserted for the first is not
    // searched for the second.
    study(T::sarf, f.sarfLoading, static_cast<int>(f.sarfBooks.size()),
          QCoreApplication::translate("TrayRows", "وجوه الإعراب من المجتبى ل%1 والتبيان ل%2")
              .arg(kFirstSarfAuthor, kSecondSarfAuthor),
          [&f](int) { return f.sarfBooks.join(QStringLiteral(" · ")); });
    // The list has one flag per entry, and its size decides whether the row is empty.
    // countWithTalks splits it by flag: three false and one true read as three benefits and one
    // clip.
    study(T::balagha, f.balaghaLoading, static_cast<int>(f.balaghaTalks.size()),
          QCoreApplication::translate("TrayRows", "الأساليب البلاغية في الآية"),
          [&f](int) { return N::countWithTalks(N::rhetoricalBenefit, f.balaghaTalks); });
    study(T::topics, f.topicsLoading, f.topics,
          QCoreApplication::translate("TrayRows", "المواضيع والأبواب التي تتناولها الآية"),
          [](int n) { return N::topic.count(n); });
    study(T::waqafat, f.waqafatLoading, static_cast<int>(f.waqafatTalks.size()),
          QCoreApplication::translate("TrayRows", "تأملات وتدبّرات من أهل العلم"),
          [&f](int) { return N::countWithTalks(N::reflection, f.waqafatTalks); });
    // Waits for two loads, since a count taken after just one could announce "nothing" too early.
    study(T::qiraat, f.qiraatLoading || f.extrasLoading, f.qiraatWords,
          QCoreApplication::translate("TrayRows", "اختلافات القراءات العشر"), [](int n) { return N::qiraatWords(n); });
    study(T::ahkam, f.extrasLoading, static_cast<int>(f.ahkamTalks.size()),
          QCoreApplication::translate("TrayRows", "ما يُستنبط من الآية من أحكام"),
          [&f](int) { return N::countWithTalks(N::benefit, f.ahkamTalks); });
    study(T::fatwas, f.extrasLoading, f.fatwas,
          QCoreApplication::translate("TrayRows", "فتاوى أهل العلم المتصلة بالآية"),
          [](int n) { return N::fatwa.count(n); });
    // The count leads here too, and the colon follows the noun rather than the number, so the
    // white space leadingCount needs is kept.
    study(T::corpus, f.extrasLoading, f.corpusWords,
          QCoreApplication::translate("TrayRows", "جذر كل كلمة وصرفها وإعرابها"), [](int n) {
              return QCoreApplication::translate("TrayRows", "%1: الجذر والصرف والإعراب").arg(N::word.count(n));
          });
    study(T::qa, f.extrasLoading, f.qaItems, QCoreApplication::translate("TrayRows", "أسئلة وأجوبة على الآية"),
          [](int n) { return N::question.count(n); });
    // Three states: while loading, the plain description; once installed, the count or the faded
    // "nothing" line; otherwise the invitation below. Testing `sayingsLoading` as well drops the
    // invitation as soon as a load is running.
    if (f.sayingsInstalled || f.sayingsLoading) {
        study(T::sayings, f.sayingsLoading, f.sayings,
              QCoreApplication::translate("TrayRows", "ما رُوي عن السلف في الآية"),
              [](int n) { return N::narration.count(n); });
    } else {
        // Before the sayings are downloaded the row invites rather than fades.
        put(T::sayings, QCoreApplication::translate("TrayRows", "ما رُوي عن السلف في الآية · يُنزَّل مرة"), false);
    }
    study(T::nuzha, f.nuzhaLoading, f.nuzhaEntries,
          QCoreApplication::translate("TrayRows", "غريب القرآن من مقرر الأوقاف للكتاتيب"),
          [](int n) { return QCoreApplication::translate("TrayRows", "%1 من غريب القرآن").arg(N::word.count(n)); });
    return rows;
}

// Keeps the order of the merge group, which sets the order of the texts in the merged cell and
// which part lends it its icon. The list may come out empty, even for a merged head, and
// trayCompactRow then returns no cell.
QList<TrayTool> trayShownParts(TrayTool tool) {
    const QList<TrayTool> hidden = TrayTools::hidden().value();
    QList<TrayTool> parts;
    for (TrayTool t : TrayTools::mergeGroup(tool))
        if (TrayTools::isCardTool(t) && !hidden.contains(t)) parts << t;
    return parts;
}

// Labels a part among its siblings. wordMeanings has a shorter label here than the title its cell
// carries in cellTitleOf.
QString trayPartLabel(TrayTool part) {
    switch (part) {
    case TrayTool::irab:
        return QCoreApplication::translate("TrayRows", "إعراب");
    case TrayTool::wordMeanings:
        return QCoreApplication::translate("TrayRows", "الغريب");
    default:
        return lookOf(part).title;
    }
}

namespace {
// The title of a merged cell names the whole group, so some heads differ from their own row title:
// topics is "الموضوعات" here and "موضوع الآية" as a single row.
QString cellTitleOf(TrayTool head) {
    switch (head) {
    case TrayTool::irab:
        return QCoreApplication::translate("TrayRows", "الإعراب");
    case TrayTool::topics:
        return QCoreApplication::translate("TrayRows", "الموضوعات");
    case TrayTool::ahkam:
        return QCoreApplication::translate("TrayRows", "الأحكام");
    case TrayTool::wordMeanings:
        return QCoreApplication::translate("TrayRows", "معاني الكلمات");
    default:
        return lookOf(head).title;
    }
}
}  // namespace

std::optional<CardActionRow> trayCompactRow(TrayTool tool, const TrayRows& rows, const QList<TrayTool>& parts,
                                            const std::function<void(TrayTool)>& open) {
    // A tool that heads no group returns a copy of its own row, badge and chevron included;
    // `parts` plays no role on this path.
    if (!TrayTools::isMergedHead(tool)) {
        const auto it = rows.find(tool);
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    // The pointers lead into `rows`, which stays unchanged during the call, so no row is copied
    // just to be read.
    QList<std::pair<TrayTool, const CardActionRow*>> collected;
    for (TrayTool p : parts)
        if (const auto it = rows.find(p); it != rows.end()) collected.append({p, &it->second});
    if (collected.isEmpty()) return std::nullopt;
    QStringList filled;
    int sum = 0;
    for (const auto& [part, row] : collected) {
        // Rows still loading are not dimmed, so their description takes part in the summary.
        if (row->dimmed) continue;
        filled << trayPartLabel(part) + QStringLiteral("، ") + row->subtitle;
        // A line without a leading number adds 0. "3 فوائد" and "4 فتاوى" add up to 7.
        sum += leadingCount(row->subtitle).value_or(0);
    }
    const CardActionRow& first = *collected.front().second;
    CardActionRow out;
    out.key = trayToolName(tool);
    // The icon comes from the first shown part, while glyph, title and key belong to the head even
    // when the head itself is hidden. The accent and the chevron keep their defaults.
    out.icon = first.icon;
    out.glyph = lookOf(tool).glyph;
    out.title = cellTitleOf(tool);
    // When every part is empty, the cell falls back to the first part's line, which is then the
    // "nothing" text, and fades.
    out.subtitle = filled.isEmpty() ? first.subtitle : filled.join(QStringLiteral(" · "));
    out.dimmed = filled.isEmpty();
    // Set even when the sum is 0, so badge() uses this number and does not parse the joined text.
    out.count = sum;
    // A tap opens the head, whichever parts are filled.
    out.onTap = [open, tool] {
        if (open) open(tool);
    };
    return out;
}

int allToolsColumns(double width, const QStringList& eightTitles,
                    const std::function<double(const QString&)>& widthOf) {
    if (eightTitles.size() != 8) return 4;
    // The 3.5 is seven gaps of 0.5 between eight columns. At a width of 360 a cell is (360 − 27.5)
    // / 8 = 41.5625 wide, and a word may take 35.5625 of it. Words are measured singly because a
    // title can wrap at its spaces.
    const double w8 = (width - 24 - 3.5) / 8;
    for (const QString& title : eightTitles)
        for (const QString& w : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (widthOf(w) > w8 - 6) return 4;
    return 8;
}

// The order matters: the columns are chosen at the full text scale, the scale is then lowered to
// suit those columns, and the heights follow from the lowered scale.
AllToolsGrid allToolsGrid(double width, std::optional<double> height, double textScale, const QStringList& eightTitles,
                          const QStringList& allTitles, const std::function<double(const QString&, double)>& widthOf) {
    AllToolsGrid g;
    g.columns = allToolsColumns(width, eightTitles, [&](const QString& w) { return widthOf(w, textScale); });
    // Starting at 1 keeps the division below defined when there are no titles or their words
    // measure 0.
    double widest = 1;
    for (const QString& title : allTitles)
        for (const QString& w : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, widthOf(w, 1.0));
    // Words are measured at scale 1 on the assumption that width grows in proportion to scale.
    // With four columns in 360 a word has (360 − 25.5) / 4 − 6 = 77.625, so a widest word of 60
    // allows a scale of about 1.29.
    const double maxScale = ((width - 24 - (g.columns - 1) * 0.5) / g.columns - 6) / widest;
    g.scale = std::min(textScale, maxScale);
    // Two lines of the title at its line height of 1.2.
    const double label = g.scale * 12.5 * 1.2 * 2;
    // At scale 1 the label takes 30, giving cells of 81 and 70; the floors of 78 and 66 take over
    // only at smaller scales.
    g.regularCell = std::max(51 + label, 78.0);
    g.compactCell = std::max(40 + label, 66.0);
    // Rounds up, so five titles in four columns take two rows. Only the first grid's titles are
    // counted, not all those that set the scale.
    const auto rows = static_cast<double>((eightTitles.size() + g.columns - 1) / g.columns);
    // With room left for the section label and the top of the toggle bar.
    g.compact = height && *height < rows * g.regularCell + 34 + 18;
    // `height` is read only when `compact` holds, which implies that it is set. For two rows at
    // scale 1, compact cells start below 2 × 81 + 52 = 214 and the label goes below 2 × 70 + 52 =
    // 192.
    g.label = !(g.compact && *height < rows * g.compactCell + 34 + 18);
    return g;
}

// The cell height repeats the compact formula of allToolsGrid and must change with it, though it
// uses the text scale before any lowering. Two rows are assumed even where the grid would take
// one. At scale 1 without the Hafs line the limit is 61.85 + 8 + 140 + 22 = 231.85.
bool allToolsCardShort(double height, double textScale, bool hafsLine) {
    double header = 2 * 1.55 * 13.5 * textScale + 20;
    if (hafsLine) header += 1.45 * 11.5 * textScale + 6;
    const double cell = std::max(2 * 1.2 * 12.5 * textScale + 40, 66.0);
    return height < header + 8 + 2 * cell + 18 + 4;
}

// The limits are strict, so a width of exactly 360 already gets 46 and one of 390 gets 48.
int trayRailButtonSize(double trayWidth) { return trayWidth < 360 ? 44 : (trayWidth < 390 ? 46 : 48); }

double trayRailSideInset(double railHeight, int buttonSize) {
    // Half of the height the button leaves free, so side and vertical spacing match between the
    // limits: 64 and 48 give 8. A rail lower than its button still gets 4.
    return std::clamp((railHeight - buttonSize) / 2, 4.0, 12.0);
}

QRectF trayMenuRect(const QRectF& anchor, const QSizeF& tray, const QMarginsF& safe, double menuWidth,
                    double panelHeight) {
    // Each room gives up 8 for the gap to the anchor and 8 for the margin at the safe edge.
    const double below = tray.height() - safe.bottom() - 8 - anchor.bottom() - 8;
    const double above = anchor.top() - safe.top() - 8 - 8;
    const double height = std::min(panelHeight, std::max({below, above, 96.0}));
    // A tie goes below. In a tray 800 high without safe margins, an anchor from 740 to 780 has 4
    // below and 724 above, so a menu of 120 starts at 740 − 8 − 120 = 612.
    double y = height <= below || below >= above ? anchor.bottom() + 8 : anchor.top() - 8 - height;
    double x = anchor.center().x() - menuWidth / 2;
    // std::clamp is undefined when the lower bound exceeds the upper. Raising the upper bound pins
    // an oversized menu to the left or top margin: 400 wide in a tray of 400 has bounds 8 and −8,
    // and stands at 8.
    const auto clampInto = [](double v, double lo, double hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    x = clampInto(x, safe.left() + 8, tray.width() - safe.right() - 8 - menuWidth);
    // Matters when both rooms are under 96: the menu keeps that height and is moved back inside,
    // over the anchor if need be.
    y = clampInto(y, safe.top() + 8, tray.height() - safe.bottom() - 8 - height);
    return QRectF(x, y, menuWidth, height);
}

// The order of the cases counts: the "part of" test comes before the comparison of numbers. Ayah 5
// with `hafs` {5} still gets a line when Hafs ayah 5 spans 5 and 6, since it is then only a part
// of it.
std::optional<QString> hafsNumberLine(int ayah, const QList<int>& hafs, const std::function<QList<int>(int)>& qalunOf) {
    if (hafs.isEmpty()) return std::nullopt;
    QString t;
    if (hafs.size() > 1) {
        QStringList numbers;
        for (int h : hafs) numbers << QString::number(h);
        t = QCoreApplication::translate("TrayRows", "%1 في مصحف حفص").arg(numbers.join(QStringLiteral(" و")));
    } else if (const int k = hafs.first(); qalunOf(k).size() > 1) {
        t = QCoreApplication::translate("TrayRows", "جزء من الآية %1 في مصحف حفص").arg(k);
    } else if (k == ayah) {
        return std::nullopt;
    } else {
        t = QCoreApplication::translate("TrayRows", "%1 في مصحف حفص").arg(k);
    }
    // The numerals are converted once, on the finished line, so the ayah's number and those inside
    // `t` come out in the same digits.
    return formatNumerals(QCoreApplication::translate("TrayRows", "الآية %1 · %2").arg(QString::number(ayah), t));
}
