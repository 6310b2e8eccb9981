/*
 * Declares a widget that keeps its own copies of the draft and style, so painting does not depend
 * on the constructor's arguments staying alive.
 */
#pragma once

#include "data/support/support_records.h"
#include "features/support/support_style.h"

#include <QImage>
#include <QWidget>

#include <functional>

class SupportTapLabel;

// A file waiting in the composer, with its remove button.
class SupportDraftChip : public QWidget {
    Q_OBJECT

public:
    SupportDraftChip(const SupportDraftFile& draft, const SupportStyle& style, std::function<void()> onRemove,
                     QWidget* parent = nullptr);
    SupportTapLabel* removeButton() const { return m_remove; }
    const SupportDraftFile& draft() const { return m_draft; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SupportDraftFile m_draft;
    SupportStyle m_style;
    // Null for other kinds and for images that failed to load; paintEvent tests this, not the
    // kind.
    QImage m_thumb;
    SupportTapLabel* m_remove = nullptr;
};
