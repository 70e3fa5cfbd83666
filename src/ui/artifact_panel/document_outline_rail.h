#pragma once

#include "ui/artifact_panel/panel_text_rules.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MarkdownBuffer;
class MarkdownEditorView;
class MarkdownTocController;
class MarkdownView;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;
class OutlineRailPanel;

// A markdown document in the panel with its table of contents: the read
// view or the editor, and laid over the sheet's left part a rail listing the
// headings (levels 1 to 3), marking the one the reader is at and jumping to
// a heading on a click. The rail shows from two headings and 780 pixels of
// width; its list folds with the process-wide OutlineCollapse switch. A raw
// text buffer (with a source language) gets no rail.
//
// Headings are parsed again 300 ms after the last change of the text or the
// caret; in the editor the caret marks its heading at once, and a click on a
// heading moves the caret there and slides the sheet to where the heading is
// estimated to stand. The editor is
// kept across mode switches, so text, caret and selection survive them.
class DocumentOutlineRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int railMinWidth = 780;
    static constexpr int railWidth = 180;
    static constexpr int railInset = 172;
    static constexpr int recomputeDelayMs = 300;
    static constexpr int previewFollowDelayMs = 250;
    static constexpr int editorScrollMs = 320;
    // Where the editor's first line stands in its sheet: the 24-pixel margin
    // and the paper's 48 pixels above the text.
    static constexpr int editorTextTop = 72;

    DocumentOutlineRail(MarkdownBuffer* buffer, bool editing, QWidget* parent = nullptr);

    void setEditing(bool editing);
    bool isEditing() const { return _editing; }

    const QList<ManuscriptChapterHeading>& outline() const { return _outline; }
    std::optional<int> activeIndex() const { return _activeIndex; }
    bool railShown() const { return _railShown; }
    QRect railGeometry() const;
    QString railTitle() const;
    MarkdownEditorView* editorView() const { return _editor; }
    MarkdownView* readView() const { return _preview; }
    MarkdownTocController* previewToc() const { return _previewToc; }

    // What a contents row does.
    void navigate(int index);
    // The heading the rendered list shows at `rendererIndex`, for `outline`
    // headings of which the renderer listed `rendered`.
    static int proportionalTarget(int index, int outlineCount, int rendered);
    // Where the editor's sheet scrolls to show the line starting at `offset`
    // of `text` at its top: the text before it laid out at the editor's
    // interior width in the editor's face. None for an empty text or
    // without a width.
    static std::optional<int> estimateEditorScrollY(
        const QString& text, int offset, std::optional<int> interiorWidth);
    // The width of the editor's text in the sheet, from the width last
    // offered to the rail; none before a layout.
    std::optional<int> documentInteriorWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The buffer's text was changed by another view (the studio over the
    // panel's buffer): the reading view is built again while on screen, a
    // moment after the last change, else when shown again.
    void followBuffer();
    bool previewIsBehind() const;
    void recompute();
    void scheduleRecompute();
    void syncActiveFromCursor();
    void setActive(std::optional<int> index);
    void showDocument();
    void layoutRail();
    bool wantsRail(int width) const;
    void animateEditorTo(int y);

    QPointer<MarkdownBuffer> _buffer;
    bool _editing;
    QList<ManuscriptChapterHeading> _outline;
    std::optional<int> _activeIndex;
    QTimer* _recomputeTimer;
    QTimer* _previewTimer;
    MarkdownEditorView* _editor = nullptr;
    MarkdownView* _preview = nullptr;
    QString _previewText;
    MarkdownTocController* _previewToc;
    OutlineRailPanel* _rail;
    QVBoxLayout* _layout;
    int _lastMaxWidth = 0;
    bool _railShown = false;
    QVariantAnimation* _editorScrollAnimation;
};
