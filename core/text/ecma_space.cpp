/*
 * Compares one UTF-16 unit with a fixed list which, unlike QChar::isSpace, has U+FEFF but not
 * U+0085.
 */
#include "core/text/ecma_space.h"

bool isEcmaScriptSpace(QChar qc) {
    const char16_t c = qc.unicode();
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}
