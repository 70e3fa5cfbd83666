#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"

#include <functional>

class PrimaryButton;
class QPlainTextEdit;
class QTimer;
class TextActionButton;

// A small glyph button of a message's action row (copy, edit).
class MessageActionButton : public KitWidget {
    Q_OBJECT
public:
    MessageActionButton(KitIcon icon, const QString& tooltip, QWidget* parent = nullptr);
    void setIcon(KitIcon icon, const QColor& colour = {});
    KitIcon icon() const { return _icon; }
    QSize sizeHint() const override;
    // Activates the button as a click would.
    void trigger() { clicked(); }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    KitIcon _icon;
    QColor _colour;
};

// Copies a message's text; shows a check and "Copied" for 1.5 seconds
// after each copy (a second copy restarts the 1.5 seconds).
class CopyMessageButton : public MessageActionButton {
    Q_OBJECT
public:
    static constexpr int copiedMs = 1500;
    // `copy` puts the text on the clipboard; unset: the system clipboard.
    explicit CopyMessageButton(QWidget* parent = nullptr, std::function<void(const QString&)> copy = {});
    void setText(const QString& text) { _text = text; }
    QString text() const { return _text; }
    bool isCopied() const { return _copied; }
    void copy();
    // How long "Copied" shows (copiedMs unless a test shortens it).
    void setCopiedInterval(int ms) { _reset->setInterval(ms); }
    int copiedInterval() const { return _reset->interval(); }

private:
    void setCopied(bool copied);

    QString _text;
    std::function<void(const QString&)> _copy;
    bool _copied = false;
    QTimer* _reset;
};

// The inline editor of one of the leader's messages: the text (one to six
// lines), "Cancel" and "Send". Escape cancels, Enter sends, Shift+Enter
// breaks the line. While submitting, the field and both buttons are off and
// Escape changes nothing.
class UserMessageEditor : public KitWidget {
    Q_OBJECT
public:
    explicit UserMessageEditor(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    void setSubmitting(bool submitting);
    bool isSubmitting() const { return _submitting; }
    void focusField();
    QPlainTextEdit* field() const { return _field; }
    TextActionButton* cancelButton() const { return _cancel; }
    PrimaryButton* sendButton() const { return _send; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The trimmed text was not empty.
    void submitRequested(const QString& trimmedText);
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void submit();
    int fieldHeight() const;

    QPlainTextEdit* _field;
    TextActionButton* _cancel;
    PrimaryButton* _send;
    bool _submitting = false;
};
