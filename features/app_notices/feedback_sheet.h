#pragma once

#include "features/app_notices/feedback_prompt.h"
#include "features/whats_new/notice_sheet_frame.h"

#include <functional>

class QLabel;

// The question of the feedback prompt and its four answers (three when no
// note can reach the maker); after a like it can stay open to thank the
// user, with one "OK" that closes it.
class FeedbackSheet : public NoticeSheetFrame {
    Q_OBJECT

public:
    FeedbackSheet(WhatsNewTheme theme, FeedbackStrings strings, std::function<void(FeedbackChoice)> onChoice,
                  std::function<void()> onDone, bool thankAfterLike, SheetScrollController* controller,
                  QWidget* parent = nullptr, bool offerNote = true);

    bool thanked() const { return m_thanked; }
    QLabel* title() const { return m_title; }
    QLabel* text() const { return m_text; }
    // The buttons of the view on screen, in order.
    QList<QAbstractButton*> buttons() const { return m_buttons; }
    // Switches to the thanks view.
    void showThanks();

private:
    void build();
    void choose(FeedbackChoice choice);

    FeedbackStrings m_strings;
    std::function<void(FeedbackChoice)> m_onChoice;
    std::function<void()> m_onDone;
    bool m_thankAfterLike;
    bool m_offerNote;
    bool m_chosen = false;
    bool m_thanked = false;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QList<QAbstractButton*> m_buttons;
};
