#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The preference that names the web map service (an https address) whose
// search shows the mosques around a point.
inline constexpr char kMosquesMapHostKey[] = "mosques_map_host";

// The fallback position when neither the city nor a fix gives one.
inline constexpr double kFallbackLatitude = 32.9029;
inline constexpr double kFallbackLongitude = 13.1803;

// A coordinate in its shortest decimal form that reads back exactly
// (32.9029, not 32.902900000000002).
QString shortestDecimal(double value);

// "<host>/maps/search/مساجد+قريبة/@<latitude>,<longitude>,15z", with the
// Arabic words percent-encoded as UTF-8. The host follows the rule of every
// server setting (a bare host is https, plain http only for this computer);
// none for a host that rule refuses or coordinates that are not finite:
// nothing else is handed to the system.
std::optional<QUrl> mosquesSearchUrl(const QString& host, double latitude, double longitude);
