/*
 * Hands a page to the navigator found from a widget, or deletes it and returns false, after which
 * callers mustn't touch it.
 */
#include "features/quran/cards/card_pages.h"

#include "core/navigation/navigator.h"

#include <QDebug>
#include <QWidget>

bool QuranCardPages::open(QWidget* from, QWidget* page) {
    if (Navigator* navigator = from ? Navigator::of(from) : nullptr) {
        navigator->pushPage(page);
        return true;
    }
    qDebug().noquote() << "Quran card page: nowhere to show" << (page ? page->objectName() : QString());
    delete page;
    return false;
}
