#pragma once

#include "shell/app_scaffold.h"
#include "ui/content/template_library_scaffold.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace planning_widgets {

// Fills `page` with the app scaffold of a planning list page: `title` in the
// top bar with the back button, and `content` full bleed, under `intro`
// when there is one.
void listPageFrame(QWidget* page, const QString& title, QWidget* content,
    std::optional<PageIntroContent> intro = std::nullopt);

// A planning library's scaffold filling `page` as a list page under the
// library's title. Every planning library entry has a title, a summary and a
// category: the scaffold reads those; `accessors` brings the rest. A refresh
// reloads the view model's library quietly.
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
    listPageFrame(page, settings.title, scaffold);
    return scaffold;
}

} // namespace planning_widgets
