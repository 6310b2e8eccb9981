#pragma once

#include "app/placeholder_page.h"

#include <QVariantMap>

#include <functional>

// The Quran page until its hub is built: its plain page, with the ways on
// that exist already: the mushaf, the Quran index, the reading plans and
// the study tools.
class QuranHubStandIn : public PlaceholderPage {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    explicit QuranHubStandIn(PushNamed push, QWidget* parent = nullptr);
};
