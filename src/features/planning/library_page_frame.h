#pragma once

#include "shell/app_scaffold.h"
#include "ui/content/template_library_scaffold.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace planning_widgets {

// A planning library's scaffold filling `page` under the library's title,
// with a back button and full bleed. Every planning library entry has a
// title, a summary and a category: the scaffold reads those; `accessors`
// brings the rest. A refresh reloads the view model's library quietly.
template<typename Entry, typename ViewModel>
TemplateLibraryScaffold<Entry>* libraryScaffold(QWidget* page, ViewModel* vm,
    const TemplateLibrarySettings& settings, typename TemplateLibraryScaffold<Entry>::Accessors accessors)
{
    accessors.titleOf = [](const Entry& e) { return e.title; };
    accessors.descriptionOf = [](const Entry& e) { return e.summary; };
    accessors.categoryOf = [](const Entry& e) { return e.category; };
    auto* scaffold = new TemplateLibraryScaffold<Entry>(settings, std::move(accessors));
    QPointer<ViewModel> guard(vm);
    scaffold->setRefresh([guard]() -> QCoro::Task<> {
        if (guard)
            co_await guard->library().loadNow(true);
    });
    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(settings.title, scaffold, options));
    return scaffold;
}

} // namespace planning_widgets
