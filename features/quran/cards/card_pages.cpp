#include "features/quran/cards/card_pages.h"

#include <QDebug>
#include <QWidget>

namespace {
QuranCardPages::Opener& opener() {
    static QuranCardPages::Opener instance;
    return instance;
}
}  // namespace

void QuranCardPages::setOpener(Opener value) { opener() = std::move(value); }

bool QuranCardPages::open(QWidget* from, QWidget* page) {
    if (opener() && opener()(from, page)) return true;
    qDebug().noquote() << "Quran card page: nowhere to show" << (page ? page->objectName() : QString());
    delete page;
    return false;
}
