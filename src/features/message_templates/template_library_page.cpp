#include "features/message_templates/template_library_page.h"

#include "features/message_templates/template_library_view_model.h"
#include "features/message_templates/template_row.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QPointer>
#include <QVBoxLayout>

TemplateLibraryPage::TemplateLibraryPage(
    const TemplateLibrary& library, MessageTemplatesServices services, QWidget* parent)
    : QWidget(parent)
    , _vm(new TemplateLibraryViewModel(library, std::move(services), this))
    , _search(new KitTextController(this))
{
    _vm->setPresenter(FeaturePresenter::kitOver(this));
    _list = new SetupListPage(library.title,
        PageIntroContent {
            library.introId, library.title, library.introDescription, QStringLiteral("What are"), {} });
    QPointer<TemplateLibraryPage> self(this);
    ElegantListControls::Settings bar;
    // One row holds the search, the pills and the actions only when they fit:
    // the WhatsApp library's "Check status" and status filter need the room
    // of a wide window, else the row cut the search and "New template" off
    // (1280 wide with the menu column open).
    bar.wideBreakpoint = library.syncs ? 960 : 640;
    bar.searchController = _search;
    bar.searchHint = QStringLiteral("Search templates");
    if (library.syncs) {
        _check = new TextActionButton(QStringLiteral("Check status"));
        _check->setIcon(KitIcon::refresh);
        connect(_check, &TextActionButton::activated, this, [self] {
            if (self)
                self->_vm->sync();
        });
        bar.actions << _check;
    }
    auto* create = new PrimaryButton(QStringLiteral("New template"));
    create->setIcon(KitIcon::plus);
    connect(create, &PrimaryButton::activated, this, [self] {
        if (self)
            self->_vm->openCreate();
    });
    bar.primaryAction = create;
    _controls = new ElegantListControls(bar);
    _list->setControls(_controls, false);
    _list->setSkeletonCount(3);
    connect(_list, &SetupListPage::refreshRequested, _vm, &TemplateLibraryViewModel::load);
    connect(_search, &KitTextController::textChanged, _vm, &TemplateLibraryViewModel::setSearch);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    AppScaffold::fill(this, library.title, _list, options);

    connect(_vm, &ViewModel::changed, this, &TemplateLibraryPage::render);
    render();
    _vm->open();
}

QWidget* TemplateLibraryPage::checkStatus() const
{
    return _check;
}

void TemplateLibraryPage::renderControls()
{
    QPointer<TemplateLibraryPage> self(this);
    const TemplateLibrary& library = _vm->library();
    const TemplateLibraryState& s = _vm->state();
    QList<ListControlsDropdown> filters;
    if (!library.statusOptions.isEmpty()) {
        ListControlsDropdown status;
        status.label = _vm->statusFilterLabel();
        status.icon = KitIcon::filter;
        for (const TemplateStatusOption& o : library.statusOptions)
            status.options << ListControlsOption { o.value ? QVariant(*o.value) : QVariant(), o.label,
                KitIcon::none, o.value == s.statusFilter, true };
        status.onSelected = [self](const QVariant& value) {
            if (self)
                self->_vm->setStatusFilter(value.isValid() ? std::optional(value.toString()) : std::nullopt);
        };
        filters << status;
    }
    _controls->setFilters(filters);
    ListControlsDropdown sort;
    sort.label = _vm->sortLabel();
    sort.options << ListControlsOption { QStringLiteral("newest"), QStringLiteral("Newest"), KitIcon::none,
        s.sort != QLatin1String("az"), true }
                 << ListControlsOption { QStringLiteral("az"), QStringLiteral("Name A to Z"), KitIcon::none,
                        s.sort == QLatin1String("az"), true };
    sort.onSelected = [self](const QVariant& value) {
        if (self)
            self->_vm->setSort(value.toString());
    };
    _controls->setSort(sort);
    if (_check) {
        _check->setText(s.syncing ? QStringLiteral("Checking\u2026") : QStringLiteral("Check status"));
        _check->setEnabled(!s.syncing);
    }
}

void TemplateLibraryPage::render()
{
    const TemplateLibraryState& s = _vm->state();
    const TemplateLibrary& library = _vm->library();
    renderControls();
    const bool none = _vm->templates().isEmpty();
    _list->show(s.templates);
    _list->setShowControls(!none);
    QPointer<TemplateLibraryPage> self(this);
    if (none) {
        _list->setItems(1, [self, &library](int) -> QWidget* {
            auto* create = new PrimaryButton(QStringLiteral("New template"));
            QObject::connect(create, &PrimaryButton::activated, create, [self] {
                if (self)
                    self->_vm->openCreate();
            });
            return new ElegantEmptyState(ElegantEmptyState::Content { library.emptyTitle, library.emptyText,
                                             KitIcon::messageSquare, {} },
                create);
        });
        return;
    }
    const QList<MessageTemplate> shown = _vm->displayed();
    if (shown.isEmpty()) {
        _list->setItems(1, [](int) -> QWidget* {
            return new KitLabel(
                QStringLiteral("Nothing matches your search."), KitText::small, ink(&AppTheme::txtSecondary));
        });
        return;
    }
    _list->setItems(int(shown.size()), [self, shown, &library](int index) -> QWidget* {
        const MessageTemplate& item = shown.at(index);
        TemplateListRow::Content content { item, index % 2 == 1, library.subtitle(item),
            library.statusLabel(item), library.statusHint(item) };
        auto* holder = new QWidget;
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        auto* row = new TemplateListRow(content);
        v->addWidget(row);
        Zoom::addSpacing(holder, v, 8);
        QObject::connect(row, &TemplateListRow::editRequested, row, [self, item] {
            if (self)
                self->_vm->openEdit(item);
        });
        QObject::connect(row, &TemplateListRow::removeRequested, row, [self, item] {
            if (self)
                self->_vm->remove(item);
        });
        return holder;
    });
}
