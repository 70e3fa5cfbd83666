#include "features/contacts/contacts_pages.h"
#include "features/contacts/contacts_colours.h"

#include "base/provider_icon_assets.h"
#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contact_editor_view_model.h"
#include "features/contacts/contact_list_view_model.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/contacts_table.h"
#include "features/contacts/contacts_widgets.h"
#include "features/contacts/new_list_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/content/pagination_footer.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QVBoxLayout* column(QWidget* owner, int spacing = 0, int margin = 0)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// A scroll area whose content keeps one width whether its vertical bar shows
// or not: while the bar is hidden, a margin as wide as the bar stands in its
// place (none for a style whose bars float over the content).
class GutteredScrollArea : public QScrollArea {
public:
    GutteredScrollArea()
    {
        verticalScrollBar()->installEventFilter(this);
        fitGutter();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == verticalScrollBar()
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            fitGutter();
        return QScrollArea::eventFilter(watched, event);
    }
    void showEvent(QShowEvent* event) override
    {
        QScrollArea::showEvent(event);
        fitGutter();
    }

private:
    void fitGutter()
    {
        const QScrollBar* bar = verticalScrollBar();
        const bool floats = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
        const bool takesRoom = !floats && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        // The area shows and hides the bar's container, not the bar.
        const int gutter = takesRoom && !bar->isVisibleTo(this) ? bar->sizeHint().width() : 0;
        if (viewportMargins() != QMargins(0, 0, gutter, 0))
            setViewportMargins(0, 0, gutter, 0);
    }
};

QScrollArea* scrolling(QWidget* content)
{
    auto* scroll = KitLayouts::plainScrollArea(new GutteredScrollArea);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* spinner(QWidget* parent)
{
    auto* ring = new CircularLoader(parent);
    Zoom::setFixedSize(ring, 20, 20);
    return ring;
}

KitIcon visibilityIcon(bool isPublic)
{
    return isPublic ? KitIcon::globe : KitIcon::lock;
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

KitLabel* heading(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary), parent);
    return label;
}

} // namespace

void installEscapeClose(QWidget* page, std::function<void()> close)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, page, std::move(close));
}

// ---------------------------------------------------------------- ContactsPage

// Focus leaves the search field as the children go, after this part.
ContactsPage::~ContactsPage()
{
    disconnect(qApp, nullptr, this, nullptr);
}

ContactsPage::ContactsPage(ContactsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services).forPage(this))
    , _vm(new ContactsPageViewModel(_services, this))
    , _search(new KitTextController(this))
{
    auto* body = new QWidget;
    // The page is made before it joins the window: its lengths follow the
    // zoom of wherever it shows.
    QVBoxLayout* layout = column(body, 0);
    Zoom::setMargins(body, layout, 24, 8, 24, 0);

    _tabs = new ElegantSegmentedControl({}, body);
    _tabs->setOptions({ { 0, QStringLiteral("People") }, { 1, QStringLiteral("Lists") } });
    _tabs->setSelectedValue(0);
    Zoom::setMaximumWidth(_tabs, 360);
    layout->addWidget(_tabs, 0, Qt::AlignLeft);
    Zoom::addSpacing(body, layout, 12);
    _searchField = new PageSearchField(_search, QStringLiteral("Search contacts..."), body);
    layout->addWidget(_searchField);
    _searchField->editor()->installEventFilter(this);
    Zoom::addSpacing(body, layout, 16);

    const auto makeFaces = [](ContactsTable* table, PaginationFooter* footer) {
        auto* content = new QWidget;
        QVBoxLayout* contentBox = column(content);
        Zoom::setSpacing(content, contentBox, 12);
        contentBox->addWidget(table);
        contentBox->addWidget(footer, 0, Qt::AlignHCenter);
        contentBox->addStretch();
        auto* faces = new LoadFaces(scrolling(content));
        auto* skeleton = new QWidget;
        QVBoxLayout* rows = column(skeleton);
        Zoom::setSpacing(skeleton, rows, 6);
        for (int i = 0; i < 8; ++i)
            rows->addWidget(contacts_widgets::skeletonRow(i % 2 == 1));
        rows->addStretch();
        faces->setLoadingFace(skeleton);
        return faces;
    };
    _people = new ContactsTable({ QStringLiteral("Name"), QStringLiteral("Title / Organization"),
                                    QStringLiteral("Email"), QStringLiteral("Phone") },
        { 3, 3, 3, 2 });
    _listsTable = new ContactsTable(
        { QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Members") }, { 3, 5, 2 });
    _peopleFooter = new PaginationFooter(1, 1);
    _listsFooter = new PaginationFooter(1, 1);
    _peopleFaces = makeFaces(_people, _peopleFooter);
    _listFaces = makeFaces(_listsTable, _listsFooter);
    _tabStack = new QStackedWidget(body);
    _tabStack->addWidget(_peopleFaces);
    _tabStack->addWidget(_listFaces);
    layout->addWidget(_tabStack, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("contacts"), QStringLiteral("Contacts"),
            QStringLiteral("Phone numbers, emails, addresses — anyone you've ever wanted to reach out to."),
            QStringLiteral("Who are your"),
            QStringLiteral("the 320 ward presidents in your constituency, organized by area.") } };
    options.showBack = true;
    options.fullBleed = true;
    // No "Hide keyboard" beside them: it hides a touch screen's on-screen
    // keyboard, which a desktop does not have (pressed, it only took the
    // focus from the search field and hid itself).
    auto* filter = new ElegantIconButton(KitIcon::slidersHorizontal, QStringLiteral("Filter"));
    auto* add = new ElegantIconButton(KitIcon::plus, QStringLiteral("Add new"));
    options.actions = { filter, add };
    AppScaffold::fill(this, QStringLiteral("Contacts"), body, options);

    connect(_tabs, &ElegantSegmentedControl::valueChosen, this,
        [this](const QVariant& v) { _vm->setTab(v.toInt()); });
    connect(_search, &KitTextController::textChanged, _vm, &ContactsPageViewModel::setSearchText);
    connect(_searchField, &PageSearchField::cleared, _vm, &ContactsPageViewModel::clearSearch);
    connect(filter, &ElegantIconButton::activated, this, &ContactsPage::showFilterSheet);
    connect(add, &ElegantIconButton::activated, this, &ContactsPage::showCreateSheet);
    // Read once the change is over: the page is never built again from
    // inside a focus change, which the window's own closing makes as it
    // takes its widgets apart.
    connect(
        qApp, &QApplication::focusChanged, this,
        [this] {
            QWidget* now = QApplication::focusWidget();
            _vm->setSearchFocused(now && _searchField->isAncestorOf(now));
        },
        Qt::QueuedConnection);
    connect(_peopleFooter, &PaginationFooter::pageSelected, _vm, &ContactsPageViewModel::loadContacts);
    connect(_listsFooter, &PaginationFooter::pageSelected, _vm, &ContactsPageViewModel::loadLists);
    KitKeys::installRefreshKeys(this, [this] { _vm->refresh(); });
    connect(_vm, &ViewModel::changed, this, &ContactsPage::render);
    render();
    _vm->start();
}

ContactsTable* ContactsPage::shownTable() const
{
    return _vm->state().tab == ContactsPageState::lists ? _listsTable : _people;
}

bool ContactsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _searchField->editor() || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    ContactsTable* table = shownTable();
    ContactsTableRow* first = table->isVisible() && table->rowCount() > 0 ? table->row(0) : nullptr;
    if (!first || KitFocus::isChord(key))
        return false;
    switch (key->key()) {
    case Qt::Key_Down:
        // Reached from the keyboard, as Tab would: the row shows its ring.
        first->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QMetaObject::invokeMethod(first, &ContactsTableRow::tapped, Qt::QueuedConnection);
        return true;
    default:
        return false;
    }
}

void ContactsPage::render()
{
    const ContactsPageState& s = _vm->state();
    _tabs->setSelectedValue(s.tab);
    _tabStack->setCurrentIndex(s.tab);
    _searchField->editor()->setPlaceholderText(_vm->searchHint());

    const auto face = [this](LoadFaces* faces, bool loading, bool empty, int tab) {
        if (loading) {
            faces->setLoading();
        } else if (empty) {
            faces->setEmpty({ _vm->emptyTitle(tab), _vm->emptyMessage(tab), KitIcon::bookUser, {} });
        } else {
            faces->showContent();
        }
    };
    const auto& contacts = _vm->contacts();
    face(_peopleFaces, contacts.isLoading(), contacts.items().isEmpty(), ContactsPageState::people);
    if (!contacts.isLoading() && _shownContacts != contacts.items()) {
        _shownContacts = contacts.items();
        _people->clear();
        for (const Contact& c : contacts.items()) {
            ContactsTableRow* row = _people->addRow(new InitialBadge(contact_text::firstInitial(c.name), 28),
                { c.name, c.displayTitle(), c.email.value_or(QString()), c.phone.value_or(QString()) },
                contacts_widgets::trailingIcons(visibilityIcon(c.type == ContactType::PUBLIC)));
            const Contact copy = c;
            connect(row, &ContactsTableRow::tapped, _vm, [this, copy] { _vm->openContact(copy); });
        }
        _peopleFooter->setPages(contacts.page(), contacts.totalPages());
    }
    if (!contacts.isLoading())
        _peopleFooter->setPages(contacts.page(), contacts.totalPages());
    const auto& lists = _vm->lists();
    face(_listFaces, lists.isLoading(), lists.items().isEmpty(), ContactsPageState::lists);
    if (!lists.isLoading() && _shownLists != lists.items()) {
        _shownLists = lists.items();
        _listsTable->clear();
        for (const ContactList& l : lists.items()) {
            auto* badge = new InitialBadge(QString(), 28);
            auto* icon = new KitIconView(KitIcon::users, 14, fixedInk(kContactsAccent), badge);
            icon->move((badge->width() - icon->sizeHint().width()) / 2,
                (badge->height() - icon->sizeHint().height()) / 2);
            ContactsTableRow* row = _listsTable->addRow(badge,
                { l.name, l.description.value_or(QString()), l.memberCountText() },
                contacts_widgets::trailingIcons(visibilityIcon(l.type == ContactListType::PUBLIC)));
            const ContactList copy = l;
            connect(row, &ContactsTableRow::tapped, _vm, [this, copy] { _vm->openList(copy); });
        }
        _listsFooter->setPages(lists.page(), lists.totalPages());
    }
    if (!lists.isLoading())
        _listsFooter->setPages(lists.page(), lists.totalPages());
}

void ContactsPage::showFilterSheet()
{
    if (!_vm->beginSheet())
        return;
    const QPointer<ContactsPage> self(this);
    const OverlayContent<int> content = [](const OverlayCloser<int>& close) {
        return contacts_widgets::choiceSheet(QStringLiteral("Filter Options"),
            { { KitIcon::globe, QStringLiteral("Public Only"), QString() },
                { KitIcon::lock, QStringLiteral("Private Only"), QString() },
                { KitIcon::close, QStringLiteral("Clear Filter"), QString() } },
            [close](int index) { close.close(index); });
    };
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bg(this);
    options.topCornerRadius = 20;
    runDetached([](QPointer<ContactsPage> page, OverlayContent<int> body,
                    ElegantRawSheetOptions how) -> QCoro::Task<> {
        const std::optional<int> choice = co_await showElegantRawSheet<int>(page, body, how);
        if (!page)
            co_return;
        page->_vm->endSheet();
        if (!choice)
            co_return;
        if (*choice == 2)
            page->_vm->clearFilter();
        else
            page->_vm->applyFilter(*choice == 0);
    }(self, content, options));
}

void ContactsPage::showCreateSheet()
{
    if (!_vm->beginSheet())
        return;
    const QPointer<ContactsPage> self(this);
    const OverlayContent<int> content = [](const OverlayCloser<int>& close) {
        return contacts_widgets::choiceSheet(QString(),
            { { KitIcon::user, QStringLiteral("New Contact"),
                  QStringLiteral("Add a person to your contacts") },
                { KitIcon::users, QStringLiteral("New Contact List"),
                    QStringLiteral("Create a group of contacts") },
                { KitIcon::download, QStringLiteral("Import from Phone"),
                    QStringLiteral("Sync contacts from your device") } },
            [close](int index) { close.close(index); });
    };
    ElegantRawSheetOptions options;
    options.backgroundColor = AppTheme::bgCard(this);
    options.topCornerRadius = 20;
    options.showDragHandle = true;
    runDetached([](QPointer<ContactsPage> page, OverlayContent<int> body,
                    ElegantRawSheetOptions how) -> QCoro::Task<> {
        const std::optional<int> choice = co_await showElegantRawSheet<int>(page, body, how);
        if (!page)
            co_return;
        page->_vm->endSheet();
        if (choice)
            page->_vm->create(ContactsPageViewModel::CreateChoice(*choice));
    }(self, content, options));
}

// ----------------------------------------------------------- ContactDetailPage

ContactDetailPage::ContactDetailPage(QString contactId, ContactsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services).forPage(this))
    , _vm(new ContactDetailViewModel(std::move(contactId), _services, this))
{
    auto* body = new QWidget;
    _content = column(body);
    Zoom::setSpacing(body, _content, 16);
    Zoom::setMargins(body, _content, 16, 16, 16, 112);
    _faces = new LoadFaces(scrolling(body));
    auto* skeleton = new QWidget;
    QVBoxLayout* skeletonBox = column(skeleton);
    Zoom::setMargins(skeleton, skeletonBox, 16, 16, 16, 0);
    skeletonBox->addWidget(contacts_widgets::detailSkeleton());
    skeletonBox->addStretch();
    _faces->setLoadingFace(skeleton);
    _faces->setFailedTitle(QStringLiteral("Failed to load contact"));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &ContactDetailViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    _spinner = spinner(nullptr);
    auto* edit = new ElegantIconButton(KitIcon::pencil, QStringLiteral("Edit"));
    auto* addToList = new ElegantIconButton(KitIcon::plus, QStringLiteral("Add to list"));
    auto* remove = new ElegantIconButton(KitIcon::trash, QStringLiteral("Delete"));
    _actions = { edit, addToList, remove };
    options.actions = { _spinner, edit, addToList, remove };
    _scaffold = AppScaffold::fill(this, QStringLiteral("Contact"), _faces, options);
    connect(edit, &ElegantIconButton::activated, _vm, &ContactDetailViewModel::edit);
    connect(addToList, &ElegantIconButton::activated, this, &ContactDetailPage::openAddToLists);
    connect(remove, &ElegantIconButton::activated, _vm, &ContactDetailViewModel::confirmDelete);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    connect(_vm, &ViewModel::changed, this, &ContactDetailPage::render);
    installScreenContext(this);
    render();
    _vm->load();
}

const Contact* ContactDetailPage::entity() const
{
    return _vm->state().contact.value() ? &*_vm->state().contact.value() : nullptr;
}

Json ContactDetailPage::serialize(const Contact& contact) const
{
    return ContactDetailViewModel::serialize(contact);
}

void ContactDetailPage::render()
{
    const ContactDetailState& s = _vm->state();
    _scaffold->setActionShown(_spinner, !s.contact.isSettled());
    for (ElegantIconButton* action : _actions)
        _scaffold->setActionShown(action, _vm->showsActions());
    if (!s.contact.isLoaded()) {
        _faces->show(s.contact, false);
        return;
    }
    clearLayout(_content);
    if (s.contact.value()) {
        const QPointer<ContactDetailPage> self(this);
        contacts_widgets::DetailActions actions;
        actions.addToLists = [self] {
            if (self)
                self->openAddToLists();
        };
        actions.removeFromList = [self](const QString& id, const QString& name) {
            if (self)
                self->_vm->removeFromList(id, name);
        };
        for (QWidget* card : contacts_widgets::detailCards(*s.contact.value(), _vm->today(), actions))
            _content->addWidget(card);
    }
    _content->addStretch();
    _faces->show(s.contact, false);
}

void ContactDetailPage::openAddToLists()
{
    runDetached([](QPointer<ContactDetailPage> page) -> QCoro::Task<> {
        if (!page)
            co_return;
        const std::optional<QList<ContactList>> lists = co_await page->_vm->listsForSheet();
        if (!page || !lists || !page->_vm->state().contact.hasValue())
            co_return;
        QStringList already;
        for (const ContactListInfo& info : page->_vm->state().contact.value()->lists)
            already << info.id;
        const QList<ContactList> offered = *lists;
        const OverlayContent<QList<ContactList>> content
            = [offered, already](const OverlayCloser<QList<ContactList>>& close) {
                  return contacts_widgets::addToListsSheet(
                      offered, already, [close](QList<ContactList> chosen) { close.close(chosen); });
              };
        ElegantDraggableSheetOptions options;
        options.initialSize = 0.85;
        options.maxSize = 0.95;
        const std::optional<QList<ContactList>> chosen
            = co_await showElegantDraggableSheet<QList<ContactList>>(page, content, options);
        if (!page || !chosen)
            co_return;
        co_await page->_vm->addToLists(*chosen);
    }(QPointer<ContactDetailPage>(this)));
}

// ------------------------------------------------------------- ContactEditorPage

// Focus leaves the fields as the children go, after this part.
ContactEditorPage::~ContactEditorPage()
{
    disconnect(qApp, nullptr, this, nullptr);
}

ContactEditorPage::ContactEditorPage(QString contactId, ContactsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services).forPage(this))
    , _vm(new ContactEditorViewModel(std::move(contactId), _services, this))
{
    _faces = new LoadFaces;
    // The bar's back (and its reload, where it has one) is the way on
    // from a failure.
    _faces->setRetryLabel(QString());
    _faces->setFailedTitle(QStringLiteral("Failed to load contact"));

    auto* form = new QWidget;
    QVBoxLayout* box = column(form);
    Zoom::setSpacing(form, box, 14);
    Zoom::setMargins(form, box, 24, 16, 24, 32);
    auto* typeRow = new QWidget;
    auto* typeLine = new QHBoxLayout(typeRow);
    typeLine->setContentsMargins(0, 0, 0, 0);
    _private = new ElegantSwitch(false);
    _privateLabel = new KitLabel(QStringLiteral("Public Contact"), KitText::subtitle);
    typeLine->addWidget(_private, 0, Qt::AlignVCenter);
    typeLine->addWidget(_privateLabel, 1, Qt::AlignVCenter);
    box->addWidget(typeRow);
    const struct {
        const char* label;
        const char* hint;
        ElegantTextField::Keyboard keyboard;
        int lines;
    } specs[] = { { "Name *", "Enter contact name", ElegantTextField::Keyboard::text, 1 },
        { "Description *", "Enter contact description", ElegantTextField::Keyboard::multiline, 3 },
        { "Email", "Enter email address", ElegantTextField::Keyboard::email, 1 },
        { "Phone", "Enter phone number", ElegantTextField::Keyboard::phone, 1 },
        { "Organization", "Enter organization name", ElegantTextField::Keyboard::text, 1 },
        { "Title", "Enter job title", ElegantTextField::Keyboard::text, 1 },
        { "Tags (comma separated)", "work, client, important", ElegantTextField::Keyboard::text, 1 } };
    for (const auto& spec : specs) {
        auto* field = new ElegantTextField;
        field->setLabel(QString::fromUtf8(spec.label));
        field->setHint(QString::fromUtf8(spec.hint));
        field->setKeyboard(spec.keyboard);
        if (spec.lines > 1)
            field->setLines(spec.lines, spec.lines);
        box->addWidget(field);
        _fields << field;
    }
    auto* daysHeader = new QWidget;
    auto* daysLine = new QHBoxLayout(daysHeader);
    Zoom::setMargins(daysHeader, daysLine, 0, 8, 0, 0);
    daysLine->addWidget(new KitLabel(QStringLiteral("Special Days"), KitText::subtitle), 1);
    auto* addDay = new TextActionButton(QStringLiteral("Add"));
    addDay->setIcon(KitIcon::plus);
    daysLine->addWidget(addDay);
    box->addWidget(daysHeader);
    auto* days = new QWidget;
    _days = column(days);
    Zoom::setSpacing(days, _days, 8);
    box->addWidget(days);
    _save = new PrimaryButton(QStringLiteral("Save Contact"));
    _save->setFillWidth(true);
    Zoom::addSpacing(form, box, 8);
    box->addWidget(_save);
    box->addStretch();
    _faces->setContent(scrolling(form));

    AppScaffoldOptions options;
    options.showBack = true;
    const QPointer<ContactEditorViewModel> vm(_vm);
    options.onBack = [vm] {
        if (vm)
            vm->requestBack();
    };
    // No "Hide keyboard" beside Save: a desktop has no on-screen keyboard.
    _saveAction = new ElegantIconButton(KitIcon::check, QStringLiteral("Save contact"));
    _savingSpinner = spinner(nullptr);
    options.actions = { _savingSpinner, _saveAction };
    _scaffold = AppScaffold::fill(this, _vm->pageTitle(), _faces, options);

    const QList<void (ContactEditorViewModel::*)(const QString&)> setters { &ContactEditorViewModel::setName,
        &ContactEditorViewModel::setDescription, &ContactEditorViewModel::setEmail,
        &ContactEditorViewModel::setPhone, &ContactEditorViewModel::setOrganization,
        &ContactEditorViewModel::setTitle, &ContactEditorViewModel::setTags };
    for (int i = 0; i < _fields.size(); ++i)
        connect(_fields.at(i), &ElegantTextField::textChanged, _vm, setters.at(i));
    connect(_private, &ElegantSwitch::toggled, _vm, &ContactEditorViewModel::setPrivate);
    connect(addDay, &TextActionButton::activated, this, &ContactEditorPage::addSpecialDay);
    connect(_save, &PrimaryButton::activated, _vm, &ContactEditorViewModel::requestSave);
    connect(_saveAction, &ElegantIconButton::activated, _vm, &ContactEditorViewModel::requestSave);
    connect(_vm, &ViewModel::changed, this, &ContactEditorPage::render);
    render();
    _vm->start();
}

void ContactEditorPage::render()
{
    const ContactEditorState& s = _vm->state();
    if (s.editing)
        _faces->show(s.load, false);
    else
        _faces->showContent();
    const bool editable = _vm->formOpen();
    _scaffold->setActionShown(_saveAction, editable && !s.saving());
    _scaffold->setActionShown(_savingSpinner, editable && s.saving());
    const ContactEditorFields& f = s.fields;
    const QStringList texts { f.name, f.description, f.email, f.phone, f.organization, f.title, f.tags };
    for (int i = 0; i < _fields.size(); ++i) {
        if (_fields.at(i)->text() != texts.at(i))
            _fields.at(i)->setText(texts.at(i));
    }
    _fields.at(0)->setErrorText(s.nameError);
    _fields.at(1)->setErrorText(s.descriptionError);
    _fields.at(2)->setErrorText(s.emailError);
    _private->setValue(f.isPrivate);
    _privateLabel->setText(
        f.isPrivate ? QStringLiteral("Private Contact") : QStringLiteral("Public Contact"));
    clearLayout(_days);
    if (f.specialDays.isEmpty()) {
        _days->addWidget(new KitLabel(
            QStringLiteral("No special days added"), KitText::small, ink(&AppTheme::txtTertiary)));
    }
    for (int i = 0; i < f.specialDays.size(); ++i) {
        const QPointer<ContactEditorViewModel> vm(_vm);
        _days->addWidget(contacts_widgets::specialDayCard(f.specialDays.at(i), [vm, i] {
            if (vm)
                vm->removeSpecialDay(i);
        }));
    }
    _save->setText(_vm->saveLabel());
    _save->setEnabled(!s.saving());
}

void ContactEditorPage::addSpecialDay()
{
    runDetached([](QPointer<ContactEditorPage> page) -> QCoro::Task<> {
        if (!page)
            co_return;
        const QDate today = page->_services.currentDate();
        const QPointer<QWidget> host(page);
        const OverlayContent<SpecialDay> content = [today, host](const OverlayCloser<SpecialDay>& close) {
            return contacts_widgets::addSpecialDaySheet(
                today, host, [close](SpecialDay day) { close.close(day); });
        };
        ElegantSheetOptions options;
        options.scrollable = true;
        const std::optional<SpecialDay> day = co_await showElegantSheet<SpecialDay>(page, content, options);
        if (page && day)
            page->_vm->addSpecialDay(*day);
    }(QPointer<ContactEditorPage>(this)));
}

// ------------------------------------------------------------- ContactListPage

ContactListPage::ContactListPage(QString listId, ContactsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services).forPage(this))
    , _vm(new ContactListViewModel(std::move(listId), _services, this))
    , _search(new KitTextController(this))
{
    _faces = new LoadFaces;
    // The bar's back (and its reload, where it has one) is the way on
    // from a failure.
    _faces->setRetryLabel(QString());
    _faces->setFailedTitle(QStringLiteral("Failed to load list"));

    auto* shown = new QWidget;
    QVBoxLayout* shownBox = column(shown);
    Zoom::setSpacing(shown, shownBox, 12);
    Zoom::setMargins(shown, shownBox, 24, 8, 24, 8);
    auto* searchField = new PageSearchField(_search, QStringLiteral("Search members…"), shown);
    shownBox->addWidget(searchField);
    auto* content = new QWidget;
    QVBoxLayout* contentBox = column(content);
    Zoom::setSpacing(content, contentBox, 12);
    _header = new QWidget;
    _headerBox = column(_header);
    Zoom::setSpacing(_header, _headerBox, 8);
    contentBox->addWidget(_header);
    _table = new ContactsTable({ QStringLiteral("Name"), QStringLiteral("Title / Organization"),
                                   QStringLiteral("Email"), QStringLiteral("Phone") },
        { 3, 3, 3, 2 });
    contentBox->addWidget(_table);
    _tableNote = new KitLabel(QString(), KitText::body, ink(&AppTheme::txtSecondary));
    contentBox->addWidget(_tableNote, 0, Qt::AlignHCenter);
    contentBox->addStretch();
    shownBox->addWidget(scrolling(content), 1);
    _footer = new PaginationFooter(1, 1);
    shownBox->addWidget(_footer, 0, Qt::AlignHCenter);
    _faces->setContent(shown);

    AppScaffoldOptions options;
    options.showBack = true;
    auto* reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    auto* remove = new ElegantIconButton(KitIcon::trash, QStringLiteral("Delete list"));
    auto* selectAll = new ElegantIconButton(KitIcon::listChecks, QStringLiteral("Select all"));
    auto* clear = new ElegantIconButton(KitIcon::close, QStringLiteral("Clear selection"));
    auto* removeSelected = new ElegantIconButton(KitIcon::trash, QStringLiteral("Remove selected"));
    _normalActions = { reload, remove };
    _selectionActions = { selectAll, clear, removeSelected };
    _removingSpinner = spinner(nullptr);
    options.actions = { reload, remove, selectAll, clear, removeSelected, _removingSpinner };
    _add = new PrimaryButton(QString());
    _add->setIcon(KitIcon::plus);
    options.floatingActionButton = _add;
    const QPointer<ContactListPage> self(this);
    options.onBack = [self] {
        if (self)
            self->back();
    };
    _scaffold = AppScaffold::fill(this, QStringLiteral("List"), _faces, options);
    installEscapeClose(this, [vm = QPointer<ContactListViewModel>(_vm)] {
        if (vm)
            vm->interceptBack();
    });

    connect(_search, &KitTextController::textChanged, _vm, &ContactListViewModel::setSearchText);
    connect(searchField, &PageSearchField::cleared, _vm, &ContactListViewModel::clearSearch);
    connect(_footer, &PaginationFooter::pageSelected, _vm, &ContactListViewModel::loadMembers);
    connect(reload, &ElegantIconButton::activated, _vm, &ContactListViewModel::load);
    connect(remove, &ElegantIconButton::activated, _vm, &ContactListViewModel::deleteList);
    connect(selectAll, &ElegantIconButton::activated, _vm, &ContactListViewModel::selectAllOnPage);
    connect(clear, &ElegantIconButton::activated, _vm, &ContactListViewModel::exitSelection);
    connect(removeSelected, &ElegantIconButton::activated, _vm, &ContactListViewModel::removeSelected);
    connect(_add, &PrimaryButton::activated, this, &ContactListPage::openPicker);
    KitKeys::installRefreshKeys(this, [this] { _vm->loadMembers(_vm->members().page()); });
    connect(_vm, &ViewModel::changed, this, &ContactListPage::render);
    installScreenContext(this);
    render();
    _vm->load();
}

const ContactList* ContactListPage::entity() const
{
    return _vm->state().list ? &*_vm->state().list : nullptr;
}

Json ContactListPage::serialize(const ContactList& list) const
{
    return ContactListViewModel::serialize(list);
}

void ContactListPage::back()
{
    // In selection mode the back step only leaves the selection.
    if (_vm->interceptBack())
        return;
    _services.leave(std::any(), QStringLiteral("/contacts"));
}

void ContactListPage::render()
{
    const ContactListPageState& s = _vm->state();
    _faces->show(s.load, false);
    _scaffold->setTitle(_vm->title());
    // Through the scaffold: the bar (the shell's too) shows whatever action
    // it holds, so a hidden widget would come back at its next rebuild.
    for (ElegantIconButton* action : _normalActions) {
        _scaffold->setActionShown(action, !s.selecting);
        action->setEnabled(s.load.isSettled());
    }
    for (ElegantIconButton* action : _selectionActions)
        _scaffold->setActionShown(action, s.selecting && !s.removing());
    _scaffold->setActionShown(_removingSpinner, s.selecting && s.removing());
    _add->setVisible(!s.selecting);
    _add->setEnabled(s.load.isSettled());

    clearLayout(_headerBox);
    if (s.list)
        _headerBox->addWidget(contacts_widgets::listHeader(*s.list));

    _table->clear();
    const auto& members = _vm->members();
    if (members.isLoading()) {
        _tableNote->setVisible(true);
        _tableNote->setText(QStringLiteral("Loading…"));
    } else {
        const QList<ContactListMember> shown = _vm->visibleMembers();
        _tableNote->setVisible(shown.isEmpty());
        _tableNote->setText(_vm->emptyText());
        for (const ContactListMember& m : shown) {
            const QString name = m.displayName();
            QWidget* leading = s.selecting
                ? static_cast<QWidget*>(new KitIconView(
                    _vm->isSelected(m.contactId) ? KitIcon::checkCircleFilled : KitIcon::circle, 20,
                    _vm->isSelected(m.contactId) ? fixedInk(kContactsAccent) : ink(&AppTheme::txtSecondary)))
                : new InitialBadge(contact_text::firstInitial(name), 28);
            QWidget* trailing = nullptr;
            if (!s.selecting) {
                auto* removeButton
                    = new ElegantIconButton(KitIcon::close, QStringLiteral("Remove from list"));
                removeButton->setActiveColour(QColor::fromRgba(contacts_colours::danger));
                removeButton->setActive(true);
                const QString id = m.contactId;
                connect(
                    removeButton, &ElegantIconButton::activated, _vm, [this, id] { _vm->removeMember(id); });
                trailing = removeButton;
            } else {
                trailing = contacts_widgets::trailingIcons(KitIcon::lock, true);
            }
            const Contact* c = m.contact ? &*m.contact : nullptr;
            ContactsTableRow* row = _table->addRow(leading,
                { name, c ? c->displayTitle() : QString(), c ? c->email.value_or(QString()) : QString(),
                    c ? c->phone.value_or(QString()) : QString() },
                trailing);
            const ContactListMember copy = m;
            connect(row, &ContactsTableRow::tapped, _vm, [this, copy] {
                if (_vm->state().selecting)
                    _vm->toggleSelection(copy.contactId);
                else
                    _vm->openMember(copy);
            });
            connect(row, &ContactsTableRow::longPressed, _vm,
                [this, copy] { _vm->startSelection(copy.contactId); });
        }
    }
    _footer->setPages(members.page(), members.totalPages());
}

void ContactListPage::openPicker()
{
    runDetached([](QPointer<ContactListPage> page) -> QCoro::Task<> {
        if (!page)
            co_return;
        const ContactsServices services = page->_services;
        const OverlayContent<QStringList> content = [services](const OverlayCloser<QStringList>& close) {
            return contacts_widgets::memberPicker(services, [close](QStringList ids) { close.close(ids); });
        };
        ElegantDraggableSheetOptions options;
        options.initialSize = 0.85;
        options.maxSize = 0.95;
        const std::optional<QStringList> ids
            = co_await showElegantDraggableSheet<QStringList>(page, content, options);
        if (page && ids && !ids->isEmpty())
            page->_vm->addMembers(*ids);
    }(QPointer<ContactListPage>(this)));
}

// ----------------------------------------------------------------- NewListPage

NewListPage::NewListPage(ContactsServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services).forPage(this))
    , _vm(new NewListViewModel(_services, this))
{
    auto* form = new QWidget;
    QVBoxLayout* box = column(form);
    Zoom::setSpacing(form, box, 14);
    Zoom::setMargins(form, box, 24, 16, 24, 32);
    box->addWidget(heading(QStringLiteral("Visibility")));
    _type = new ElegantSegmentedControl;
    _type->setOptions({ { int(ContactListType::PRIVATE), QStringLiteral("Private") },
        { int(ContactListType::PUBLIC), QStringLiteral("Public") } });
    Zoom::setMaximumWidth(_type, 280);
    box->addWidget(_type, 0, Qt::AlignLeft);
    _name = new ElegantTextField;
    _name->setLabel(QStringLiteral("List name *"));
    _name->setHint(QStringLiteral("Enter list name"));
    auto* description = new ElegantTextField;
    description->setLabel(QStringLiteral("Description"));
    description->setHint(QStringLiteral("What is this list for?"));
    description->setKeyboard(ElegantTextField::Keyboard::multiline);
    description->setLines(3, 3);
    auto* tags = new ElegantTextField;
    tags->setLabel(QStringLiteral("Tags (comma separated)"));
    tags->setHint(QStringLiteral("supporter, region, segment"));
    box->addWidget(_name);
    box->addWidget(description);
    box->addWidget(tags);
    _save = new PrimaryButton(QStringLiteral("Save List"));
    _save->setFillWidth(true);
    Zoom::addSpacing(form, box, 8);
    box->addWidget(_save);
    box->addStretch();

    AppScaffoldOptions options;
    options.showBack = true;
    const QPointer<NewListViewModel> vm(_vm);
    options.onBack = [vm] {
        if (vm)
            vm->requestBack();
    };
    // No "Hide keyboard" beside Save: a desktop has no on-screen keyboard.
    _saveAction = new ElegantIconButton(KitIcon::check, QStringLiteral("Save list"));
    _savingSpinner = spinner(nullptr);
    options.actions = { _savingSpinner, _saveAction };
    _scaffold = AppScaffold::fill(this, QStringLiteral("New List"), scrolling(form), options);
    connect(_name, &ElegantTextField::textChanged, _vm, &NewListViewModel::setName);
    connect(description, &ElegantTextField::textChanged, _vm, &NewListViewModel::setDescription);
    connect(tags, &ElegantTextField::textChanged, _vm, &NewListViewModel::setTags);
    connect(_type, &ElegantSegmentedControl::valueChosen, this,
        [this](const QVariant& v) { _vm->setType(ContactListType(v.toInt())); });
    connect(_save, &PrimaryButton::activated, _vm, &NewListViewModel::requestSave);
    connect(_saveAction, &ElegantIconButton::activated, _vm, &NewListViewModel::requestSave);
    connect(_vm, &ViewModel::changed, this, &NewListPage::render);
    render();
}

void NewListPage::render()
{
    const NewListState& s = _vm->state();
    _type->setSelectedValue(int(s.type));
    _name->setErrorText(s.nameError);
    _scaffold->setActionShown(_saveAction, !s.saving());
    _scaffold->setActionShown(_savingSpinner, s.saving());
    _save->setText(s.saving() ? QStringLiteral("Saving...") : QStringLiteral("Save List"));
    _save->setEnabled(!s.saving());
}

void ContactsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(this, &ContactsPage::render, Qt::QueuedConnection);
}

void ContactDetailPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(this, &ContactDetailPage::render, Qt::QueuedConnection);
}

void ContactEditorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(this, &ContactEditorPage::render, Qt::QueuedConnection);
}

void ContactListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(this, &ContactListPage::render, Qt::QueuedConnection);
}

void NewListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QMetaObject::invokeMethod(this, &NewListPage::render, Qt::QueuedConnection);
}
