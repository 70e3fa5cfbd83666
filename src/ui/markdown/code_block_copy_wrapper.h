#pragma once

#include "ui/kit/kit_style.h"

#include <QWidget>

class KitLabel;
class QTimer;

struct CodeBlockCopyStyle {
    qreal topInset = 16; // below the block's top edge
    qreal rightInset = 8; // in from the block's right edge
    TextSpec language { 12, 400, 0.4, 1.3 };
    qreal languageGap = 8;
    qreal iconSize = 15;
    qreal iconPadding = 6;
    qreal radius = 6;
    qreal surfaceAlpha = 0.60;
    InteractionOverlay overlay = KitOverlay::standard;
    int tooltipDelayMs = 400;
    int crossFadeMs = 180;
    int resetMs = 1500;
};

namespace CodeBlockCopyStyles {
inline constexpr CodeBlockCopyStyle standard {};
} // namespace CodeBlockCopyStyles

// The copy control laid over the top right corner of every code block the
// markdown renderer shows: the fence language in capitals when given (paper
// styling only), then a small copy button. A click puts the code, with its
// trailing white space removed, on the clipboard as plain text; the button
// then shows a check and the tooltip "Copied" for 1.5 s (a second click
// restarts the 1.5 s). Each block has its own control.
class CodeBlockCopyWrapper : public QWidget {
    Q_OBJECT
public:
    CodeBlockCopyWrapper(const QString& code, const QString& language, QWidget* parent = nullptr,
        const CodeBlockCopyStyle& style = CodeBlockCopyStyles::standard);

    void setCode(const QString& code) { _code = code; }
    QString code() const { return _code; }
    void setLanguage(const QString& language);
    QString language() const { return _language; }

    bool isCopied() const { return _copied; }
    // "Copy" or "Copied".
    QString currentTooltip() const;
    // The reset timer (running while the confirmation shows).
    const QTimer* resetTimer() const { return _reset; }
    QWidget* button() const { return _button; }
    const CodeBlockCopyStyle& style() const { return _style; }

    // The code as it is copied: trailing white space removed, leading kept.
    static QString copiedText(const QString& code);

    // Places the control over `block` (a rectangle in the parent's
    // coordinates) at the insets of the style.
    void placeOver(const QRectF& block);

public Q_SLOTS:
    void handleCopy();

Q_SIGNALS:
    void copiedChanged(bool copied);

private:
    void setCopied(bool copied);

    CodeBlockCopyStyle _style;
    QString _code;
    QString _language;
    bool _copied = false;
    KitLabel* _languageLabel;
    QWidget* _button;
    QTimer* _reset;
};
