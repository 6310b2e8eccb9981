#pragma once

#include "data/library/library_model.h"
#include "features/quran_base/widgets/tray_card.h"
#include "features/tafsir/tafsir_tray_text.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Registry;

// The tray's tafsir card: the books to choose from, the chosen book's text
// for the ayah, the full book and the tafsir under the ayahs, and the books
// menu. The books come from the tray's "tafsirBooks" load; the Mukhtasar's
// benefits and aims from its "mukhtasarExtras" load.
class TafsirTrayCard : public TrayCard {
public:
    static constexpr const char* kKind = "tafsir";

    explicit TafsirTrayCard(TrayCardHost& host);
    ~TafsirTrayCard() override;

    QString kind() const override;
    QString title() const override;
    std::function<void()> fullScreen() override;
    TrayCardState state() const override;
    QString stateText() const override;
    void ayahChanged() override;
    void loadAnswered(const QString& name) override;
    QWidget* headerLead(QWidget* parent) override;
    QWidget* body(QWidget* parent) override;
    QList<TrayCardMenuItem> menuItems() override;

    const QList<LibraryBook>& books() const { return m_books; }
    const std::optional<LibraryBook>& book() const { return m_book; }
    bool loading() const { return m_loading; }
    const std::optional<TrayTafsirText>& text() const { return m_text; }
    // An explicit choice of book: remembered, and its text loaded.
    void choose(const LibraryBook& book);

    void openFullBook();
    void openUnderAyahs();

private:
    QCoro::Task<void> loadText(LibraryBook book);

    QList<LibraryBook> m_books;
    bool m_booksAnswered = false;
    std::optional<LibraryBook> m_book;
    bool m_loading = false;
    std::optional<TrayTafsirText> m_text;
    // The chosen book's text did not read (a file missing, cut short or not
    // its content): the card names the book instead of speaking of the ayah.
    bool m_unreadable = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Offers the tafsir card to the tray's catalog, registering the catalog when
// no module has yet.
void offerTafsirTrayCard(Registry& registry);
