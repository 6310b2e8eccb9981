#pragma once

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AdhkarV2Controller;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The grab handle at the top of the collections' sheets: a small pill.
QWidget* adhkarV2SheetHandle(QWidget* parent);

// A labelled text field of the sheets: one line, or a box that grows from
// `minLines` to `maxLines` before it scrolls; typing stops at `maxLength`
// UTF-16 units and no counter is shown. The error shows under the field.
class AdhkarV2SheetField : public QWidget {
    Q_OBJECT

public:
    AdhkarV2SheetField(QString label, QString hint, int maxLength, int minLines, int maxLines, QString text = {},
                       QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setError(const QString& error);
    QString error() const;
    bool isSingleLine() const { return m_line != nullptr; }
    QWidget* editor() const;
    int maxLength() const { return m_maxLength; }

private:
    void fitHeight();

    int m_maxLength;
    int m_minLines, m_maxLines;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_box = nullptr;
    QLabel* m_error = nullptr;
};

// A sheet's footer that floats over its bottom edge, above the bottom safe
// area.
class AdhkarV2SheetActionFooter : public QWidget {
    Q_OBJECT

public:
    explicit AdhkarV2SheetActionFooter(QWidget* content, qreal bottomSafeInset = 0, QWidget* parent = nullptr);
};

// A personal collection to tick: gold border and a gold check circle while
// selected, a hairline and an empty circle otherwise.
class AdhkarV2AzkariCollectionPickRow : public QAbstractButton {
    Q_OBJECT

public:
    AdhkarV2AzkariCollectionPickRow(QString title, QString subtitle, bool selected, std::function<void()> onTap,
                                    QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title, m_subtitle;
    bool m_selected;
};

// The size of a personal collection in Western digits: "1 ذكر", "2 أذكار".
QString adhkarV2CollectionSizeLine(int count);

// Asks for a collection name: it completes with the trimmed name (1 to 80
// units, not used by another collection; `excludeCollectionId` may keep its
// own), or none when dismissed.
QCoro::Task<std::optional<QString>>
showAdhkarV2CollectionNameSheet(QWidget* context, AdhkarV2Controller& controller, QString title,
                                QString initialName = {}, std::optional<QString> excludeCollectionId = std::nullopt);

// Ticks the personal collections that hold an entry; saving makes the entry
// a member of exactly the ticked ones.
QCoro::Task<void> showAdhkarV2SaveToCollectionsSheet(QWidget* context, AdhkarV2Controller& controller, QString entryKey,
                                                     QString entryTitle = {});

// Writes a dua of the user's own into a collection: true once one was
// stored; none when the sheet was closed without saving.
QCoro::Task<bool> showAdhkarV2AddCustomDuaSheet(QWidget* context, AdhkarV2Controller& controller, QString collectionId);

// Asks before a collection is deleted: true only for "حذف".
QCoro::Task<bool> showAdhkarV2DeleteCollectionConfirm(QWidget* context, QString name);
