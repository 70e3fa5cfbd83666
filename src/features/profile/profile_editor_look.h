#pragma once

class QPlainTextEdit;

// A plain-text editor drawn on the page itself: no fill of its own, the
// theme's text and hint colours and the body face (17 px), kept in step with
// the theme.
void applyProfileEditorLook(QPlainTextEdit* editor);
