#pragma once

#include "features/message_templates/message_templates_services.h"

#include <QWidget>

class ElegantListControls;
class KitTextController;
class SetupListPage;
class TemplateLibraryViewModel;
class TextActionButton;
struct TemplateLibrary;

// One channel's template library ("/configurations/<channel>-templates").
class TemplateLibraryPage : public QWidget {
    Q_OBJECT
public:
    TemplateLibraryPage(
        const TemplateLibrary& library, MessageTemplatesServices services = {}, QWidget* parent = nullptr);

    TemplateLibraryViewModel* viewModel() const { return _vm; }
    SetupListPage* listPage() const { return _list; }
    ElegantListControls* controls() const { return _controls; }
    KitTextController* search() const { return _search; }
    QWidget* checkStatus() const;

private:
    void render();
    void renderControls();

    TemplateLibraryViewModel* _vm;
    SetupListPage* _list = nullptr;
    ElegantListControls* _controls = nullptr;
    KitTextController* _search = nullptr;
    TextActionButton* _check = nullptr;
};
