#pragma once

#include "core/navigation/app_module.h"

// The study cards' room: the ayah tray's cards it offers.
AppModule studyCardsModule();
