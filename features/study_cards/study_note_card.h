#pragma once

#include "data/study/study_note.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;

// What one note card shows: an optional caption and title, the places the
// note belongs to, its text with the Quran quotations set apart, its images
// and links, and its source.
struct StudyNoteItem {
    std::optional<QString> caption;
    std::optional<QString> title;
    QString text;
    std::optional<QString> source;
    QList<StudyNoteMedia> media;
    QList<HafsPlace> places;

    static StudyNoteItem of(const StudyNote& note);
};

// The card's neighbours: where the tray stands (its surah and the Hafs
// ayahs its ayah holds), the surah names, and the move to another ayah.
struct StudyNoteContext {
    QColor accent, text, muted;
    qreal scale = 1.0;
    int surah = 0;
    QList<int> hafsAyahs;
    std::function<QString(int surah)> surahName;
    std::function<void(int surah, int ayah)> openAyah;
};

// The label of one place: the surah's name and its mushaf ayahs ("٥" or
// "٥-٧"), in the user's digits.
QString studyNotePlaceLabel(const HafsPlace& place, const std::function<QString(int)>& surahName);
// Whether a place holds one of the tray's Hafs ayahs.
bool studyNotePlaceIsHere(const HafsPlace& place, int surah, const QList<int>& hafsAyahs);

// One note in a rounded box bordered in the accent.
class StudyNoteCard : public QWidget {
public:
    StudyNoteCard(StudyNoteItem item, StudyNoteContext context, QWidget* parent = nullptr);
    const StudyNoteItem& item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    StudyNoteItem m_item;
    StudyNoteContext m_context;
};

// The images and links of a note: each image from the note-image cache,
// each link as a row that opens it in the browser (only http and https).
class NoteMedia : public QWidget {
public:
    NoteMedia(const QList<StudyNoteMedia>& media, QColor accent, QColor muted, QWidget* parent = nullptr);
    // Whether the list has anything to show.
    static bool shows(const QList<StudyNoteMedia>& media);
};

// One note image: a waiting box with a ring while it is fetched, the offline
// line when it cannot be had, the picture as wide as the card once it is.
class NoteImages;

class NoteImage : public QWidget {
public:
    // `images` is the process's store unless a test gives another.
    NoteImage(QString file, QColor muted, QWidget* parent = nullptr, NoteImages* images = nullptr);
    void setFile(const QString& file);
    const QString& file() const { return m_file; }
    // The picture once shown; null before.
    bool shown() const { return !m_picture.isNull(); }
    bool failed() const { return m_failed; }
    // Failed because no server is named to fetch it from (nothing was asked).
    bool noServer() const { return m_noServer; }
    // What the box says in place of the picture; empty while looking or shown.
    QString note() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void look();

    NoteImages* m_images;
    QString m_file;
    QColor m_muted;
    QImage m_picture;
    bool m_failed = false;
    bool m_noServer = false;
    int m_generation = 0;
};
