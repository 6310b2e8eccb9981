/*
 * Shows the feedback question and reports one answer through a callback. The constructor and
 * showThanks() both go through build(), which fills the same frame with either the question or the
 * thanks, depending on m_thanked. A click leads to choose(), which lets the first answer through
 * and may then switch to the thanks view, whose single button calls m_onDone.
 */
#include "features/app_notices/feedback_sheet.h"

#include "features/whats_new/notice_accessible.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

FeedbackSheet::FeedbackSheet(WhatsNewTheme theme, FeedbackStrings strings, std::function<void(FeedbackChoice)> onChoice,
                             std::function<void()> onDone, bool thankAfterLike, SheetScrollController* controller,
                             QWidget* parent, bool offerNote)
    : NoticeSheetFrame(std::move(theme), controller, true, parent), m_strings(std::move(strings)),
      m_onChoice(std::move(onChoice)), m_onDone(std::move(onDone)), m_thankAfterLike(thankAfterLike),
      m_offerNote(offerNote) {
    setObjectName(QStringLiteral("feedbackSheet"));
    setListFade(24);
    build();
}

void FeedbackSheet::showThanks() {
    // Also set here because showThanks() is public: called without an answer, it must still close
    // the way to one.
    m_chosen = true;
    m_thanked = true;
    build();
    replayEntrance();
    // The window stays the same and only its content changes, so a screen reader is told of the
    // new title explicitly. This comes after build(), which has made m_title point to the new
    // label.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_title, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

void FeedbackSheet::build() {
    const WhatsNewTheme& t = theme();
    m_title =
        label(t, m_thanked ? m_strings.thanksTitle : m_strings.question, 26, QFont::ExtraBold, t.titleText, true, true);
    m_title->setObjectName(QStringLiteral("feedbackTitle"));
    notice_accessible::markHeading(m_title);
    m_text = label(t, m_thanked ? m_strings.thanksText : m_strings.explanation, 15, QFont::Medium, t.bodyText, true);
    m_text->setObjectName(QStringLiteral("feedbackText"));
    setRows({appIconRow(t), m_title, m_text}, m_thanked);

    clearButtons();
    // The pointers belong to the view being replaced; buttons() must list only what is on screen.
    m_buttons.clear();
    // An empty alignment lets a button fill the width of the column, while AlignHCenter keeps it
    // at its own width.
    auto add = [this](QAbstractButton* button, const char* name, Qt::Alignment align, std::function<void()> action) {
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        buttonColumn()->addWidget(button, 0, align);
        m_buttons << button;
    };
    if (m_thanked) {
        add(primaryButton(t, m_strings.ok), "feedbackOk", {}, [this] {
            if (m_onDone) m_onDone();
        });
        return;
    }
    add(primaryButton(t, m_strings.like), "feedbackLike", {}, [this] { choose(FeedbackChoice::liked); });
    if (m_offerNote)
        add(outlinedButton(t, m_strings.note, 54, true), "feedbackNote", {}, [this] { choose(FeedbackChoice::note); });
    add(outlinedButton(t, m_strings.later, 40, false), "feedbackLater", Qt::AlignHCenter,
        [this] { choose(FeedbackChoice::later); });
    add(textButton(t, m_strings.never), "feedbackNever", Qt::AlignHCenter, [this] { choose(FeedbackChoice::never); });
}

void FeedbackSheet::choose(FeedbackChoice choice) {
    // Set before the callback runs, so a second click, even one that arrives during the callback,
    // cannot report another answer.
    if (m_chosen) return;
    m_chosen = true;
    if (m_onChoice) m_onChoice(choice);
    // The callback may have closed or hidden the sheet, in which case there is nobody left to
    // thank.
    if (choice == FeedbackChoice::liked && m_thankAfterLike && isVisible()) showThanks();
}
