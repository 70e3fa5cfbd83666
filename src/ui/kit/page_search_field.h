#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QPointer>

class KitTextController;
class QLineEdit;
class ElegantIconButton;

// The search box of list pages, bound to a text controller the page owns
// (and never deletes): a filled one-line field with corners of 12, a search
// icon, an accent border while focused and, while there is text, a clear
// button ("Clear") that empties the controller and then emits cleared();
// Escape in the field with text does the same.
class PageSearchField : public KitWidget {
    Q_OBJECT
public:
    explicit PageSearchField(
        KitTextController* controller, const QString& hint = {}, QWidget* parent = nullptr);

    // Moves the binding to another controller.
    void setController(KitTextController* controller);
    KitTextController* controller() const { return _controller; }
    void setFillColour(std::optional<QColor> colour);
    QColor fillColour() const;
    QLineEdit* editor() const { return _edit; }
    ElegantIconButton* clearButton() const { return _clear; }
    bool showsClearButton() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void cleared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void zoomChanged() override;
    void themeChanged() override;

private:
    void clearText();
    void sync();
    void applyLook();

    QPointer<KitTextController> _controller;
    QMetaObject::Connection _binding;
    std::optional<QColor> _fill;
    QLineEdit* _edit;
    ElegantIconButton* _clear;
};
