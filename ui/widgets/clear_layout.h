#pragma once

class QLayout;

// Empties a layout. Its widgets leave the page at once but are deleted
// later, since one of them may be the very control whose signal led here.
void clearLayout(QLayout* layout);
