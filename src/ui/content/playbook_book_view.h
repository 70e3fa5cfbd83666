#pragma once

#include "base/loadable.h"
#include "data/planning/note.h"
#include "data/planning/playbook_chapters.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

class DocumentSheet;
class ElegantIconButton;
class KitAnimation;
class NoteRepository;
class PrimaryButton;
class QPlainTextEdit;
class QPropertyAnimation;
class QTimer;
class QVBoxLayout;
class TextActionButton;
class CircularLoader;

namespace playbook_book {
// "01", "02", ... "10": a chapter's number (index + 1), two digits at least.
QString chapterNumber(int index);
// The pane width from which the contents stand in the margin.
inline constexpr qreal railBreakpoint = 780;
// A chapter is being read once its top is this far below the window's top.
inline constexpr qreal activeLine = 160;
inline constexpr int navigateDurationMs = 320;
inline constexpr qreal sheetMaxWidth = 980;
inline constexpr qreal railInset = 172;
inline constexpr qreal railWidth = 180;
} // namespace playbook_book

// One line of the margin contents: a bar on the active row, the two-digit
// number and the title on one line. The active row is in the accent text
// colour (title semi-bold); rows before it ("read") have their number in the
// primary text colour. Shaded while hovered; the full title shows as a
// tooltip after 500 ms; a click emits chosen(index).
class TocRow : public KitWidget {
    Q_OBJECT
public:
    TocRow(const QString& title, int index, QWidget* parent = nullptr);

    int index() const { return _index; }
    QString title() const { return _title; }
    void setState(bool active, bool read);
    bool isActive() const { return _active; }
    bool isRead() const { return _read; }
    QColor numberColour() const;
    QColor titleColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void interactionChanged() override;
    void clicked() override { Q_EMIT chosen(_index); }

private:
    QString _title;
    int _index;
    bool _active = false;
    bool _read = false;
    KitAnimation* _hover;
    QTimer* _tooltip;
};

// The contents in the page's left margin: "Chapters" and one TocRow per
// chapter, with a hairline on its right; it scrolls by itself when longer
// than the pane.
class MarginToc : public QScrollArea {
    Q_OBJECT
public:
    explicit MarginToc(const QList<PlaybookChapterContent>& chapters, QWidget* parent = nullptr);

    void setActive(std::optional<int> active);
    QList<TocRow*> rows() const { return _rows; }

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TocRow*> _rows;
};

// The body of the "Chapters" sheet of narrow panes: one row per chapter, the
// active one with its number in the accent colour and its title semi-bold.
class ChaptersSheetBody : public QWidget {
    Q_OBJECT
public:
    ChaptersSheetBody(
        const QList<PlaybookChapterContent>& chapters, std::optional<int> active, QWidget* parent = nullptr);

    QList<QWidget*> rows() const { return _rows; }

Q_SIGNALS:
    void chosen(int index);

private:
    QList<QWidget*> _rows;
};

// One chapter on the page: "CHAPTER 01", the title in the serif face and
// the body as paper markdown.
class ChapterSection : public QWidget {
    Q_OBJECT
public:
    ChapterSection(int index, const PlaybookChapterContent& chapter, QWidget* parent = nullptr);
    int index() const { return _index; }

private:
    int _index;
};

// A playbook read as a book: the title with optional chips, a "Chapters"
// button (narrow panes) and an Edit button (with onEdit); the introduction
// and the numbered chapters on a paper sheet; on panes of 780 pixels and
// more the contents stand in the left margin instead of the button. The
// chapter being read (the last whose top is at most 160 pixels below the
// window's top; the first when none is) is tracked while the text scrolls.
// The view fills the height it is given; the footer, when given, sits below
// the sheet.
class PlaybookBookView : public QWidget {
    Q_OBJECT
public:
    // The view takes ownership of the chips and the footer.
    PlaybookBookView(const QString& title, const QString& content, QList<QWidget*> metaChips = {},
        std::function<void()> onEdit = {}, QWidget* footer = nullptr, QWidget* parent = nullptr);
    ~PlaybookBookView() override;

    QString title() const { return _title; }
    QString content() const { return _content; }
    // A different text is split again, the active chapter is cleared and
    // tracked anew after the next frame.
    void setContent(const QString& content);

    const ParsedPlaybookContent& parsed() const;
    bool hasChapters() const { return !parsed().chapters.isEmpty(); }
    std::optional<int> activeChapter() const { return _active; }
    std::optional<bool> railFlag() const { return _wide; }
    bool isRailShown() const;
    bool isChaptersButtonShown() const;

    DocumentSheet* sheet() const { return _sheet; }
    MarginToc* marginToc() const { return _rail; }
    QList<ChapterSection*> chapterSections() const;
    ElegantIconButton* chaptersButton() const { return _chaptersButton; }
    ElegantIconButton* editButton() const { return _editButton; }
    QWidget* footer() const { return _footer; }

    // Recomputes the chapter being read from the sections' positions.
    void updateActiveChapter();
    // Marks the chapter active and scrolls its top to the top of the view
    // (320 ms, ease-out cubic). Out of range or not laid out: nothing.
    void navigate(int index);
    void openChaptersSheet();
    // The width of the pane over the sheet, measured on every layout.
    void reportPaneWidth(int width);

Q_SIGNALS:
    void activeChapterChanged(std::optional<int> index);
    void railChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class PlaybookPaneLayer;
    void buildPage();
    void applyRail();
    void placeRail();
    void setActive(std::optional<int> index);
    QCoro::Task<> doOpenChaptersSheet();

    QString _title;
    QString _content;
    mutable std::optional<ParsedPlaybookContent> _parsed;
    QList<QPointer<QWidget>> _chips;
    std::function<void()> _onEdit;
    QPointer<QWidget> _footer;

    QWidget* _pane;
    DocumentSheet* _sheet;
    QWidget* _page;
    QVBoxLayout* _pageLayout;
    MarginToc* _rail = nullptr;
    ElegantIconButton* _chaptersButton = nullptr;
    ElegantIconButton* _editButton = nullptr;
    QList<QPointer<ChapterSection>> _sections;
    std::optional<int> _active;
    std::optional<bool> _wide;
    bool _measuredWide = false;
    bool _firstShown = false;
    QPointer<QPropertyAnimation> _scrollAnimation;
};

// The form of the "Edit playbook" sheet: the whole text in a box of at least
// six lines, Cancel and Save. Save with blank text does nothing; with the
// stored text (ignoring blanks around it) closes without a request;
// otherwise it updates the note and closes with the saved note, or, when
// that gives nothing, shows "Could not save the playbook. Try again." and
// stays open with the text.
class PlaybookEditForm : public QWidget {
    Q_OBJECT
public:
    PlaybookEditForm(Note note, NoteRepository* repository, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return _editor; }
    PrimaryButton* saveButton() const { return _save; }
    TextActionButton* cancelButton() const { return _cancel; }
    bool isSaving() const { return _submission.isLoading(); }
    QString text() const;
    void setText(const QString& text);

    void save();

Q_SIGNALS:
    // Close with the saved note, or with nothing.
    void closeRequested(std::optional<Note> saved);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> doSave(QString content);
    void refresh();
    void fitEditor();
    void applyEditorColours();

    Note _note;
    NoteRepository* _repository;
    QPlainTextEdit* _editor;
    TextActionButton* _cancel;
    PrimaryButton* _save;
    CircularLoader* _spinner;
    // The save on its way.
    LoadOnly _submission;
};

// Opens the "Edit playbook" sheet over `context`'s window; completes with
// the saved note, or with nothing when the sheet was cancelled, dismissed or
// closed with the text unchanged. The repository must outlive the sheet.
QCoro::Task<std::optional<Note>> showPlaybookEditSheet(
    const QWidget* context, Note note, NoteRepository* repository);

// The Edit action of the reader of one of the user's own playbooks: opens the
// edit sheet and, when it gives a saved note, shows the success toast
// "Playbook updated." (the reader then shows the note's new text).
QCoro::Task<std::optional<Note>> editOwnPlaybook(
    QPointer<const QWidget> context, Note note, NoteRepository* repository);
