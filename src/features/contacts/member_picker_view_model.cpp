#include "features/contacts/member_picker_view_model.h"

#include "base/debug_print.h"

namespace {

QCoro::Task<PaginatedResponse<Contact>> fetchAll(
    ContactService service, PaginationParams params, std::optional<QString> search)
{
    co_return co_await service.getCombinedContacts(params, std::move(search));
}

} // namespace

MemberPickerViewModel::MemberPickerViewModel(ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _search(new SearchDebounce(this))
{
    _contacts = new PagedLoader<Contact>(
        [this](PaginationParams params) { return fetchAll(_services.contacts(), params, _search->query()); },
        this);
    connect(_contacts, &PagedLoaderSignals::changed, this, [this] {
        if (_contacts->isLoading())
            _state.error.clear();
        Q_EMIT changed();
    });
    connect(_contacts, &PagedLoaderSignals::failed, this, [this](std::exception_ptr error, bool nextPage) {
        if (nextPage) {
            debugPrint(QStringLiteral("[MultiSelectSheet] loadMore failed: ") + describeException(error));
            return;
        }
        _state.error = contactsFailureText(error);
        Q_EMIT changed();
    });
    connect(_search, &SearchDebounce::searchApplied, this, [this] { _contacts->loadFirst(); });
}

void MemberPickerViewModel::start()
{
    _contacts->loadFirst();
}

void MemberPickerViewModel::setSearchText(const QString& text)
{
    _search->setText(text);
}

void MemberPickerViewModel::clearSearch()
{
    _search->clearNow();
}

void MemberPickerViewModel::scrolled(int offset, int maximum)
{
    if (_contacts->shouldLoadMore(offset, maximum))
        _contacts->loadMore();
}

void MemberPickerViewModel::toggle(const QString& contactId)
{
    if (_selected.remove(contactId))
        _state.selected.removeAll(contactId);
    else {
        _selected.insert(contactId);
        _state.selected.append(contactId);
    }
    Q_EMIT changed();
}

QString MemberPickerViewModel::addLabel() const
{
    if (_state.selected.isEmpty())
        return QStringLiteral("Add");
    return QStringLiteral("Add (") + QString::number(_state.selected.size()) + QLatin1Char(')');
}

QString MemberPickerViewModel::emptyText() const
{
    return _search->applied().isEmpty() ? QStringLiteral("No contacts")
                                        : QStringLiteral("No matching people");
}

QString MemberPickerViewModel::subtitle(const Contact& contact)
{
    const QString title = contact.displayTitle();
    return title.isEmpty() ? contact.contactInfo() : title;
}
