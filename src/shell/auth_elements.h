#pragma once

#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/text_action_button.h"

class ElegantTextField;

// The looks shared by the signed-out pages: their text field, their text
// links and the inline notices.
namespace AuthStyles {

// The field of the signed-out pages: filled with the card colour, 16 × 14
// content padding, 8 px corners, 15 px label, 16 px text.
inline constexpr TextFieldStyle field { KitInsets::symmetric(16, 14), 8, 1.0, 1.5, 0.5, 0.4, 20, 12, 6, 4,
    TextSpec { 16, 400, 0.2, 1.4 }, TextSpec { 15, 400, 0.2, 1.4 }, KitText::captionLight };

// "Back to Login" (15 px) and the links inside a form (14 px): the accent at 85 %.
inline constexpr TextActionButtonStyle link { KitInsets::symmetric(8, 6), 4,
    fixedInk(AppTheme::secondary, 0.15), fixedInk(AppTheme::primary, 0.10), TextSpec { 15, 500, 0.2, 1.4 },
    fixedInk(AppTheme::accent, 0.85) };
inline constexpr TextActionButtonStyle formLink { KitInsets::symmetric(8, 6), 4,
    fixedInk(AppTheme::secondary, 0.15), fixedInk(AppTheme::primary, 0.10), TextSpec { 14, 500, 0.2, 1.4 },
    fixedInk(AppTheme::accent, 0.85) };

} // namespace AuthStyles

// A one-line field of the signed-out pages with `label` and a leading icon.
ElegantTextField* makeAuthField(
    const QString& label, KitIcon icon, ElegantTextField::Keyboard keyboard, QWidget* parent = nullptr);

// The inline notice of the signed-out pages: a tinted box with an icon and
// a wrapping message, red for an error, green for a success. Hidden while
// its message is empty.
class AuthNotice : public KitWidget {
    Q_OBJECT
public:
    enum class Kind { error, success };

    explicit AuthNotice(Kind kind = Kind::error, QWidget* parent = nullptr);

    Kind kind() const { return _kind; }
    QString message() const { return _message; }
    // Shows the message; an empty one hides the notice.
    void setMessage(const QString& message);
    void clear() { setMessage({}); }

    QColor fillColour() const;
    QColor borderColour() const;
    QColor inkColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textWidthFor(qreal width) const;

    Kind _kind;
    QString _message;
};
