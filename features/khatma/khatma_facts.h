#pragma once

#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class KhatmaPlanService;

// The labels of one plan, loaded together for its card and its detail page.
struct KhatmaFacts {
    QString scopeLabel;
    std::optional<QString> wardLabel;   // the current ward's ayahs; none without a current ward
    std::optional<QString> pagesLabel;  // its pages; none without ward pages
    std::optional<QList<KhatmaWardPages>> wardPages;
    bool otherMushaf = false;

    static QCoro::Task<KhatmaFacts> load(KhatmaPlanService& service, KhatmaModel plan);
};

// How the khatma screens reach the rest of the program.
struct KhatmaNavigation {
    // Shows a page of the khatma screens over the current one.
    std::function<void(QWidget* from, QWidget* page)> pushPage;
    // Moves the reading position to a page (1 to the last page).
    std::function<void(int page)> openPage;
    // Closes the khatma screens and shows the reader at its position.
    std::function<void(QWidget* from)> showReader;
};
