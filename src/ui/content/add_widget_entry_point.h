#pragma once

#include "ui/kit/elegant_icon_button.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSize>

#include <functional>

// An example prompt offered by the add-widget chat.
struct AddWidgetPreset {
    QString id;
    QString label;
    QString message; // sent when the preset is chosen
};

// How the add-widget chat is set up: the general chat context, this composer
// hint and these presets, its composer focused on open.
struct AddWidgetChatOptions {
    QString composerHint;
    QList<AddWidgetPreset> presets;
};

// Builds the chat view that fills the add-widget modal (the caller's chat
// widget; the kit holds no chat code). The modal owns the widget.
using AddWidgetChatFactory = std::function<QWidget*(const AddWidgetChatOptions& options)>;

namespace add_widget {
// The chat options the modal passes to the factory.
AddWidgetChatOptions chatOptions();
// The modal's size in a window of `window`: 720 px wide from 900 px window
// width (else 94 %), 640 px high from 800 px window height (else 86 %).
QSize panelSize(const QSize& window);
} // namespace add_widget

// Opens the add-widget chat modal in the window of `context` (a barrier tap
// does not close it); Close and Done close it and then call `onClosed`.
// Completes when the modal has closed.
QCoro::Task<> showAddWidgetChatModal(
    const QWidget* context, AddWidgetChatFactory chatFactory, std::function<void()> onClosed);

// The dashboard's "Add new widget" icon button: opens the add-widget modal.
class AddWidgetEntryPoint : public ElegantIconButton {
    Q_OBJECT
public:
    AddWidgetEntryPoint(
        AddWidgetChatFactory chatFactory, std::function<void()> onClosed, QWidget* parent = nullptr);

private:
    AddWidgetChatFactory _factory;
    std::function<void()> _onClosed;
};
