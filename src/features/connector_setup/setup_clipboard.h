#pragma once

#include <QString>

// The clipboard as a setup page sees it: the desktop's, a recorded one in
// tests.
class SetupClipboard {
public:
    virtual ~SetupClipboard() = default;

    // The clipboard's plain text; empty when it holds none.
    virtual QString text() const = 0;
    // Puts `text` on the clipboard as plain text.
    virtual void setText(const QString& text) = 0;

    // The application's clipboard.
    static SetupClipboard& desktop();
};
