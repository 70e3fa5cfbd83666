#pragma once

#include "ui/kit/kit_style.h"

#include <QWidget>

class ElegantCard;
class KitLabel;
class QScrollArea;

struct CopyableCodeBlockStyle {
    TextSpec caption { 12, 300, 0.2, 1.4 };
    qreal captionGap = 6;
    qreal radius = 6;
    qreal maxCodeHeight = 260;
    TextSpec code { 12, 400, 0, 1.4, false, true };
    KitInsets codePadding { 14, 14, 14, 4 };
    KitInsets buttonMargin { 8, 0, 8, 8 };
    qreal iconSize = 16;
    qreal iconGap = 6;
    TextSpec label { 14, 600, 0.2, 1.4 };
    KitInsets buttonPadding = KitInsets::symmetric(12, 6);
    int confirmMs = 2000;
};

namespace CopyableCodeBlockStyles {
inline constexpr CopyableCodeBlockStyle standard {};
} // namespace CopyableCodeBlockStyles

// Text the user pastes into another system (a policy document, role
// assignments, shell commands): the caption, then a card with the text in
// the monospace face (at most 260 px high, scrolling vertically with its
// scroll bar and sideways instead of wrapping) and a Copy button that puts
// the whole text on the clipboard and reads "Copied" with a check mark for
// two seconds.
class CopyableCodeBlock : public QWidget {
    Q_OBJECT
public:
    CopyableCodeBlock(const QString& code, const QString& caption, QWidget* parent = nullptr,
        const CopyableCodeBlockStyle& style = CopyableCodeBlockStyles::standard);

    QString code() const { return _code; }
    QString caption() const { return _caption; }
    bool isCopied() const { return _copied; }
    // "Copy" or "Copied".
    QString buttonLabel() const;

    QScrollArea* codeArea() const { return _area; }
    QWidget* copyButton() const { return _button; }
    ElegantCard* card() const { return _card; }

public Q_SLOTS:
    void copy();

Q_SIGNALS:
    void copiedChanged(bool copied);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setCopied(bool copied);
    void fitArea();

    CopyableCodeBlockStyle _style;
    QString _code;
    QString _caption;
    bool _copied = false;
    KitLabel* _captionLabel;
    ElegantCard* _card;
    QScrollArea* _area;
    QWidget* _text;
    QWidget* _button;
};
