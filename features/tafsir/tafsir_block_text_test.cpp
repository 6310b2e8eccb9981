/*
 * Builds the passage widget for real and reads back what a reader would see: label heights,
 * paragraph texts, the tinted block and the scroll bar's value. The line height tests measure
 * labels directly and need no window, while the scrolling tests show a scroll area and wait on the
 * event loop, because the widget reveals its focus from a queued call. Those tests also override
 * the global reduced-motion setting and hand it back with nullopt as their last step.
 */
#include "features/tafsir/tafsir_block_text.h"

#include "ui/theme/app_text_styles.h"
#include "ui/theme/reduced_motion.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QTextDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The numbers in braces only help the tests find offsets to cut at; the widget shows them as plain
// text. An introduction stands before {2}, so a focus on the second part has text on both sides.
const QString kText = QStringLiteral("مقدمة الشرح. {2} شرح الآية الثانية. {3} شرح الآية الثالثة.");

TafsirBlockText::Params params(std::optional<TafsirTextRange> focus, QString text = kText) {
    TafsirBlockText::Params p;
    p.text = std::move(text);
    p.style = AppTextStyles::bookText(18, 1.8);
    p.accent = QColor(0xC5, 0xA0, 0x59);
    p.focus = focus;
    return p;
}

// The labels hold HTML, so each is parsed back into plain text before it is compared with the
// source.
QStringList paragraphTexts(const TafsirBlockText& view) {
    QStringList out;
    for (QLabel* l : view.paragraphs()) {
        QTextDocument doc;
        doc.setHtml(l->text());
        out.append(doc.toPlainText());
    }
    return out;
}

// The distance from one line to the next is the style's line height: the
// size times the height factor (2 × the reader's spacing choice), however
// tall the face's own line box is.
TEST(TafsirBlockText, LinesStandTheStylesLineHeightApart) {
    for (const qreal spacing : {0.88, 0.96, 1.0, 1.04, 1.16}) {
        for (const qreal size : {16.0, 19.0}) {
            TafsirBlockText::Params p = params(std::nullopt);
            p.style = AppTextStyles::bookText(size, 2.0 * spacing);
            // Each newline becomes a line break, and 600 px is meant to be wide enough that no
            // short line wraps. A missing label gives -1 for both heights, so the pitch comes out
            // as 0 and the check fails.
            const auto heightOf = [&](int lines) {
                QStringList text;
                for (int i = 0; i < lines; ++i) text << QStringLiteral("سطر من الشرح");
                p.text = text.join(QLatin1Char('\n'));
                TafsirBlockText view(p);
                QLabel* label = view.paragraphs().value(0);
                return label ? label->heightForWidth(600) : -1;
            };
            // Subtracting two heights cancels whatever does not grow with the number of lines. At
            // size 16 and spacing 1.0 the three extra lines should add about 96 px, which is 32
            // each.
            const qreal pitch = (heightOf(5) - heightOf(2)) / 3.0;
            EXPECT_NEAR(pitch, size * 2.0 * spacing, 1.5) << "size " << size << ", spacing " << spacing;
        }
    }
}

// The heading above a shared passage is a smaller, tighter line: 0.82 of
// the passage's size (16 without one) and 1.4 times that from line to line.
TEST(TafsirBlockText, TheHeadingsLinesStandItsOwnLineHeightApart) {
    // Size 0 takes the fallback of 16 and expects 16 × 0.82 × 1.4, about 18.4 px a line.
    for (const qreal size : {0.0, 19.0, 23.0}) {
        const auto heightOf = [&](int lines) {
            TafsirBlockText::Params p = params(std::nullopt);
            p.style = AppTextStyles::bookText(size, 2.0);
            QStringList text;
            for (int i = 0; i < lines; ++i) text << QStringLiteral("تفسير الآيات معًا");
            p.heading = text.join(QLatin1Char('\n'));
            TafsirBlockText view(p);
            auto* heading = view.findChild<QLabel*>(QStringLiteral("tafsirBlockHeading"));
            return heading ? heading->heightForWidth(600) : -1;
        };
        const qreal pitch = (heightOf(5) - heightOf(2)) / 3.0;
        EXPECT_NEAR(pitch, (size > 0 ? size : 16) * 0.82 * 1.4, 1.5) << "size " << size;
    }
}

TEST(TafsirBlockText, SetsTheFocusApartOnlyWhenItIsAProperPart) {
    const int two = int(kText.indexOf(QStringLiteral("{2}")));
    const int three = int(kText.indexOf(QStringLiteral("{3}")));
    TafsirBlockText view(params(TafsirTextRange{two, three}));
    ASSERT_TRUE(view.focusBlock());
    EXPECT_EQ(paragraphTexts(view),
              (QStringList{QStringLiteral("مقدمة الشرح."), QStringLiteral("{2} شرح الآية الثانية."),
                           QStringLiteral("{3} شرح الآية الثالثة.")}));
    EXPECT_TRUE(view.focusBlock()->isAncestorOf(view.paragraphs().at(1)));

    // The range {2, size + 2} skips the two leading spaces and ends just before the trailing
    // newline and space. Only whitespace is left outside it, so there is nothing to set it apart
    // from.
    const QString padded = QStringLiteral("  ") + kText + QStringLiteral("\n ");
    const struct {
        const char* name;
        std::optional<TafsirTextRange> focus;
        QString text;
    } ignored[] = {
        {"none", std::nullopt, kText},
        {"empty", TafsirTextRange{5, 5}, kText},
        {"reversed", TafsirTextRange{9, 4}, kText},
        {"beyond", TafsirTextRange{4, int(kText.size()) + 1}, kText},
        {"negative", TafsirTextRange{-1, 4}, kText},
        {"all but spaces", TafsirTextRange{2, int(kText.size()) + 2}, padded},
    };
    // The same view is used throughout and enters the loop with a focus block, so the first round
    // also checks that setParams takes an old block away.
    for (const auto& c : ignored) {
        view.setParams(params(c.focus, c.text));
        EXPECT_FALSE(view.focusBlock()) << c.name;
        EXPECT_EQ(paragraphTexts(view), QStringList{kText}) << c.name;
    }
    // Nothing precedes this focus, so only the focus itself and the text after it become
    // paragraphs.
    view.setParams(params(TafsirTextRange{0, two}));
    ASSERT_TRUE(view.focusBlock()) << "a focus at the start is still set apart";
    EXPECT_EQ(view.paragraphs().size(), 2);
}

// A tall column in a scroll area: filler, then the passage.
struct ScrolledPassage {
    // The 900 px filler puts the passage well below a 300 px viewport, so a reveal has to scroll.
    // The equal filler underneath leaves the bar enough range for the target not to be cut short
    // at the end.
    QScrollArea area;
    TafsirBlockText* view = nullptr;
    explicit ScrolledPassage(std::optional<TafsirTextRange> focus) {
        area.resize(500, 300);
        area.setWidgetResizable(true);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        auto* filler = new QWidget;
        filler->setFixedHeight(900);
        layout->addWidget(filler);
        auto p = params(focus);
        p.revealInset = 40;
        view = new TafsirBlockText(p);
        layout->addWidget(view);
        auto* below = new QWidget;
        below->setFixedHeight(900);
        layout->addWidget(below);
        area.setWidget(column);
        area.show();
    }
    int value() const { return area.verticalScrollBar()->value(); }
    // The same sum as in reveal, with the inset of 40 and the gap of 12 but without the clamp. It
    // needs a focus block to exist.
    int expected() const { return view->focusBlock()->mapTo(area.widget(), QPoint()).y() - 40 - 12; }
};

TEST(TafsirBlockText, ScrollsTheFocusUnderTheInsetWhenTextOrFocusChange) {
    setReducedMotionForTesting(true);
    const int two = int(kText.indexOf(QStringLiteral("{2}")));
    const int three = int(kText.indexOf(QStringLiteral("{3}")));
    ScrolledPassage passage(TafsirTextRange{two, three});
    // The reveal runs only once events are processed, so the wait drives the loop until the bar
    // leaves 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return passage.value() > 0; }, 2000));
    EXPECT_EQ(passage.value(), passage.expected()) << "with animations off it jumps";

    // A new style or heading keeps the place the reader scrolled to.
    passage.area.verticalScrollBar()->setValue(0);
    // A copy of the current parameters, so that text and focus stay equal and only the style and
    // heading differ.
    auto p = passage.view->params();
    p.style = AppTextStyles::bookText(20, 1.8);
    p.heading = QStringLiteral("عنوان");
    passage.view->setParams(p);
    // Staying at 0 proves something only after a queued reveal has had time to run.
    QTest::qWait(150);
    EXPECT_EQ(passage.value(), 0);
    // A new focus scrolls again.
    p.focus = TafsirTextRange{three, int(kText.size())};
    passage.view->setParams(p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passage.value() > 0; }, 2000));
    EXPECT_EQ(passage.value(), passage.expected());
    setReducedMotionForTesting(std::nullopt);
}

TEST(TafsirBlockText, AFocusAtTheStartAndAnimatedRevealsDoNotJump) {
    setReducedMotionForTesting(true);
    {
        // The inner scope destroys this scroll area before the motion setting is switched for the
        // next one.
        ScrolledPassage atStart(TafsirTextRange{0, int(kText.indexOf(QStringLiteral("{2}")))});
        QTest::qWait(150);
        EXPECT_TRUE(atStart.view->focusBlock());
        EXPECT_EQ(atStart.value(), 0);
        EXPECT_FALSE(atStart.area.verticalScrollBar()->findChild<QPropertyAnimation*>());
    }
    setReducedMotionForTesting(false);
    const int three = int(kText.indexOf(QStringLiteral("{3}")));
    ScrolledPassage animated(TafsirTextRange{three, int(kText.size())});
    // The scroll bar is driven by an ease, not set at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return animated.area.verticalScrollBar()->findChild<QPropertyAnimation*>() != nullptr; }, 2000));
    // The animation lasts 320 ms and has to end at the same place as the jump; expected() is
    // worked out anew at each poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return animated.value() == animated.expected(); }, 2000));
    setReducedMotionForTesting(std::nullopt);
}

}  // namespace
