/*
 * Writes counted Arabic phrases such as "3 words" with the noun form that fits the number.
 * ArabicNoun::count() picks the form, the constants supply the nouns, and the two helpers build
 * whole labels on top of them.
 */
#include "features/study_cards/study_nouns.h"

#include "core/l10n/numerals.h"

#include <QCoreApplication>
#include <QStringList>

// Only exactly 1 and 2 drop the digits; beyond them the last two digits decide. So 103 takes `few`
// (3), 111 takes `many` (11), and 0, 100, 101 and 102 take `other`. The remainder of a negative
// number is negative in C++, hence the shift by 100: -3 becomes 97 and takes `many`.
QString ArabicNoun::count(qint64 n) const {
    if (n == 1) return one;
    if (n == 2) return two;
    qint64 r = n % 100;
    if (r < 0) r += 100;
    const QString& form = r >= 3 && r <= 10 ? few : (r >= 11 ? many : other);
    return formatNumerals(QString::number(n)) + QLatin1Char(' ') + form;
}

namespace StudyNouns {
// The forms are given by position as one, two, few, many, other; all are strings, so a swapped
// pair still compiles. The extern declaration in the header gives these constants external
// linkage, which a namespace-level const otherwise lacks.
const ArabicNoun word{"كلمة واحدة", "كلمتان", "كلمات", "كلمةً", "كلمة"};
const ArabicNoun narration{"رواية واحدة", "روايتان", "روايات", "روايةً", "رواية"};
const ArabicNoun question{"سؤال واحد", "سؤالان", "أسئلة", "سؤالًا", "سؤال"};
const ArabicNoun fatwa{"فتوى واحدة", "فتويان", "فتاوى", "فتوى", "فتوى"};
const ArabicNoun benefit{"فائدة واحدة", "فائدتان", "فوائد", "فائدةً", "فائدة"};
const ArabicNoun segment{"مقطع واحد", "مقطعان", "مقاطع", "مقطعًا", "مقطع"};
const ArabicNoun reflection{"وقفة واحدة", "وقفتان", "وقفات", "وقفةً", "وقفة"};
const ArabicNoun topic{"موضوع واحد", "موضوعان", "موضوعات", "موضوعًا", "موضوع"};
const ArabicNoun rhetoricalBenefit{"فائدة بلاغية واحدة", "فائدتان بلاغيتان", "فوائد بلاغية", "فائدةً بلاغية",
                                   "فائدة بلاغية"};
const ArabicNoun book{"كتاب واحد", "كتابان", "كتب", "كتابًا", "كتاب"};
const ArabicNoun tafsir{"تفسير واحد", "تفسيران", "تفاسير", "تفسيرًا", "تفسير"};
const ArabicNoun similarAyah{"آية متشابهة واحدة", "آيتان متشابهتان", "آيات متشابهة", "آيةً متشابهة", "آية متشابهة"};
const ArabicNoun notice{"تنبيه واحد", "تنبيهان", "تنبيهات", "تنبيهًا", "تنبيه"};

// Two is written out because the noun changes after the preposition: "كلمتين" here, against the
// "كلمتان" that count() would give.
QString qiraatWords(int n) {
    if (n == 1) return QCoreApplication::translate("TrayRows", "خلاف في كلمة واحدة");
    if (n == 2) return QCoreApplication::translate("TrayRows", "خلاف في كلمتين");
    return QCoreApplication::translate("TrayRows", "خلاف في %1").arg(word.count(n));
}

// A `true` marks a talk. With false, true, false the label is the noun's form for two, then the
// segment's form for one. A kind with no entries is left out, so an empty list gives an empty
// string.
QString countWithTalks(const ArabicNoun& noun, const QList<bool>& talks) {
    const int t = static_cast<int>(talks.count(true));
    const int w = static_cast<int>(talks.size()) - t;
    QStringList parts;
    if (w > 0) parts << noun.count(w);
    if (t > 0) parts << segment.count(t);
    return parts.join(QStringLiteral(" · "));
}
}  // namespace StudyNouns
