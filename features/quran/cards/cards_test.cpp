/*
 * Checks the Quran cards and the surah information views by building the real widgets, finding
 * their parts by object name, clicking them and reading back texts, enabled states and callbacks.
 * Static helpers for headlines, shapes and text sizes are tested directly with values at their
 * limits. The study text scale, the preferences instance, the clipboard and the app language are
 * shared by the whole process, so the fixture resets the first two around each test. Most widgets
 * are never shown; a test shows one where the outcome depends on real geometry.
 */
#include "features/quran/cards/ayah_card_reader_screen.h"
#include "features/quran/cards/card_sheets.h"
#include "features/quran/cards/card_widgets.h"
#include "features/quran/cards/surah_info_screen.h"
#include "features/quran/cards/surah_info_view.h"

#include "core/l10n/app_language.h"
#include "core/services/study_text_scale.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test its own preferences file and a text scale of 1.0. The member order matters:
// prefs is built from a path in dir, and is destroyed before the directory goes.
class QuranCardsTest : public ::testing::Test {
protected:
    QuranCardsTest() : prefs(dir.file(QStringLiteral("prefs.json"))) {
        // Installed before the scale is touched, because a change of scale ends up in the
        // preferences, as the ladder test reads back.
        Preferences::setInstance(&prefs);
        StudyTextScale::current().set(1.0);
    }
    ~QuranCardsTest() override {
        StudyTextScale::current().set(1.0);
        // Must come before the members are destroyed, or the global instance would point at a dead
        // object.
        Preferences::setInstance(nullptr);
    }
    static AyahReaderSection section(const char* body) { return AyahReaderSection{QString::fromUtf8(body), {}, {}}; }
    // The three numbers are passed independently, so a test can leave one out or must keep them
    // consistent itself. The page is always 40.
    static MushafDivisionMark mark(std::optional<int> thumn, std::optional<int> hizb, std::optional<int> eighth,
                                   const char* label = "ثمن") {
        MushafDivisionMark m;
        m.thumn = thumn;
        m.hizb = hizb;
        m.eighth = eighth;
        m.label = QString::fromUtf8(label);
        m.page = 40;
        return m;
    }
    template <typename T>
    static T* named(QWidget* in, const char* name) {
        // Gives null when no descendant has both the name and the type, so the tests use it to
        // check for absence as well as presence.
        return in->findChild<T*>(QString::fromLatin1(name));
    }

    TempDir dir;
    Preferences prefs;
};

TEST_F(QuranCardsTest, TheCardReaderCopiesTheBodiesAndSharesThemAfterTheAyah) {
    // The second body ends in a newline, which must not survive into the joined text. Bodies are
    // parted by one blank line.
    const QList<AyahReaderSection> sections{section("الأول"), section("الثاني\n")};
    EXPECT_EQ(AyahCardReaderScreen::plainText(sections), QStringLiteral("الأول\n\nالثاني"));
    EXPECT_EQ(AyahCardReaderScreen::shareText(QStringLiteral("آية"), {section("شرح")}), QStringLiteral("آية\n\nشرح"));
    // A null QString compares equal to an empty one, so this asks just for no text.
    EXPECT_EQ(AyahCardReaderScreen::plainText({}), QString());

    // One section has a heading and a source and the other has neither, so the single heading
    // label found below shows that a plain section adds none.
    AyahReaderSection headed = section("نص");
    headed.heading = QStringLiteral("عنوان");
    headed.source = QStringLiteral("كتاب");
    AyahCardReaderScreen reader(QStringLiteral("وقفات"), faSolid(0xF5DA), QStringLiteral("آية"), std::nullopt,
                                {headed, section("ثان")});
    EXPECT_EQ(reader.bodies().size(), 2);
    EXPECT_EQ(reader.findChildren<QLabel*>(QStringLiteral("ayahCardReaderHeading")).size(), 1);
    auto* source = named<QLabel>(&reader, "ayahCardReaderSource");
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->text().contains(QStringLiteral("المصدر: كتاب")));
    EXPECT_EQ(AyahCardReaderScreen::plainText({headed}), QStringLiteral("نص")) << "headings and sources are not copied";
    // Goes through the clipboard of the running application, so the text is read back from there
    // and not from the reader.
    reader.copyAll();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("نص\n\nثان"));
}

TEST_F(QuranCardsTest, TheCardReaderStepsTheStudyTextSizeWithinItsLadder) {
    AyahCardReaderScreen reader(QStringLiteral("وقفات"), faSolid(0xF5DA), QStringLiteral("آية"),
                                QStringLiteral("البقرة"), {section("نص")});
    auto* ayah = named<QLabel>(&reader, "ayahCardReaderAyahText");
    ASSERT_TRUE(ayah);
    // The font's height stands in for its size, which works whichever unit the size was set in.
    const auto height = [](const QLabel* label) { return QFontMetricsF(label->font()).height(); };
    // Taken once at the fixture's scale of 1.0, to compare with after the scale has gone to its
    // maximum.
    const qreal ayahSize = height(ayah);
    // A lambda, so each call reads the font the body has at that moment.
    const auto bodySize = [&] { return height(reader.bodies().front()); };

    StudyTextScale::current().set(StudyTextScale::kMin);
    EXPECT_FALSE(reader.smallerButton()->isEnabled());
    EXPECT_TRUE(reader.largerButton()->isEnabled());
    // Must be read before the click below, which already makes the text larger.
    const qreal small = bodySize();
    reader.largerButton()->click();
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 0.93) << "one rung, for every study text";
    // A missing key gives 0 and fails, so this proves that the step was stored and not merely
    // applied.
    EXPECT_DOUBLE_EQ(prefs::readDouble(prefs, QString::fromLatin1(StudyTextScale::kScaleKey)).value_or(0), 0.93);

    StudyTextScale::current().set(StudyTextScale::kMax);
    EXPECT_FALSE(reader.largerButton()->isEnabled());
    EXPECT_TRUE(reader.smallerButton()->isEnabled());
    EXPECT_GT(bodySize(), small) << "the sections grow";
    EXPECT_DOUBLE_EQ(height(ayah), ayahSize) << "the ayah keeps its size";
    // click() does nothing on a disabled button, so the scale stays at the top rung.
    reader.largerButton()->click();
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), StudyTextScale::kMax);
}

TEST_F(QuranCardsTest, ThumnHeadlinesAndCaptions) {
    struct Case {
        MushafDivisionMark mark;
        const char* headline;
        const char* caption;
    };
    // Odd eighths have names of their own: 1 the beginning, 3 a quarter, 5 half and 7 three
    // quarters of the hizb; the even ones shown are counted by ordinal. Mark 9 has no eighth and
    // falls back to the bare hizb. In the captions the odd hizb 1 is the first half of its juz and
    // the even hizb 12 the second.
    const Case cases[] = {
        {mark(std::nullopt, 5, std::nullopt, "سجدة"), "موضع سجدة", nullptr},
        {mark(1, 1, 1), "بداية الحزب 1", "1 من 8 في الحزب · النصف الأول من الجزء"},
        {mark(19, 3, 3), "ربع الحزب 3", nullptr},
        {mark(93, 12, 5), "نصف الحزب 12", nullptr},
        {mark(95, 12, 7), "ثلاثة أرباع الحزب 12", nullptr},
        {mark(94, 12, 6), "الثمن السادس من الحزب 12", "6 من 8 في الحزب · النصف الثاني من الجزء"},
        {mark(2, 1, 2), "الثمن الثاني من الحزب 1", nullptr},
        {mark(9, 2, std::nullopt), "الحزب 2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        EXPECT_EQ(ThumnCard::headline(c.mark), QString::fromUtf8(c.headline));
        // A null caption means that the row does not check it, not that the card has none.
        if (c.caption) {
            EXPECT_EQ(ThumnCard::trackCaption(c.mark), QString::fromUtf8(c.caption));
        }
    }
}

TEST_F(QuranCardsTest, TheThumnCardStepsOnlyToThumnsThatExist) {
    // Declared before the bodies, since the step callback holds a reference to it.
    int steppedTo = 0;
    ThumnCardActions actions;
    actions.step = [&](int id) { steppedTo = id; };
    struct Case {
        int thumn;
        bool previous, next;
    };
    // Both ends of the range and their neighbours: 1 has nothing before it and 480 nothing after
    // it.
    for (const Case c : {Case{1, false, true}, Case{2, true, true}, Case{479, true, true}, Case{480, true, false}}) {
        SCOPED_TRACE(c.thumn);
        ThumnCardData data;
        // Eight thumns make a hizb, counted from 1. For 479, 478 / 8 + 1 gives hizb 60 and 478 % 8
        // + 1 gives eighth 7; 480 is the eighth of the same hizb.
        data.mark = mark(c.thumn, (c.thumn - 1) / 8 + 1, (c.thumn - 1) % 8 + 1);
        ThumnCardBody body(data, actions);
        auto* previous = named<QAbstractButton>(&body, "thumnCardPrevious");
        auto* next = named<QAbstractButton>(&body, "thumnCardNext");
        ASSERT_TRUE(previous && next);
        EXPECT_EQ(previous->isEnabled(), c.previous);
        EXPECT_EQ(next->isEnabled(), c.next);
        if (c.next) {
            // The expected id differs in each round, so a value left from an earlier round cannot
            // pass.
            next->click();
            EXPECT_EQ(steppedTo, c.thumn + 1);
        }
    }
    // Without a step action there is no step row at all.
    ThumnCardData data;
    // Thumn 40 has neighbours on both sides, so the missing step buttons come from the missing
    // action alone.
    data.mark = mark(40, 5, 8);
    ThumnCardBody bare(data, {});
    EXPECT_FALSE(named<QAbstractButton>(&bare, "thumnCardPrevious"));
    // The widget exists but is hidden. isVisible() would be false for any child of a card that was
    // never shown, so isVisibleTo() asks whether it would appear along with the card.
    EXPECT_FALSE(named<QWidget>(&bare, "thumnCardActions")->isVisibleTo(&bare));
}

TEST_F(QuranCardsTest, ASajdaPlaceHasNoTrackAndListensFromItsAyah) {
    ThumnCardData data;
    // No thumn and no eighth: this is what makes the mark a place in its own right and not a
    // division.
    data.mark = mark(std::nullopt, 5, std::nullopt, "سجدة");
    data.mark.sajda = true;
    data.mark.surah = 7;
    data.mark.ayah = 206;
    data.surahName = QStringLiteral("الأعراف");
    ThumnCardActions actions;
    actions.listen = [] {};
    // Given on purpose, so that the absence of step buttons below is due to the mark and not to a
    // missing action.
    actions.step = [](int) {};
    ThumnCardBody body(data, actions);
    EXPECT_EQ(named<QLabel>(&body, "thumnCardTitle")->text(), QStringLiteral("موضع سجدة"));
    EXPECT_FALSE(named<QWidget>(&body, "thumnCardTrack"));
    EXPECT_FALSE(named<QWidget>(&body, "thumnCardCaption"));
    EXPECT_FALSE(named<QWidget>(&body, "thumnCardSajda")) << "the pill marks a thumn that holds a sajda";
    EXPECT_FALSE(named<QWidget>(&body, "thumnCardPrevious"));
    EXPECT_FALSE(named<QWidget>(&body, "thumnCardWords"));
    EXPECT_EQ(named<QLabel>(&body, "thumnCardWhere")->text(), QStringLiteral("الأعراف 206"));
    EXPECT_EQ(named<QAbstractButton>(&body, "thumnCardListen")->text(), QStringLiteral("استمع من هذه الآية"));
    // Children come back in tree order, so the front label is the first one in the opening box.
    const QList<QLabel*> labels = named<QWidget>(&body, "thumnCardOpening")->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front()->text(), QStringLiteral("السجدة عند"));
}

TEST_F(QuranCardsTest, TheHizbTrackMarksTheCurrentEighthAndStepsToTheOthers) {
    ThumnCardData data;
    data.mark = mark(94, 12, 6);
    // Unlike the previous test, this mark has a thumn number, so the sajda flag brings out the
    // pill.
    data.mark.sajda = true;
    // Fills hizb 12 with thumns 89 to 96, eighth k at index k - 1. Eighth 6 is 94, the card's own
    // mark.
    for (int k = 1; k <= 8; ++k) data.divisions[size_t(k - 1)] = mark(88 + k, 12, k, k == 1 ? "حزب" : "ثمن");
    data.divisions[2].reset();  // a division the thumn list lacks
    int steppedTo = 0;
    ThumnCardActions actions;
    actions.step = [&](int id) { steppedTo = id; };
    ThumnCardBody body(data, actions);
    QWidget* sajda = named<QWidget>(&body, "thumnCardSajda");
    ASSERT_TRUE(sajda);
    // The pill stands at the start (right) edge, under the start of the meta
    // line, not across at the line's end.
    body.resize(480, 700);
    body.show();
    // Lets the event loop run, so the layout has placed the widgets before their edges are
    // compared.
    QTest::qWait(30);
    // The two widgets may have different parents, so both edges are mapped into the card's
    // coordinates.
    const auto rightEdge = [&](QWidget* w) { return w->mapTo(&body, QPoint(w->width(), 0)).x(); };
    EXPECT_EQ(rightEdge(sajda), rightEdge(named<QWidget>(&body, "thumnCardMeta")));
    body.hide();
    auto* current = named<QAbstractButton>(&body, "thumnDivision6");
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isChecked());
    // The cell stays enabled and checked; only mouse events pass it by.
    EXPECT_TRUE(current->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the current cell cannot be tapped";
    auto* missing = named<QAbstractButton>(&body, "thumnDivision3");
    EXPECT_EQ(missing->text(), QStringLiteral("ربع")) << "the default word of the third eighth";
    EXPECT_FALSE(missing->isEnabled());
    // The click must reach the callback with the thumn's own id, 88 + 2 = 90, and not with its
    // place in the track.
    named<QAbstractButton>(&body, "thumnDivision2")->click();
    EXPECT_EQ(steppedTo, 90);
    EXPECT_EQ(named<QAbstractButton>(&body, "thumnDivision8")->accessibleName(), QStringLiteral("ثمن، 8 من 8"));
}

TEST_F(QuranCardsTest, TheSurahCardOffersOnlyTheActionsItIsGivenInItsWidthsShape) {
    // The limits are inclusive from below: 720 and up is side by side, 480 to 719 a stacked row,
    // and less a stacked column.
    EXPECT_EQ(SurahCardBody::shapeFor(720), SurahCardBody::Shape::sideBySide);
    EXPECT_EQ(SurahCardBody::shapeFor(719), SurahCardBody::Shape::stackedRow);
    EXPECT_EQ(SurahCardBody::shapeFor(480), SurahCardBody::Shape::stackedRow);
    EXPECT_EQ(SurahCardBody::shapeFor(479), SurahCardBody::Shape::stackedColumn);

    SurahCardData data;
    data.surah.num = 18;
    data.surah.nameAr = QStringLiteral("الكهف");
    data.surah.nameEn = QStringLiteral("Al-Kahf");
    data.surah.ayahCount = 110;
    data.surah.revelationType = QStringLiteral("M");
    data.page = 293;
    data.juz = 15;
    bool ran = false;
    // With one action set, the card must leave out the buttons of the others entirely, not merely
    // disable them.
    SurahCardActions onlyTafsir;
    onlyTafsir.tafsir = [&] { ran = true; };
    // Adopted before the card is built, because the chip texts are checked in Arabic. There 110
    // takes the plural for few, as its last two digits are 10.
    AppLanguage::adopt(QLocale(QLocale::Arabic));  // the ayah count is a counted phrase
    SurahCardBody card(data, onlyTafsir);
    EXPECT_FALSE(named<QWidget>(&card, "surahCardPlay"));
    EXPECT_FALSE(named<QWidget>(&card, "surahCardExport"));
    named<QAbstractButton>(&card, "surahCardTafsir")->click();
    EXPECT_TRUE(ran);
    // findChild tells types apart by their meta-object and CardChipRow declares no Q_OBJECT, so it
    // is looked up as a QWidget and then cast.
    auto* chips = dynamic_cast<CardChipRow*>(named<QWidget>(&card, "surahCardChips"));
    ASSERT_TRUE(chips);
    QStringList texts;
    for (const CardChip& c : chips->chips()) texts << c.text;
    // The order counts too: place of revelation, ayah count, juz, page.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("مكية"), QStringLiteral("110 آيات"), QStringLiteral("الجزء 15"),
                                  QStringLiteral("ص 293")}));
    EXPECT_EQ(chips->chips().front().icon, faSolid(0xF66B));

    // Only the type and the juz change. The surah is still 18, so the chip's text and icon must
    // follow the type and not the number.
    data.surah.revelationType = QStringLiteral("D");
    data.juz = 0;
    SurahCardBody medinan(data, {});
    auto* other = dynamic_cast<CardChipRow*>(named<QWidget>(&medinan, "surahCardChips"));
    EXPECT_EQ(other->chips().size(), 3) << "an unknown juz is not named";
    EXPECT_EQ(other->chips().front().text, QStringLiteral("مدنية"));
    EXPECT_EQ(other->chips().front().icon, faSolid(0xF678));
    EXPECT_FALSE(named<QWidget>(&medinan, "surahCardActions")->isVisibleTo(&medinan)) << "no actions, no room";
    // Qt holds back resize events for a hidden widget, so the card is shown first and the shape
    // can be read straight after the resize.
    medinan.show();
    medinan.resize(800, 300);
    EXPECT_EQ(medinan.shape(), SurahCardBody::Shape::sideBySide);
}

TEST_F(QuranCardsTest, TheMedallionIsAnOvalWithStemsAndEndDots) {
    QImage image(62, 86, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it is what makes the transparency check at the
    // corner meaningful.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before any pixel is read.
        QPainter p(&image);
        paintMedallion(p, image.size(), Qt::red, Qt::green, Qt::blue);
    }
    // The middle of a 62 by 86 image. Both ovals are centred there, so the next point, 26 to the
    // left, falls in the band.
    EXPECT_EQ(image.pixelColor(31, 43), QColor(Qt::blue)) << "the inner oval";
    EXPECT_EQ(image.pixelColor(5, 43), QColor(Qt::green)) << "the band between the ovals";
    // Two points 38 above and 38 below the middle, on the upright axis. The limits are loose
    // because smoothed edges are partly transparent, but pure red has no green at any strength.
    for (const int y : {5, 81}) {
        SCOPED_TRACE(y);  // the stems and the dots at their ends
        EXPECT_GT(image.pixelColor(31, y).alpha(), 100);
        EXPECT_GT(image.pixelColor(31, y).red(), 200);
        EXPECT_EQ(image.pixelColor(31, y).green(), 0);
    }
    EXPECT_EQ(image.pixelColor(3, 3).alpha(), 0) << "outside the oval";
}

// Two filled sections and one ayah range in brackets within the introduction: the least that
// brings out both section chips and a range chip.
SurahInfo twoSections() {
    SurahInfo info;
    info.revelationType = QStringLiteral("مكية");
    info.revelationOrder = 69;
    info.introduction = QStringLiteral("نبذة.\n1. قصة أصحاب الكهف (9-26)");
    info.virtues = QStringLiteral("فضلها.");
    return info;
}

TEST_F(QuranCardsTest, TheInformationViewShowsChipsForTwoSectionsAndOpensRanges) {
    // Starts at a pair no surah has, so a callback that never ran fails the check.
    std::pair<int, int> opened{0, 0};
    SurahInfoView view(
        SurahInfoFacts{18, QStringLiteral("الكهف"), 110, twoSections()}, Qt::black, Qt::gray, 1.0,
        [&](int s, int a) {
            opened = {s, a};
        },
        true);
    EXPECT_EQ(view.sectionChips().size(), 2);
    EXPECT_EQ(view.sectionWidgets().size(), 2);
    ASSERT_EQ(view.rangeChips().size(), 1);
    EXPECT_EQ(view.rangeChips().front()->text(), QStringLiteral("الآيات 9-26"));
    view.rangeChips().front()->click();
    // The callback gets the surah and the first ayah of the range 9-26.
    EXPECT_EQ(opened, std::make_pair(18, 9));
    EXPECT_EQ(view.findChildren<QLabel*>(QStringLiteral("surahInfoFactValue")).size(), 4);

    SurahInfo one;
    one.topics = QStringLiteral("موضوع");
    SurahInfoView single(SurahInfoFacts{2, QStringLiteral("البقرة"), std::nullopt, one}, Qt::black, Qt::gray, 1.0, {},
                         false);
    // One section needs no chips to move between sections, but its widget is still made.
    EXPECT_TRUE(single.sectionChips().isEmpty());
    EXPECT_EQ(single.sectionWidgets().size(), 1);

    // Without any information the facts and the footer remain, and no section is built.
    SurahInfoView none(SurahInfoFacts{2, QStringLiteral("البقرة"), 286, std::nullopt}, Qt::black, Qt::gray, 1.0, {},
                       false);
    EXPECT_TRUE(none.sectionWidgets().isEmpty());
    EXPECT_EQ(none.findChildren<QLabel*>(QStringLiteral("surahInfoFactValue")).size(), 2) << "the count and the place";
    EXPECT_TRUE(named<QLabel>(&none, "surahInfoFooter"));
}

TEST_F(QuranCardsTest, TheInformationViewFollowsTheScaleItIsGiven) {
    SurahInfoView view(SurahInfoFacts{18, QStringLiteral("الكهف"), 110, twoSections()}, Qt::black, Qt::gray, 1.0, {},
                       true);
    // Looks the label up anew on each call, so the test holds even if a change of scale replaces
    // the labels.
    const auto paragraphHtml = [&] { return named<QLabel>(&view, "surahInfoParagraph")->text(); };
    EXPECT_TRUE(paragraphHtml().contains(QStringLiteral("font-size:17.7px"))) << "the introduction a little larger";
    view.setScale(1.5);
    EXPECT_TRUE(paragraphHtml().contains(QStringLiteral("font-size:26.5px"))) << paragraphHtml().toStdString();
    // 25.5 is 17 times 1.5, so the body size follows the scale in full, while the introduction
    // above stands a little larger at 26.5.
    EXPECT_DOUBLE_EQ(SurahInfoView::bodySize(1.5, true), 25.5);
    // The damped scale grows more slowly: 0.3 above 1 where the full scale is 0.5 above.
    EXPECT_DOUBLE_EQ(SurahInfoView::damped(1.5), 1.3);
}

TEST_F(QuranCardsTest, TheInformationScreenStepsTheTextSizeAndCopiesThePlainText) {
    const SurahInfoFacts facts{18, QStringLiteral("الكهف"), 110, twoSections()};
    SurahInfoScreen screen(facts, {});
    // Set after the screen is built, so its buttons and view must follow a change made elsewhere.
    StudyTextScale::current().set(StudyTextScale::kMin);
    EXPECT_FALSE(screen.smallerButton()->isEnabled());
    EXPECT_DOUBLE_EQ(screen.view()->scale(), StudyTextScale::kMin);
    screen.largerButton()->click();
    EXPECT_DOUBLE_EQ(screen.view()->scale(), 0.93) << "the screen follows the scale it changed";
    StudyTextScale::current().set(StudyTextScale::kMax);
    EXPECT_FALSE(screen.largerButton()->isEnabled());
    EXPECT_TRUE(screen.smallerButton()->isEnabled());
    screen.copy();
    // Compared with the facts' own plain text, so the copy does not depend on the scale or on
    // markup in the labels.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), facts.plainText());

    // The title keeps to one line: whole in a wide bar, cut with an ellipsis
    // in one too narrow for it.
    screen.resize(600, 700);
    screen.show();
    // The title is cut to the width the bar really has, which is known once the layout has run;
    // the same wait follows the next resize.
    QTest::qWait(30);
    EXPECT_EQ(screen.shownTitle(), QStringLiteral("عن السورة"));
    screen.resize(300, 700);
    QTest::qWait(30);
    EXPECT_TRUE(screen.shownTitle().endsWith(QChar(0x2026))) << screen.shownTitle().toStdString();
}

}  // namespace
