#pragma once

#include <QString>

// What a PDF export covers: the dhikr on screen, all adhkar of the open
// reader, or the whole curated collection it belongs to.
enum class AdhkarReaderPdfScope { current, session, fullCollection };

struct AdhkarPdfScopeOption {
    AdhkarReaderPdfScope scope;
    QString label;
    bool operator==(const AdhkarPdfScopeOption&) const = default;
};
