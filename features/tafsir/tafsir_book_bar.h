#pragma once

#include "ui/widgets/tap_target.h"
#include "data/library/library_model.h"

#include <functional>

// The current tafsir book at the top of a tafsir view: its thumbnail,
// title and author line, and a "تغيير" pill; tapping it switches books.
class TafsirBookBar : public TapTarget {
    Q_OBJECT

public:
    TafsirBookBar(const LibraryBook& book, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
