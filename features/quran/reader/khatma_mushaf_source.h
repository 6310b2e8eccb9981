#pragma once

#include "features/khatma/khatma_plan_service.h"

#include <memory>

class MushafGeometryRepository;
class QuranRepository;
class ThumunRepository;

// The reading plans' picture of the built-in print: each ayah begins on the
// page its region starts (an ayah without a region on the page of the one
// before) and ends on the last page its region touches.
QCoro::Task<KhatmaMushaf> loadKhatmaMushaf(std::shared_ptr<QuranRepository> quran,
                                           std::shared_ptr<MushafGeometryRepository> geometry,
                                           std::shared_ptr<ThumunRepository> thumuns);
