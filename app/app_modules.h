#pragma once

#include "core/navigation/app_module.h"

#include <vector>

// The rooms of the program in their one order: the route table is their
// rows in this order ("/" the splash and "/home" the shell come first), and
// their services are bound in this order.
const std::vector<AppModule>& appModules();

// The route table: every module's rows, in module order.
std::vector<RouteDefinition> appRoutes();
