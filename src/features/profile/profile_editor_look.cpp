#include "features/profile/profile_editor_look.h"

#include "ui/style/app_theme.h"

#include <QPlainTextEdit>
#include <QPointer>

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

} // namespace

void applyProfileEditorLook(QPlainTextEdit* editor)
{
    paintProfileEditor(editor);
    QPointer<QPlainTextEdit> guard(editor);
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, editor, [guard] {
        if (guard)
            paintProfileEditor(guard);
    });
}
