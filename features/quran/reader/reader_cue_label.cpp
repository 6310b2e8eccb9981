/*
 * Presents the settled page's cue as a centred pill: showCue fills and shows it, or hides it when
 * there is no cue, while setChrome recolours it without touching the text.
 */
#include "features/quran/reader/reader_cue_label.h"

#include "features/quran_base/view/palettes/mushaf_chrome.h"

ReaderCueLabel::ReaderCueLabel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("mushafPageCue"));
    setAlignment(Qt::AlignCenter);
    // The pill lies over the page, so pointer events pass through it to what is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

bool ReaderCueLabel::showCue(const std::optional<PageCue>& cue) {
    if (!cue) {
        hide();
        return false;
    }
    QStringList labels;
    for (const PageCueEvent& e : cue->events) labels << e.label;
    setText(labels.join(QStringLiteral(" · ")));
    // The size follows the new text before showing; otherwise the previous cue's width would stay.
    adjustSize();
    show();
    return true;
}

void ReaderCueLabel::setChrome(const MushafChrome& chrome) {
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                 " padding: 4px 14px; font-size: 14px; }")
                      .arg(chrome.surface.name(), chrome.accentOnPage.name(), chrome.hairline.name()));
}
