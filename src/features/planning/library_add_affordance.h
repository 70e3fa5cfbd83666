#pragma once

#include "ui/content/library_controller.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace planning_widgets {

// A library card's trailing control: "Add", a spinner while this entry is
// added, or "Added".
template<typename T>
QWidget* addAffordance(
    LibraryController<T>& library, const T& entry, const QString& tooltip, std::function<void()> add)
{
    if (library.isAdded(entry))
        return new ElegantToneChip(QStringLiteral("Added"), ElegantTone::success);
    if (library.isImporting(library.tagOf(entry))) {
        auto* spinner = new CircularLoader;
        Zoom::setFixedSize(spinner, 18, 18);
        return spinner;
    }
    auto* button = new TextActionButton(QStringLiteral("Add"));
    button->setIcon(KitIcon::plus);
    button->setToolTip(tooltip);
    button->setEnabled(!library.importing());
    button->setMinimumWidth(button->sizeHint().width()); // never elided in a narrow card
    QObject::connect(button, &TextActionButton::activated, button, [add] { add(); });
    return button;
}

// The trailing builder of a library whose entries are added to the account:
// addAffordance over `vm`'s library, adding through `vm->add`; nothing once
// the view model is gone.
template<typename T, typename ViewModel>
std::function<QWidget*(const T&)> addAffordanceBuilder(ViewModel* vm, QString tooltip)
{
    QPointer<ViewModel> guard(vm);
    return [guard, tooltip](const T& e) -> QWidget* {
        if (!guard)
            return nullptr;
        return addAffordance<T>(guard->library(), e, tooltip, [guard, e] {
            if (guard)
                guard->add(e);
        });
    };
}

} // namespace planning_widgets
