#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/share/mushaf_card_painter.h"
#include "features/share/share_studio_theme.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QSlider;
class SheetScrollController;

// The card as it will be shared, scaled into any width; the height follows
// the shape.
class MushafCardPreview : public QWidget {
public:
    MushafCardPreview(MushafCardSubject subject, MushafCardOptions options, MushafInks inks, QWidget* parent = nullptr);

    void setOptions(const MushafCardOptions& options);
    void setImage(const QImage* image);
    const MushafCardOptions& options() const { return m_options; }
    // Whether a change from `before` to `after` shows on the card.
    static bool differs(const MushafCardOptions& before, const MushafCardOptions& after);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MushafCardSubject m_subject;
    MushafCardOptions m_options;
    MushafInks m_inks;
    const QImage* m_image = nullptr;
};

// The screen on which a card is dressed before it is shared: the preview,
// the shape, the surah heading (when the subject has one), the background,
// the text size and the dimming, and the two exports. What is shared and
// where it goes is the caller's: it hands in the export.
class MushafCardStudio : public QWidget {
    Q_OBJECT

public:
    // Renders the card and hands it on; the studio waits for it. `studio` is
    // the studio itself, for the hand-off's dialogs and messages.
    using Export = std::function<QCoro::Task<void>(QPointer<QWidget> studio, MushafCardOptions options, bool asPdf,
                                                   std::optional<QRect> sharePositionOrigin)>;
    using ErrorHandler = std::function<void(QWidget* studio, const QString& message)>;
    // Asks the user for a photo; the chosen file's path, or empty.
    using PhotoPicker = std::function<QString(QWidget* parent)>;

    struct Setup {
        MushafCardSubject subject;
        std::optional<MushafCardOptions> options;
        MushafInks inks;
        ShareStudioTheme theme;
        Export onExport;
        ErrorHandler onError;
        QString title;
        SheetScrollController* scrollController = nullptr;
    };

    enum class Running { none, image, pdf };

    static constexpr double kScaleLeast = 0.4;
    static constexpr double kScaleMost = 1.0;
    static constexpr double kDimMost = 0.85;
    static constexpr int kPickedPhotoMost = 2400;

    explicit MushafCardStudio(Setup setup, QWidget* parent = nullptr);
    ~MushafCardStudio() override;

    // The options a fresh studio starts from, before the subject's shape.
    static MushafCardOptions defaults();

    const MushafCardOptions& options() const { return m_options; }
    const MushafCardSubject& subject() const { return m_subject; }
    MushafCardPreview* preview() const { return m_preview; }
    Running running() const { return m_running; }
    const QStringList& customIds() const { return m_custom; }
    bool hasShownImage() const { return m_shown != nullptr; }

    // The choices the controls make.
    void setShape(MushafCardShape shape);
    void setShowHeader(bool on);
    void setScale(double scale);
    void setDim(double dim);
    void choose(std::optional<QString> id);
    QCoro::Task<void> pickFromLibrary();
    QCoro::Task<void> share(bool asPdf);

    // Replaces the photo dialog (tests answer without a window); an empty
    // function puts the dialog back.
    static void setPhotoPicker(PhotoPicker picker);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void buildScreen();
    void rebuildTiles();
    void refresh();
    void setOptions(const MushafCardOptions& options);
    QCoro::Task<void> loadBackground(std::optional<QString> id);
    std::optional<double> rememberedLuminance(const std::optional<QString>& id) const;
    std::optional<QRect> shareOrigin() const;

    MushafCardSubject m_subject;
    MushafInks m_inks;
    ShareStudioTheme m_theme;
    Export m_onExport;
    ErrorHandler m_onError;
    QString m_title;
    SheetScrollController* m_scrollController;
    MushafCardOptions m_options;
    // Decoded backgrounds by id; the studio owns them for its lifetime.
    QHash<QString, std::shared_ptr<const QImage>> m_cache;
    QHash<QString, double> m_luminance;
    QStringList m_custom;
    std::shared_ptr<const QImage> m_shown;
    Running m_running = Running::none;
    bool m_picking = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    MushafCardPreview* m_preview = nullptr;
    QScrollArea* m_list = nullptr;
    QList<QAbstractButton*> m_shapeChips;
    QList<QAbstractButton*> m_lookChips;
    QHBoxLayout* m_tiles = nullptr;
    QSlider* m_scaleSlider = nullptr;
    QSlider* m_dimSlider = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLabel* m_dimLabel = nullptr;
    QAbstractButton* m_imageButton = nullptr;
    QAbstractButton* m_pdfButton = nullptr;
    QBoxLayout* m_exportRow = nullptr;
};
