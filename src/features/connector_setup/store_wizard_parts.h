#pragma once

#include "ui/kit/kit_icons.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class ElegantIconButton;
class KitIconView;
class KitLabel;
class PrimaryButton;
class QStackedLayout;
class SetupWizardFrame;
class StoreLoadedKeyBox;
class StoreValidationStep;
class StoreWizardViewModel;

// The parts the two store wizards share.
namespace store_wizard_parts {

// A prerequisite card: an accent icon beside the title and the body.
QWidget* prereqRow(KitIcon icon, const QString& title, const QString& body);
// A step page: heading (when not empty), lead and the children, scrolling.
QWidget* stepPage(const QString& heading, const QString& lead, const QList<QWidget*>& children);
// The key loaders' row: a PrimaryButton `chooseLabel` taking the free width
// (the file) and "Paste" (the clipboard).
QWidget* keyButtons(const QString& chooseLabel, StoreWizardViewModel* model);

} // namespace store_wizard_parts

// The widgets of the skeleton's steps on a store page: the frame, the
// loaded-key box and the key error of the credentials step, and the
// validation step.
struct StoreSkeletonWidgets {
    SetupWizardFrame* frame = nullptr;
    StoreLoadedKeyBox* keyBox = nullptr;
    KitLabel* keyError = nullptr;
    StoreValidationStep* validation = nullptr;

    // The frame with its five segments, the key box and the key error (the
    // validation step comes with the store's busy lines).
    static StoreSkeletonWidgets make(const QString& busyTitle, const QString& busyLine);
    // The bar, Clear, "Validate and continue" and "Go back to credentials".
    void connectTo(StoreWizardViewModel* model) const;
    // The model's step, bar, loaded key, key error and validation state.
    void render(const StoreWizardViewModel& model) const;
};

// The box of a loaded key: a file icon, the key's label cut with an
// ellipsis, an optional second line and a "Clear" icon button. The key's
// text itself is never shown.
class StoreLoadedKeyBox : public QWidget {
    Q_OBJECT
public:
    explicit StoreLoadedKeyBox(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setSecondLine(const std::optional<QString>& line);
    KitLabel* label() const { return _label; }
    KitLabel* secondLine() const { return _second; }
    ElegantIconButton* clearButton() const { return _clear; }

Q_SIGNALS:
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _label;
    KitLabel* _second;
    ElegantIconButton* _clear;
};

// The validation step: busy (spinner and two lines), ready ("Validate and
// continue") or failed ("Couldn't validate", the error and "Go back to
// credentials"), centred.
class StoreValidationStep : public QWidget {
    Q_OBJECT
public:
    enum class Shown { ready, busy, failed };

    StoreValidationStep(const QString& busyTitle, const QString& busyLine, QWidget* parent = nullptr);

    void show(Shown shown, const QString& error = {});
    Shown shown() const { return _shown; }
    PrimaryButton* validateButton() const { return _validate; }
    PrimaryButton* backButton() const { return _back; }
    KitLabel* errorText() const { return _error; }

Q_SIGNALS:
    void validateRequested();
    void backToCredentialsRequested();

private:
    Shown _shown = Shown::ready;
    QStackedLayout* _stack;
    PrimaryButton* _validate;
    PrimaryButton* _back;
    KitLabel* _error;
};

// A tappable row: a selection mark (accent when on) and a text.
class StoreMarkRow : public QWidget {
    Q_OBJECT
public:
    StoreMarkRow(const QString& text, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return _on; }

Q_SIGNALS:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _on = false;
    KitIconView* _mark;
};
