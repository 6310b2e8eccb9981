/*
 * Builds the widgets that say where the list of Names comes from: the citation cards of the verses
 * and hadith, the about text, and the sheet that shows this text over a screen. The quotations are
 * constant lists made at their first use, while the about paragraphs are translated again on each
 * build. asmaAboutContent is the shared body: asmaAboutCard sets it in a card above a count line,
 * and showAsmaAboutSheet puts it in a scroll area. The builders that return a widget give it no
 * parent, so the caller must place it in a layout or own it.
 */
#include "features/asma_husna/asma_husna_sources.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_widgets.h"
#include "ui/widgets/cards/home_card.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The verse and hadith text colour: a dark teal on light pages, gold on dark.
QColor citationInk(bool dark) { return dark ? QColor(0xD4B46A) : QColor(0x1F5F5B); }

// The narrator line is added only when there is one, so a verse card begins directly with its
// text. The hadith flag picks the form: a verse is set at 19 and gets ornate brackets here, a
// hadith is set at 17 and shown as stored. The card comes back without a parent, and the caller's
// layout adopts it.
QWidget* citationCard(const AsmaRevelationCitation& citation, bool hadith, bool dark) {
    const QColor muted = AppColors::mutedTextFor(dark);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (citation.narrator) {
        column->addWidget(asmaText(*citation.narrator, 13, 600, muted));
        column->addSpacing(8);
    }
    // The verse list holds its texts without brackets, so this is the one place that adds them. A
    // verse stored with brackets would show two pairs.
    const QString text = hadith ? citation.text : QStringLiteral("﴿") + citation.text + QStringLiteral("﴾");
    auto* body = asmaText(text, hadith ? 17 : 19, 700, citationInk(dark), std::nullopt, Qt::AlignHCenter, 1.85);
    body->setObjectName(hadith ? QStringLiteral("asmaHadithText") : QStringLiteral("asmaVerseText"));
    column->addWidget(body);
    column->addSpacing(16);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    auto* pill = new KitPill(QStringLiteral("asmaCitation"), toWesternNumerals(citation.reference));
    pill->setObjectName(QStringLiteral("asmaCitationReference"));
    // A reference reads left to right ("الحشر: 22" keeps its number last).
    pill->setLayoutDirection(Qt::LeftToRight);
    line->addWidget(pill);
    // The stretch takes the rest of the row, so the pill stays at the leading edge instead of
    // being spread over the card.
    line->addStretch(1);
    column->addLayout(line);
    auto* card = new HomeCard(content, false, 18);
    card->setObjectName(QStringLiteral("asmaCitationCard"));
    return card;
}

// The text takes the whole stretch of the row beside the icon and the 10 pixel gap. The icon is
// held to the top, so next to a text of several lines it stays by the first one instead of moving
// to the middle.
QWidget* iconLine(FaGlyph icon, const QColor& iconColor, QWidget* text) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new FaIcon(icon, 18, iconColor), 0, Qt::AlignTop);
    line->addWidget(text, 1);
    return row;
}

// The intro of the verses: a rounded box tinted with the accent.
class TintedBox : public QWidget {
public:
    // The inset is the same on all four sides. The layout is installed on this box, so adding the
    // content also makes the box its parent, and the two are deleted together.
    TintedBox(QColor fill, qreal radius, QWidget* content, int inset) : m_fill(std::move(fill)), m_radius(radius) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(inset, inset, inset, inset);
        layout->addWidget(content);
    }

protected:
    // Paints the background only. The content is a child widget and is drawn after its parent, so
    // it always lies on top of the fill.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A fresh painter has a solid pen, which would draw an outline around the rounded shape.
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    // Both uses pass a colour at low opacity, 0.06 to 0.12, so what lies behind the box shows
    // through. The fill is fixed at construction, and another theme needs a new box.
    QColor m_fill;
    qreal m_radius;
};

}  // namespace

// Made at the first call and kept until the program ends, so a caller may hold the reference. The
// order here is the order of the cards. Every entry has an empty narrator, which is what keeps the
// narrator line off the verse cards.
const QList<AsmaRevelationCitation>& asmaVerseCitations() {
    static const QList<AsmaRevelationCitation> verses = {
        {std::nullopt, QStringLiteral("وَلِلَّهِ الْأَسْمَاءُ الْحُسْنَىٰ فَادْعُوهُ بِهَا"), QStringLiteral("الأعراف: 180")},
        {std::nullopt, QStringLiteral("هُوَ اللَّهُ الَّذِي لَا إِلَٰهَ إِلَّا هُوَ ۖ عَالِمُ الْغَيْبِ وَالشَّهَادَةِ ۖ هُوَ الرَّحْمَٰنُ الرَّحِيمُ"),
         QStringLiteral("الحشر: 22")},
        {std::nullopt,
         QStringLiteral("هُوَ اللَّهُ الَّذِي لَا إِلَٰهَ إِلَّا هُوَ الْمَلِكُ الْقُدُّوسُ السَّلَامُ الْمُؤْمِنُ الْمُهَيْمِنُ الْعَزِيزُ الْجَبَّارُ الْمُتَكَبِّرُ ۚ سُبْحَانَ "
                        "اللَّهِ عَمَّا يُشْرِكُونَ"),
         QStringLiteral("الحشر: 23")},
        {std::nullopt,
         QStringLiteral(
             "هُوَ اللَّهُ الْخَالِقُ الْبَارِئُ الْمُصَوِّرُ ۖ لَهُ الْأَسْمَاءُ الْحُسْنَىٰ ۚ يُسَبِّحُ لَهُ مَا فِي السَّمَاوَاتِ وَالْأَرْضِ ۖ وَهُوَ الْعَزِيزُ الْحَكِيمُ"),
         QStringLiteral("الحشر: 24")},
        {std::nullopt, QStringLiteral("اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ ۖ لَهُ الْأَسْمَاءُ الْحُسْنَىٰ"), QStringLiteral("طه: 8")},
        {std::nullopt, QStringLiteral("قُلِ ادْعُوا اللَّهَ أَوِ ادْعُوا الرَّحْمَٰنَ ۖ أَيًّا مَا تَدْعُوا فَلَهُ الْأَسْمَاءُ الْحُسْنَىٰ"),
         QStringLiteral("الإسراء: 110")},
        {std::nullopt, QStringLiteral("اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ الْحَيُّ الْقَيُّومُ ۚ لَا تَأْخُذُهُ سِنَةٌ وَلَا نَوْمٌ"),
         QStringLiteral("البقرة: 255")},
        {std::nullopt, QStringLiteral("اللَّهُ لَا إِلَٰهَ إِلَّا هُوَ الْحَيُّ الْقَيُّومُ"), QStringLiteral("آل عمران: 2")},
        {std::nullopt, QStringLiteral("وَتَوَكَّلْ عَلَى الْحَيِّ الَّذِي لَا يَمُوتُ"), QStringLiteral("الفرقان: 58")},
        {std::nullopt, QStringLiteral("هُوَ الْعَزِيزُ الرَّحِيمُ"), QStringLiteral("الروم: 5")},
        {std::nullopt, QStringLiteral("إِنَّهُ هُوَ الْغَنِيُّ الْحَمِيدُ"), QStringLiteral("سبأ: 39")},
        {std::nullopt, QStringLiteral("هُوَ الْحَيُّ لَا إِلَٰهَ إِلَّا هُوَ فَادْعُوهُ مُخْلِصِينَ لَهُ الدِّينَ"), QStringLiteral("غافر: 65")},
        {std::nullopt, QStringLiteral("لَا إِلَٰهَ إِلَّا هُوَ رَبُّ الْعَرْشِ الْعَظِيمِ"), QStringLiteral("النمل: 26")},
        {std::nullopt, QStringLiteral("وَإِلَٰهُكُمْ إِلَٰهٌ وَاحِدٌ ۖ لَا إِلَٰهَ إِلَّا هُوَ الرَّحْمَٰنُ الرَّحِيمُ"), QStringLiteral("البقرة: 163")},
    };
    return verses;
}

// Both entries have a narrator, and their quotation marks are part of the text because
// citationCard adds none to a hadith. The tests compare these strings with a copy of their own, so
// a change of wording has to be made in both places.
const QList<AsmaRevelationCitation>& asmaHadithCitations() {
    // Only narrations whose narrator and compilers are certain are carried.
    static const QList<AsmaRevelationCitation> hadith = {
        {QStringLiteral("عن أبي هريرة رضي الله عنه"),
         QStringLiteral("«إِنَّ للهِ تِسْعَةً وَتِسْعِينَ اسْمًا، مِائَةً إِلَّا وَاحِدًا، مَنْ أَحْصَاهَا دَخَلَ الجَنَّةَ»"),
         QStringLiteral("رواه البخاري ومسلم")},
        {QStringLiteral("عن أبي هريرة رضي الله عنه"),
         QStringLiteral("«إِنَّ لِلَّهِ تِسْعَةً وَتِسْعِينَ اسْمًا، مِائَةً إِلَّا وَاحِدًا، مَنْ أَحْصَاهَا دَخَلَ الجَنَّةَ، وَإِنَّ "
                        "اللَّهَ وِتْرٌ يُحِبُّ الْوِتْرَ»"),
         QStringLiteral("رواه الترمذي (حسن صحيح)")},
    };
    return hadith;
}

// Stacks the paragraphs, the sources and a tinted note in one column. In the second paragraph %1
// stands twice and %2 once; the call of arg with two values fills them in one pass, so the
// sentence reads 99, 100, 99 in the digits that formatNumber gives. The text colour comes from the
// caller, and the dark flag only tunes the opacity of the note and its box.
QWidget* asmaAboutContent(QColor textColor, bool dark) {
    // Looked up on each build of the page, so that they follow the interface language.
    const QStringList paragraphs = {
        QCoreApplication::translate(
            "AsmaHusnaSources",
            "الأسماء المعروضة في التطبيق هي اجتهاد مأخوذ من مصادر مختلفة لمراجع موثوقة، إذ لا يوجد نص شرعي صريح "
            "يجمع جميع أسماء الله الحسنى بعدد محدد أو ترتيب واحد. وقد وردت بعض الأسماء في القرآن الكريم "
            "والأحاديث الصحيحة، بينما أُضيفت أسماء أخرى باجتهاد أهل العلم. نعرضها هنا للفائدة والتذكير، مع "
            "التأكيد أن العبرة في تدبّر معاني الأسماء والعمل بها، وليس في حصرها بعدد معين."),
        // The numbers in the user's digits.
        QCoreApplication::translate(
            "AsmaHusnaSources",
            "أسماء الله تعالى كثيرة، منها ما نعلمه، ومنها ما استأثر الله به في علم الغيب عنده. ومعنى قوله صلى "
            "الله عليه وسلم: «إنَّ للهِ %1 اسمًا، %2 إلا واحدًا، مَن أحصاها دخل الجنة» (متفق عليه)، أي: من "
            "أحصى %1 اسمًا منها دخل الجنة.")
            .arg(formatNumber(99), formatNumber(100)),
        QCoreApplication::translate(
            "AsmaHusnaSources",
            "كلُّ أسماء الله سبحانه مشتملةٌ على صفاتٍ تليق بجلاله وكماله، ولا يُشبهه فيها شيء؛ فهي أعلامٌ عليه "
            "ونعوتٌ له عزَّ وجلَّ، ومنها: الرحمن، الرحيم، العزيز، الحكيم، الملك، القدوس، السلام، المؤمن، "
            "المهيمن... مما ورد في كتابه الكريم وسنة رسوله الأمين."),
    };
    // Unlike the paragraphs, a source is not translated, so one static list serves every build
    // whatever the interface language.
    static const QStringList references = {
        QStringLiteral("القواعد المثلى في صفات الله وأسمائه الحسنى، لمحمد بن صالح العثيمين."),
    };
    const QColor body = withOpacity(textColor, 0.88);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("asmaAboutContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < paragraphs.size(); ++i) {
        // The gap stands before each paragraph except the first, so nothing is added above the
        // text: three paragraphs have two gaps.
        if (i > 0) column->addSpacing(12);
        column->addWidget(asmaText(paragraphs[i], 16, 400, body, std::nullopt, Qt::AlignLeading, 1.75));
    }
    column->addSpacing(12);
    column->addWidget(asmaText(QCoreApplication::translate("AsmaHusnaSources", "من المصادر:"), 16, 700, body));
    column->addSpacing(8);
    for (const QString& reference : references) {
        column->addWidget(
            asmaText(QStringLiteral("• ") + reference, 16, 400, body, std::nullopt, Qt::AlignLeading, 1.75));
        // This gap follows the last source too, so the note's box begins 8 + 16 = 24 pixels below
        // it.
        column->addSpacing(8);
    }
    column->addSpacing(16);
    auto* note =
        asmaText(QCoreApplication::translate(
                     "AsmaHusnaSources",
                     "إذا كانت لديك ملاحظات على أي اسم أرسل النص الشرعي بالتفصيل، لن يتم الرد على الملاحظات العامة."),
                 15, 400, withOpacity(textColor, dark ? 0.78 : 0.72), std::nullopt, Qt::AlignLeading, 1.65);
    column->addWidget(new TintedBox(withOpacity(textColor, dark ? 0.10 : 0.06), 12, note, 16));
    // A taller place than the text leaves the room below it.
    column->addStretch(1);
    return content;
}

// The context is used only to look up the theme and does not become the parent of the view. The
// sections are built from top to bottom: the tinted intro, the verse cards, then the heading, lead
// text and cards of the hadith.
QWidget* asmaQuranSourcesView(QWidget* context) {
    const bool dark = AppTheme::of(context).dark;
    const QColor accent = AppColors::accentMarkFor(dark);
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("asmaQuranSources"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(0);
    auto* intro = asmaText(
        QCoreApplication::translate("AsmaHusnaSources",
                                    "ورد ذكر الأسماء الحسنى وصفات الله العلى في القرآن في مواطن كثيرة؛ منها آيات صريحة "
                                    "في الدعاء بها، وآيات تعدّد أسماء من أسمائه تعالى:"),
        15, 600, AppTheme::of(context).onSurface);
    column->addWidget(new TintedBox(withOpacity(accent, 0.12), 12, iconLine(faSolid(0xF687), accent, intro), 14));
    column->addSpacing(16);
    // The screen test counts the citation cards of this view and expects 16, the 14 verses and the
    // 2 hadith, so adding or removing an entry in either list changes that number.
    const auto& verses = asmaVerseCitations();
    for (int i = 0; i < verses.size(); ++i) {
        if (i > 0) column->addSpacing(8);
        column->addWidget(citationCard(verses[i], false, dark));
    }
    column->addSpacing(24);
    column->addWidget(iconLine(faSolid(0xF678), accent,
                               asmaText(QCoreApplication::translate("AsmaHusnaSources", "في السنة النبوية"), 17, 800,
                                        AppTheme::of(context).onSurface)));
    column->addSpacing(8);
    column->addWidget(asmaText(
        QCoreApplication::translate("AsmaHusnaSources",
                                    "ورد في السنة النبوية بيانٌ لعدد الأسماء، وفضل من أحصاها وعمل بها، ومن أبرز ما "
                                    "روي في ذلك:"),
        15, 400, AppColors::mutedTextFor(dark)));
    column->addSpacing(16);
    const auto& hadith = asmaHadithCitations();
    for (int i = 0; i < hadith.size(); ++i) {
        if (i > 0) column->addSpacing(8);
        // The flag has to match the list. With false a hadith would get verse brackets around its
        // own quotation marks, and the size and object name of a verse.
        column->addWidget(citationCard(hadith[i], true, dark));
    }
    return view;
}

// Shows the same about text as the sheet, with a heading above it and the number of names below.
// AsmaHusnaData::names() gives the built-in list until the descriptions are loaded, so the count
// line does not have to wait for a load.
QWidget* asmaAboutCard(QWidget* context) {
    const AppTheme& theme = AppTheme::of(context);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(iconLine(
        faSolid(0xF518), AppColors::accentMarkFor(theme.dark),
        asmaText(QCoreApplication::translate("AsmaHusnaSources", "عن هذه القائمة"), 17, 800, theme.onSurface)));
    column->addSpacing(12);
    column->addWidget(asmaAboutContent(theme.onSurface, theme.dark));
    column->addSpacing(16);
    auto* count = asmaText(QCoreApplication::translate("AsmaHusnaSources", "%1 اسمًا")
                               .arg(formatNumerals(QString::number(AsmaHusnaData::names().size()))),
                           12, 600, AppColors::mutedTextFor(theme.dark));
    count->setObjectName(QStringLiteral("asmaCountLine"));
    column->addWidget(count);
    auto* card = new HomeCard(content, false, 18);
    card->setObjectName(QStringLiteral("asmaAboutCard"));
    // The side margins belong to this outer widget and match the 16 pixels of
    // asmaQuranSourcesView. The function returns the outer widget, so the card itself has to be
    // looked up by its object name.
    auto* lane = new QWidget;
    auto* pad = new QVBoxLayout(lane);
    pad->setContentsMargins(16, 0, 16, 0);
    pad->addWidget(card);
    return lane;
}

// The builder captures nothing and takes its theme from the context that the sheet hands it. It
// therefore depends on no local of this function and can still run after the function has
// returned.
void showAsmaAboutSheet(QWidget* context) {
    AdaptiveSheetOptions options;
    // The handle stays at the top while the text scrolls under it with the
    // sheet's drag.
    options.scrollableBuilder = [](QWidget* sheetContext, SheetScrollController* controller) -> QWidget* {
        const AppTheme& theme = AppTheme::of(sheetContext);
        auto* sheet = new QWidget(sheetContext);
        sheet->setObjectName(QStringLiteral("asmaAboutSheet"));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 8, 0, 0);
        column->setSpacing(0);
        column->addWidget(new KitHandle(QStringLiteral("asmaAbout")), 0, Qt::AlignHCenter);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The holder follows the width of the viewport, so the text is laid out within it. That
        // matters because the horizontal scroll bar is switched off and wider content could not be
        // reached.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        useThinScrollBars(scroll);
        scroll->viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget;
        holder->setAutoFillBackground(false);
        auto* pad = new QVBoxLayout(holder);
        pad->setContentsMargins(24, 24, 24, 32);
        pad->addWidget(asmaAboutContent(theme.onSurface, theme.dark));
        // The holder must have its layout before it is handed over, because QScrollArea does not
        // show a widget whose layout is added after setWidget.
        scroll->setWidget(holder);
        controller->attach(scroll);
        // The stretch gives the scroll area all the height left under the handle, at whatever size
        // the sheet is dragged to.
        column->addWidget(scroll, 1);
        return sheet;
    };
    // These are fractions of the height, and the opening size of 0.72 has to lie between them. In
    // a height of 1000 the sheet opens at 720 and moves between 400 and 920.
    options.minSize = 0.40;
    options.maxSize = 0.92;
    openAdaptiveSheet(context, 0.72, std::move(options));
}
