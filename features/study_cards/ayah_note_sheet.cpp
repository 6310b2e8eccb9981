// The user's own note on the ayah: the sheet that edits it, and the save
// of a change for the ayah it was typed on.

#include "features/study_cards/ayah_note_sheet.h"

#include "core/startup/detached_task.h"
#include "features/quran_base/widgets/tray_card.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/pasting_plain_text_edit.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr QRgb kGold = 0xFFB89A45;

// The most a paste brings into a note. The sheet lays this much out in a
// few tens of milliseconds; a paste of a whole book would hold the window
// for seconds at each key. A note already longer (kept from before) loads
// and saves whole; only what a paste would add past this is left out.
constexpr int kNoteLongestPaste = 20000;

// The note sheet's editor: the text it holds is reported on every change,
// and a paste is cut where the note would pass kNoteLongestPaste.
class NoteEditor : public PastingPlainTextEdit {
public:
    NoteEditor(std::function<void()> onCut, QWidget* parent)
        : PastingPlainTextEdit(parent), m_onCut(std::move(onCut)) {}

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText() || isReadOnly()) return PastingPlainTextEdit::insertFromMimeData(source);
        const qsizetype room =
            std::max<qsizetype>(0, kNoteLongestPaste - toPlainText().size() + textCursor().selectedText().size());
        QString text = source->text();
        text.remove(QChar(0));
        if (text.size() <= room) return PastingPlainTextEdit::insertFromMimeData(source);
        text.truncate(room);
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
        QMimeData cut;
        cut.setText(text);
        PastingPlainTextEdit::insertFromMimeData(&cut);
        if (m_onCut) m_onCut();
    }

private:
    std::function<void()> m_onCut;
};

// The line under the note: that it saves itself; that a paste was cut; and
// above both, while the disk refuses the note, that it is not on disk yet.
// While it is owed the line looks again each second, so it turns back once
// the kept note is written, by the next key or by the store's own retry.
}  // namespace

void refreshAyahNoteHint(QWidget* sheet, const std::function<bool()>& owed) {
    auto* hint = sheet ? sheet->findChild<QLabel*>(QStringLiteral("tray-notes-hint")) : nullptr;
    if (!hint) return;
    const bool kept = owed && owed();
    if (kept)
        hint->setText(QCoreApplication::translate(
            "AyahTrayCards", "لم تُحفظ الملاحظة على القرص بعد؛ تبقى ما دام البرنامج مفتوحًا وتُحفظ حين يقبلها القرص"));
    else if (hint->property("cut").toBool())
        hint->setText(QCoreApplication::translate("AyahTrayCards", "تتسع الملاحظة لـ %1 حرف، فتُرك ما زاد من اللصق")
                          .arg(QLocale().toString(kNoteLongestPaste)));
    else
        hint->setText(QCoreApplication::translate("AyahTrayCards", "تُحفظ الملاحظة تلقائيًا"));
    auto* again = hint->findChild<QTimer*>();
    if (!kept) {
        if (again) again->stop();
        return;
    }
    if (!again) {
        again = new QTimer(hint);
        again->setInterval(1000);
        QObject::connect(again, &QTimer::timeout, hint,
                         [sheet = QPointer<QWidget>(sheet), owed] { refreshAyahNoteHint(sheet, owed); });
    }
    if (!again->isActive()) again->start();
}

namespace {

// Saves the newest text until none is left. A save that fails leaves its
// text owed, unless a newer one came meanwhile, for the next change to
// save; the failure reaches the log. `settled` is told when the turn ends.
QCoro::Task<void> saveNotesInTurn(std::shared_ptr<AyahTrayNoteSaves> saves, std::function<void()> settled) {
    std::exception_ptr failure;
    while (!saves->next.isEmpty() && !failure) {
        const AyahTrayNoteSaves::Note note = saves->next.takeFirst();
        try {
            co_await saves->save(note.surah, note.ayah, note.text);
        } catch (...) {
            failure = std::current_exception();
            bool newer = false;
            for (const AyahTrayNoteSaves::Note& waiting : saves->next)
                newer = newer || (waiting.surah == note.surah && waiting.ayah == note.ayah);
            if (!newer) saves->next.prepend(note);
        }
    }
    saves->saving = false;
    settled();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void AyahTrayNoteSaves::owe(Note note) {
    for (Note& waiting : next) {
        if (waiting.surah == note.surah && waiting.ayah == note.ayah) {
            waiting.text = std::move(note.text);
            return;
        }
    }
    next.append(std::move(note));
}

void saveOwedAyahNotes(const std::shared_ptr<AyahTrayNoteSaves>& saves,
                       std::function<QCoro::Task<void>(int surah, int ayah, QString text)> save,
                       std::function<void()> settled) {
    if (saves->saving || saves->next.isEmpty() || !save) return;
    saves->save = std::move(save);
    saves->saving = true;
    // The store trims, and an empty note deletes the ayah's note.
    startDetachedLogging(saveNotesInTurn(saves, std::move(settled)),
                         QStringLiteral("ayah tray: the note was not saved: "));
}

QWidget* openAyahNoteSheet(TrayCardHost& host, QColor panel, const QString& ayahLabel, const QString& text,
                           std::function<void(const QString&)> onChange, std::function<void()> onClose,
                           std::function<bool()> owed) {
    QWidget* window = host.trayWidget()->window();
    const TrayCardColours colours = host.colours();
    class Sheet : public QWidget {
    public:
        Sheet(std::function<void()> onClose, QWidget* parent) : QWidget(parent), m_onClose(std::move(onClose)) {}
        QWidget* panel = nullptr;

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            if (panel && !panel->geometry().contains(e->position().toPoint())) close();
        }
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Escape)
                close();
            else
                QWidget::keyPressEvent(e);
        }
        void resizeEvent(QResizeEvent*) override { place(); }
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.fillRect(rect(), QColor(0, 0, 0, 70));
        }
        void closeEvent(QCloseEvent* e) override {
            if (m_onClose) m_onClose();
            QWidget::closeEvent(e);
            deleteLater();
        }

    public:
        void place() {
            if (!panel) return;
            const int w = std::min(width(), 640);
            const int h = std::min(panel->sizeHint().height(), height());
            panel->setGeometry((width() - w) / 2, height() - h, w, h);
        }

    private:
        std::function<void()> m_onClose;
    };
    auto* sheet = new Sheet(std::move(onClose), window);
    sheet->setObjectName(QStringLiteral("tray-notes-sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->setFocusPolicy(Qt::StrongFocus);
    sheet->setGeometry(window->rect());

    class Panel : public QWidget {
    public:
        Panel(QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            const QRectF r = QRectF(rect());
            path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
            p.fillPath(path, m_fill);
        }

    private:
        QColor m_fill;
    };
    auto* face = new Panel(panel, sheet);
    face->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(face);
    col->setContentsMargins(18, 10, 18, 18);
    col->setSpacing(10);
    auto* handle = new QWidget(face);
    handle->setFixedSize(38, 4);
    handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(colours.border.name(QColor::HexArgb)));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new FaIcon(faRegular(0xF044), 14, QColor(kGold), face));
    QLabel* title = host.label(QCoreApplication::translate("AyahTrayCards", "ملاحظة: %1").arg(ayahLabel), colours.text,
                               14, QFont::DemiBold, face);
    title->setWordWrap(false);
    title->setObjectName(QStringLiteral("tray-notes-title"));
    titleRow->addWidget(title, 1);
    col->addLayout(titleRow);
    QPointer<QWidget> sheetHere(sheet);
    auto* editor = new NoteEditor(
        [sheetHere, owed] {
            if (!sheetHere) return;
            if (auto* hint = sheetHere->findChild<QLabel*>(QStringLiteral("tray-notes-hint")))
                hint->setProperty("cut", true);
            refreshAyahNoteHint(sheetHere, owed);
        },
        face);
    editor->setObjectName(QStringLiteral("tray-notes-editor"));
    editor->setLayoutDirection(Qt::RightToLeft);
    editor->setPlainText(text);
    editor->setPlaceholderText(QCoreApplication::translate("AyahTrayCards", "أضف ملاحظاتك حول هذه الآية..."));
    QFont ef = editor->font();
    setLogicalPixelSize(ef, 14);
    editor->setFont(ef);
    const int line = QFontMetrics(ef).lineSpacing();
    editor->setMinimumHeight(line * 3 + 24);
    editor->setMaximumHeight(int(line * 1.65 * 6) + 24);
    const QColor fill = !colours.dark ? QColor(0xFB, 0xF8, 0xF1)
                                      : (AppColors::trueBlack() ? QColor(0x0A, 0x0A, 0x0A) : QColor(0x1E, 0x1C, 0x18));
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                                         "padding:8px;}QPlainTextEdit:focus{border:1.5px solid %4;}")
                              .arg(fill.name(QColor::HexArgb), colours.text.name(QColor::HexArgb),
                                   colours.border.name(QColor::HexArgb), QColor(kGold).name()));
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor,
                     [onChange = std::move(onChange), editor] { onChange(editor->toPlainText()); });
    col->addWidget(editor);
    QLabel* hint = host.label(QString(), colours.muted, 11, QFont::Normal, face);
    hint->setObjectName(QStringLiteral("tray-notes-hint"));
    col->addWidget(hint);
    sheet->panel = face;
    sheet->place();
    sheet->show();
    sheet->raise();
    editor->setFocus();
    refreshAyahNoteHint(sheet, owed);
    return sheet;
}
