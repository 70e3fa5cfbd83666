#include "features/profile/profile_editor_look.h"

#include "ui/style/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace {

void paintProfileEditor(QPlainTextEdit* editor)
{
    QFont font = AppTheme::text(editor, TextRole::bodyLarge).font;
    font.setPixelSize(17);
    editor->setFont(font);
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::Text, AppTheme::txtPrimary(editor));
    pal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(editor));
    pal.setColor(QPalette::Highlight, AppTheme::withAlpha(QColor::fromRgba(AppTheme::accent), 0.3));
    pal.setColor(QPalette::HighlightedText, AppTheme::txtPrimary(editor));
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
    editor->viewport()->setAutoFillBackground(false);
}

// Sets the editor's height to its text's, and moves the page's scroll area
// to the caret.
class TextHeightFollower : public QObject {
public:
    TextHeightFollower(QPlainTextEdit* editor, int minimum)
        : QObject(editor)
        , _editor(editor)
        , _minimum(minimum)
    {
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->installEventFilter(this);
        connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TextHeightFollower::fit);
        connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &TextHeightFollower::showCaret);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new width lays the lines out anew, without telling the size:
        // measured once the editor has laid them out.
        if (watched == _editor && event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                QMetaObject::invokeMethod(this, &TextHeightFollower::fit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QTextDocument* document = _editor->document();
        QAbstractTextDocumentLayout* layout = document->documentLayout();
        qreal text = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            text += layout->blockBoundingRect(block).height();
        const QMargins frame = _editor->contentsMargins();
        const int height
            = int(std::ceil(text + 2 * document->documentMargin())) + frame.top() + frame.bottom();
        const int wanted = std::max(_minimum, height);
        if (_editor->minimumHeight() != wanted)
            _editor->setMinimumHeight(wanted);
        // A line scrolled off inside the editor comes back.
        _editor->verticalScrollBar()->setValue(0);
    }

    void showCaret()
    {
        if (!_editor->hasFocus())
            return;
        for (QWidget* up = _editor->parentWidget(); up; up = up->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(up);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(_editor))
                continue;
            const QRect caret = _editor->cursorRect();
            const QPoint at = _editor->viewport()->mapTo(area->widget(), caret.center());
            area->ensureVisible(at.x(), at.y(), 0, caret.height());
            return;
        }
    }

    QPlainTextEdit* _editor;
    int _minimum;
};

} // namespace

void growWithText(QPlainTextEdit* editor, int minimum)
{
    new TextHeightFollower(editor, minimum);
}

void applyProfileEditorLook(QPlainTextEdit* editor)
{
    // The page's one text among its controls: Tab goes on to them (a tab
    // typed into the leader's text by a keyboard walk would go unseen).
    editor->setTabChangesFocus(true);
    paintProfileEditor(editor);
    QPointer<QPlainTextEdit> guard(editor);
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, editor, [guard] {
        if (guard)
            paintProfileEditor(guard);
    });
}
