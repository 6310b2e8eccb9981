#pragma once

class MushafPalette;
class MushafReaderScreen;
class ReaderReturnCard;

// The card that offers the way back to the page a jump left, on the side
// that page lies: made for its page, moved with the bars, and gone while an
// ayah is chosen or once the reader is back there.
class ReaderReturnCardHost {
public:
    explicit ReaderReturnCardHost(MushafReaderScreen& screen) : m_screen(screen) {}

    ReaderReturnCard* card() const { return m_card; }
    void place();
    void setPalette(const MushafPalette& palette);

private:
    MushafReaderScreen& m_screen;
    ReaderReturnCard* m_card = nullptr;
    int m_for = 0;
};
