#pragma once

#include "core/services/registry.h"

#include <QDebug>

#include <exception>

// What the parts of the mushaf reader screen share.
namespace mushaf_reader {

// A service that is registered lazily but cannot be built (the recitation
// engine without its sources, say) leaves the reader without it, as if it
// were not registered: the page still reads.
template <typename T>
T* optionalService() {
    try {
        return Registry::instance().tryFind<T>();
    } catch (const std::exception& e) {
        qDebug().noquote() << "reader: a service is unavailable —" << e.what();
        return nullptr;
    }
}

}  // namespace mushaf_reader
