#pragma once

class QPlainTextEdit;

// A plain-text editor drawn on the page itself: no fill of its own, the
// theme's text and hint colours and the body face (17 px), kept in step with
// the theme. Tab moves the focus on rather than typing a tab.
void applyProfileEditorLook(QPlainTextEdit* editor);

// Lets `editor` grow with its text, never lower than `minimum`, so that the
// page around it scrolls rather than the editor, also after the width
// changed; while it has the focus, the caret is kept in view of the page's
// scroll area.
void growWithText(QPlainTextEdit* editor, int minimum);
