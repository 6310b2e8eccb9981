#pragma once

#include <QString>

// A name or title that came from outside (a server's list, a stored file,
// what was typed) as it may be shown among other text: without the
// characters that reorder or hide what stands around it (directional
// embeddings, overrides and isolates, the direction marks and the Arabic
// letter mark) and without control characters; a line break or a tab
// becomes a space, and spaces at either end go. Letters, marks and the
// joiners that shape them are kept.
QString displayableText(const QString& text);
