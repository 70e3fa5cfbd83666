#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class KitLabel;

struct TextFieldStyle {
    KitInsets contentPadding = KitInsets::symmetric(16, 12);
    qreal radius = 8;
    qreal idleBorder = 0.6;
    qreal activeBorder = 1.0;
    qreal disabledBorder = 0.5;
    qreal disabledBorderAlpha = 0.4;
    qreal prefixIcon = 20;
    qreal prefixGap = 12;
    qreal labelGap = 6;
    qreal noteGap = 4;
    TextSpec text = KitText::body;
    TextSpec label { 14, 400, 0.2, 1.4 };
    TextSpec note = KitText::captionLight;
    // The box's fill; none: the card colour. An idle border of 0 draws no
    // line until the field is focused or in error.
    KitInk fill {};
};

namespace TextFieldStyles {
inline constexpr TextFieldStyle standard {};
} // namespace TextFieldStyles

// The kit's text field: an optional label above a filled, outlined box
// (light border idle, accent when focused, error red with an error, faint
// when disabled) holding an optional prefix icon, the editor and an optional
// suffix component; under it the error line or the helper line. One line by
// default; more when maxLines > 1 (it grows from minLines to maxLines, then
// scrolls). Text is always plain.
class ElegantTextField : public KitWidget {
    Q_OBJECT
public:
    enum class Keyboard { text, multiline, number, email, url, phone, password };
    // Returns the error text for a value, or nothing when it is valid.
    using Validator = std::function<std::optional<QString>(const QString&)>;
    // Rewrites what the user typed (e.g. digits only); applied on every edit.
    using Formatter = std::function<QString(const QString&)>;
    // The formatter of a field for a whole number: the digits 0-9 of what was
    // typed or pasted, nothing else (no sign, blank, point or digit of
    // another script, which no number reading here takes).
    static QString digitsOnly(const QString& text);

    explicit ElegantTextField(
        QWidget* parent = nullptr, const TextFieldStyle& style = TextFieldStyles::standard);
    ~ElegantTextField() override;

    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);
    void setHint(const QString& hint);
    void setHelperText(const QString& helper);
    void setErrorText(const QString& error);
    QString errorText() const { return _error; }
    void setPrefixIcon(KitIcon icon);
    // Text shown inside the box before the editor, in the tertiary text
    // colour (an address up to where the typed part begins); not part of text().
    void setPrefixText(const QString& prefix);
    QString prefixText() const { return _prefixText; }
    void setSuffix(QWidget* suffix);
    // A component inside the box before the editor (a logo, say), centred
    // on the first line; it takes the place of the prefix icon.
    void setPrefixWidget(QWidget* prefix);
    void setLines(int minLines, int maxLines);
    void setMaxLength(int maxLength);
    void setKeyboard(Keyboard keyboard);
    void setReadOnly(bool readOnly);
    // Another look for the box (a form that moves its fields into cards of
    // their own draws them without an idle border there).
    void setFieldStyle(const TextFieldStyle& style);
    void setAutofocus(bool autofocus) { _autofocus = autofocus; }
    void setValidator(Validator validator) { _validator = std::move(validator); }
    void setFormatter(Formatter formatter) { _formatter = std::move(formatter); }

    bool isMultiLine() const { return _maxLines > 1; }
    bool isEditorFocused() const;
    QWidget* editor() const;
    // The border drawn now (colour and width in device pixels).
    QColor borderColour() const;
    qreal borderWidth() const;

    // Runs the validator, shows its error (or clears it) and returns whether
    // the value is valid.
    bool validate();
    // Validates every field below `root`; true when all are valid.
    static bool validateAll(QWidget* root);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString& text);
    // Enter in a one-line field.
    void submitted(const QString& text);
    void editingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void zoomChanged() override;
    void themeChanged() override;

private:
    void buildEditor();
    void applyEditorLook();
    void relayout();
    QRectF boxRect() const;
    qreal boxHeight() const;
    qreal editorLines() const;
    void onEdited();

    TextFieldStyle _style;
    QString _label, _hint, _helper, _error;
    QString _prefixText;
    KitIcon _prefix = KitIcon::none;
    QPointer<QWidget> _prefixWidget;
    QPointer<QWidget> _suffix;
    int _minLines = 1, _maxLines = 1, _maxLength = 0;
    Keyboard _keyboard = Keyboard::text;
    bool _readOnly = false;
    bool _autofocus = false;
    bool _autofocused = false;
    bool _formatting = false;
    Validator _validator;
    Formatter _formatter;
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _multi = nullptr;
};
