#pragma once

#include "data/library/library_model.h"
#include "features/tafsir/reader_display_settings.h"
#include "features/tafsir/tafsir_reader_data.h"
#include "features/tafsir/tafsir_reader_logic.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class TafsirBlockText;
class QLabel;

// One page of the tafsir ayah reader: the ayah numbers, the book bar, the
// Quran text of the entry and its passage, then copy and share. Scrolls
// on its own; the content keeps clear of the reader's bars.
class TafsirEntryPage : public QScrollArea {
    Q_OBJECT

public:
    struct Content {
        TafsirReadingEntry entry;
        LibraryBook book;
        TafsirQuranText quran;
        bool quranArrived = false;
        QList<int> focusAyahs;
        ReaderDisplaySettings settings;
        std::function<void()> onSwitchBook;
        std::function<void()> onCopy;
        std::function<void()> onShare;
    };

    explicit TafsirEntryPage(QWidget* parent = nullptr);

    // Builds the page afresh unless the same entry is shown the same way.
    void setContent(Content content);
    const std::optional<Content>& content() const { return m_content; }
    QString shownQuranText() const;
    TafsirBlockText* passage() const { return m_passage; }
    std::optional<TafsirTextRange> focusRange() const { return m_focus; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void rebuild();
    int sideMargin() const;

    std::optional<Content> m_content;
    std::optional<TafsirTextRange> m_focus;
    QString m_builtKey;
    int m_builtMargin = -1;
    QLabel* m_quranLabel = nullptr;
    TafsirBlockText* m_passage = nullptr;
};
