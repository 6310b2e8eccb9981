#pragma once

#include "platform/base/observable.h"

#include <QObject>

class MushafPage;

// Carries the reader's highlighted ayah and the recited ayah into the page
// data every page of the reader draws from: a new highlight, even of the
// same ayah, plays again.
class MushafHighlightFollower : public QObject {
public:
    explicit MushafHighlightFollower(MushafPage* page);

private:
    void carry();
    void carryRecited();

    MushafPage* m_page;
    Subscription m_ayah;
    Subscription m_generation;
    Subscription m_recited;
};
