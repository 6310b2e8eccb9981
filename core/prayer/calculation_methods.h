#pragma once

#include "platform/prayer_calc/prayer_calculator.h"

#include <QList>
#include <QString>

// One choice of calculation method: its stored id (compared exactly), its
// Arabic label and description.
struct CalculationMethodOption {
    QString id;
    QString label;
    QString description;
};

// The fixed list of methods the user chooses from, in display order.
class CalculationMethods {
public:
    static const QList<CalculationMethodOption>& all();
    // The option of the trimmed id; "auto" for an empty, retired or unknown id.
    static const CalculationMethodOption& byId(const QString& id);
    // The label, with the country's own method spelled out for "auto".
    static QString labelFor(const QString& id, const QString& countryCode);
};

// "auto" becomes the method of the country's official body; any other id is
// returned unchanged.
QString resolvedMethodId(const QString& methodId, const QString& countryCode);

// Countries whose asr follows the Hanafi shadow whatever the method.
bool isHanafiCountry(const QString& countryCode);

// The angles, isha interval and method adjustments of a method id (exact
// match; anything else computes as "MWL"). Shafi, middle of the night.
CalculationParameters adhanParametersForMethod(const QString& methodId);

// The parameters for a city: its resolved method, Hanafi asr for the Hanafi
// countries, the middle-of-the-night rule at every latitude.
CalculationParameters parametersForCoordinates(const QString& methodId, const QString& countryCode, double latitude);
