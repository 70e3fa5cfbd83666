#include "features/business/business_pages.h"

#include "base/url_utils.h"
#include "features/business/business_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/content/mini_chart.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

using Items = QList<std::function<QWidget*()>>;

QWidget* footnote(const QString& text)
{
    auto l = business_ui::label(text, KitText::captionLight, ink(&AppTheme::txtTertiary));
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

// A line of text in a table row at a flex weight.
KitLabel* cell(const QString& text, const KitInk& colour, bool right, int weight = 400)
{
    auto l = business_ui::label(text, TextSpec { 14, weight, 0.2, 1.4 }, colour, 1);
    l->setAlignment(right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QWidget* tableRow(const QList<std::pair<QWidget*, int>>& cells)
{
    auto w = new QWidget;
    auto layout = new QHBoxLayout(w);
    Zoom::setMargins(w, layout, 0, 0, 0, 0);
    Zoom::setSpacing(w, layout, 8);
    for (const auto& [widget, weight] : cells)
        layout->addWidget(widget, weight);
    return w;
}

// The small chart of a series, 64 pixels high.
class SeriesChart : public QWidget {
public:
    SeriesChart(QList<double> values, QColor colour)
        : _values(std::move(values))
        , _colour(colour)
    {
        setFixedHeight(ZoomScope::px(this, 64));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        mini_chart::paintMiniChart(painter, QRectF(rect()).adjusted(2, 4, -2, -4), _values, _colour);
    }

private:
    QList<double> _values;
    QColor _colour;
};

} // namespace

QWidget* businessFilterBar(const QString& label, const QList<BusinessFilterOption>& options,
    std::function<void(const QString& value)> chosen)
{
    ListControlsDropdown dropdown;
    dropdown.label = label;
    for (const BusinessFilterOption& option : options)
        dropdown.options.append({ option.value, option.label, KitIcon::none, option.selected });
    dropdown.onSelected = [chosen](const QVariant& value) { chosen(value.toString()); };
    ElegantListControls::Settings settings;
    settings.wideBreakpoint = 640;
    settings.filters = { dropdown };
    settings.embedded = true;
    return new ElegantListControls(settings);
}

BusinessPageBase::BusinessPageBase(
    const QString& title, const PageIntroContent& intro, BusinessServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    if (!_services.presenter.toast)
        _services.presenter = _services.presenter.orKitOver(this);
    _frame = new BusinessPageFrame;
    connect(_frame, &BusinessPageFrame::reloadRequested, this, [this] { reload(); });
    auto refresh = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Refresh"));
    connect(refresh, &ElegantIconButton::activated, this, [this] { reload(); });
    AppScaffoldOptions options;
    options.introCard = intro;
    options.showBack = true;
    options.fullBleed = true;
    options.actions = { refresh };
    _scaffold = AppScaffold::fill(this, title, _frame, options);
}

// --- Bookings.

BookingsPage::BookingsPage(BusinessServices services, QWidget* parent)
    : BusinessPageBase(QStringLiteral("Bookings"),
        { QStringLiteral("bookings"), QStringLiteral("CAPACITY"),
            QStringLiteral(
                "Your day book \u2014 appointments kept, walk-ins taken, no-shows, and how full you ran. "
                "A booking is a customer holding a slot, which is not the same thing as your calendar."),
            QStringLiteral("Who is holding your"),
            QStringLiteral("Six no-shows yesterday against four on an average day.") },
        std::move(services), parent)
{
    DioClient* client = _services.http();
    _model = new BusinessPageModel<BookingsData>(
        [client](std::monostate) -> QCoro::Task<BookingsData> {
            BookingsService bookings(client);
            co_return co_await bookings.loadBookings();
        },
        QStringLiteral("your bookings"), {}, this);
    _frame->setSkeletonRows(5);
    _frame->setFailedTitle(QStringLiteral("I couldn't load your bookings"));
    _frame->setEmpty({ QStringLiteral("No booking system connected"),
                         QStringLiteral("Connect the system your customers book through and I will keep your "
                                        "day book here \u2014 who came, who did not, and how full you ran."),
                         KitIcon::calendar, {} },
        QStringLiteral("Connect your booking system"));
    connect(_model, &ViewModel::changed, this, &BookingsPage::render);
    connect(_frame, &BusinessPageFrame::emptyActionRequested, this,
        [this] { _services.open(QStringLiteral("/settings/accounts")); });
    _model->load();
}

QWidget* BookingsPage::dayTable(const QList<BookingDay>& days) const
{
    auto table = new ElegantPageTable;
    const KitInk head = ink(&AppTheme::txtTertiary);
    auto header = [&](const char* text, bool right) { return cell(QLatin1String(text), head, right, 600); };
    table->addRow(tableRow({ { header("DAY", false), 3 }, { header("KEPT", true), 2 },
                      { header("WALK-INS", true), 2 }, { header("NO-SHOWS", true), 2 },
                      { header("AVG TICKET", true), 2 }, { header("FULL", true), 2 } }),
        false);
    const KitInk secondary = ink(&AppTheme::txtSecondary);
    for (const BookingDay& day : days) {
        const bookings_view::DayRow r = bookings_view::dayRow(day);
        table->addRow(
            tableRow({ { cell(r.day, ink(&AppTheme::txtPrimary), false, 600), 3 },
                { cell(r.kept, ink(&AppTheme::txtPrimary), true, 300), 2 },
                { cell(r.walkIns, secondary, true, 300), 2 },
                { cell(r.noShows, r.noShowsWarm ? fixedInk(AppTheme::accent) : secondary, true, 300), 2 },
                { cell(r.avgTicket, secondary, true, 300), 2 },
                { cell(r.full, business_ui::toneInk(r.fullTone), true, 600), 2 } }),
            false);
    }
    return table;
}

void BookingsPage::render()
{
    const auto& s = _model->state();
    if (!_frame->show(s.load, bookings_view::isEmpty(s)))
        return;
    const BookingsData data = s.data();
    Items items;
    if (!data.stats.isEmpty()) {
        items << [data] {
            QList<QWidget*> tiles;
            for (const BusinessTile& tile : bookings_view::tiles(data)) {
                auto card = new BusinessStatTile(tile);
                card->setFixedWidth(ZoomScope::px(card, 168));
                tiles << card;
            }
            auto row = business_ui::row(tiles);
            static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
            return row;
        };
    }
    if (data.source == BookingsSource::fixture) {
        const BusinessServices services = _services;
        items << [data, services] {
            auto notice = new BusinessNoticeCard({ QColor::fromRgba(AppTheme::infoBlue),
                QStringLiteral("Sample"), ElegantTone::info, QStringLiteral("These are example numbers"),
                bookings_view::fixtureExplanation(data.fixturePersona),
                QStringLiteral("Connect your booking system") });
            QObject::connect(notice, &BusinessNoticeCard::activated, notice,
                [services] { services.open(QStringLiteral("/settings/accounts")); });
            return static_cast<QWidget*>(notice);
        };
    }
    if (!data.days.isEmpty()) {
        items <<
            [] { return static_cast<QWidget*>(new ElegantSectionLabel(QStringLiteral("YOUR DAY BOOK"))); };
        items << [this, data] { return dayTable(bookings_view::daysNewestFirst(data)); };
    }
    _frame->setItems(items);
}

// --- Customers.

CustomersPage::CustomersPage(std::optional<QString> bucket, BusinessServices services, QWidget* parent)
    : BusinessPageBase(QStringLiteral("Customers"),
        { QStringLiteral("customers"), QStringLiteral("CUSTOMERS"),
            QStringLiteral(
                "The people already buying from you, and where each one stands. Renewals coming up "
                "first, then anyone I think is drifting away."),
            QStringLiteral("Who are your"),
            QStringLiteral("Two customers renew this month and one has gone quiet.") },
        std::move(services), parent)
{
    DioClient* client = _services.http();
    _model = new Model(
        [client](std::optional<CustomerBucket> chosen) -> QCoro::Task<CustomersData> {
            CustomersService customers(client);
            co_return co_await customers.loadCustomers(chosen);
        },
        QStringLiteral("your customers"), bucket ? customerBucketFrom(*bucket) : std::nullopt, this);
    _model->reloadOn({ ChangeKind::contact });
    _frame->setSkeletonRows(5);
    _frame->setFailedTitle(QStringLiteral("I couldn't load your customers"));
    _frame->setEmpty({ QStringLiteral("No customers yet"),
                         QStringLiteral("Mark a contact as a customer and I will track their lifecycle, "
                                        "renewals and churn risk here."),
                         KitIcon::users, {} },
        QStringLiteral("Open contacts"));
    connect(_model, &ViewModel::changed, this, &CustomersPage::render);
    connect(_frame, &BusinessPageFrame::emptyActionRequested, this,
        [this] { _services.open(QStringLiteral("/contacts")); });
    _model->load();
}

void CustomersPage::chooseBucket(const QString& value)
{
    _model->setFilter(customerBucketFrom(value));
}

void CustomersPage::render()
{
    const auto& s = _model->state();
    if (!_frame->show(s.load, customers_view::isEmpty(s)))
        return;
    const CustomersData data = s.data();
    const std::optional<CustomerBucket> bucket = s.filter;
    const BusinessServices services = _services;
    QPointer<CustomersPage> self(this);
    Items items;
    items << [data] { return businessTilesRow(customers_view::tiles(data.counts)); };
    items << [data, bucket, self] {
        return businessFilterBar(customers_view::bucketLabel(bucket, data.counts),
            customers_view::bucketOptions(bucket, data.counts), [self](const QString& value) {
                if (self)
                    self->chooseBucket(value);
            });
    };
    if (data.rows.isEmpty())
        items << [data, bucket] { return footnote(customers_view::filteredEmptyLine(bucket, data.counts)); };
    for (const CustomerRow& customer : data.rows) {
        items << [customer, services] {
            const customers_view::Row r = customers_view::row(customer);
            auto card = new ElegantCard;
            if (r.tone)
                card->setAccentColour(ElegantSurface::toneColour(*r.tone));
            card->setTappable(true);
            QList<QWidget*> first { business_ui::label(
                r.name, KitText::subtitle, ink(&AppTheme::txtPrimary), 1) };
            if (r.atRisk)
                first << new ElegantToneChip(QStringLiteral("At risk"), ElegantTone::critical);
            first << new ElegantToneChip(r.statusChip, r.tone.value_or(ElegantTone::neutral));
            auto line = business_ui::row(first);
            static_cast<QHBoxLayout*>(line->layout())->setStretch(0, 1);
            card->bodyLayout()->addWidget(line);
            if (!r.secondLine.isEmpty())
                card->bodyLayout()->addWidget(
                    business_ui::label(r.secondLine, KitText::small, ink(&AppTheme::txtSecondary), 1));
            const QString id = customer.id;
            QObject::connect(card, &ElegantCard::activated, card,
                [services, id] { services.open(QStringLiteral("/contacts/") + url_utils::pathSegment(id)); });
            return static_cast<QWidget*>(card);
        };
    }
    if (const std::optional<QString> note = customers_view::windowFootnote(data))
        items << [note] { return footnote(*note); };
    _frame->setItems(items);
}

// --- Invoices.

InvoicesPage::InvoicesPage(BusinessServices services, QWidget* parent)
    : BusinessPageBase(QStringLiteral("Invoices"),
        { QStringLiteral("invoices"), QStringLiteral("OWED TO YOU"),
            QStringLiteral(
                "Money you have billed and not yet been paid. Overdue first, then what is coming due. "
                "Read from the books you connected."),
            QStringLiteral("What is"), QStringLiteral("Three invoices are more than 30 days late.") },
        std::move(services), parent)
{
    DioClient* client = _services.http();
    _model = new Model(
        [client](std::optional<InvoiceState> chosen) -> QCoro::Task<InvoicesData> {
            InvoicesService invoices(client);
            co_return co_await invoices.loadInvoices(chosen);
        },
        QStringLiteral("your invoices"), std::nullopt, this);
    _frame->setSkeletonRows(5);
    _frame->setFailedTitle(QStringLiteral("I couldn't load your invoices"));
    connect(_model, &ViewModel::changed, this, &InvoicesPage::render);
    connect(_frame, &BusinessPageFrame::emptyActionRequested, this,
        [this] { _services.open(QStringLiteral("/settings/accounts")); });
    _model->load();
}

void InvoicesPage::chooseFilter(const QString& value)
{
    _model->setFilter(invoices_view::filterFrom(value));
}

void InvoicesPage::render()
{
    const auto& s = _model->state();
    const bool empty = invoices_view::isEmpty(s);
    // Which empty face: the books are connected and nothing is owed, or
    // there are no books.
    if (empty && s.data().storeCount > 0) {
        _frame->setEmpty({ QStringLiteral("Nothing outstanding"),
            QStringLiteral("Nobody owes you money right now. New invoices show up here as they are raised."),
            KitIcon::checkCircle, {} });
    } else if (empty) {
        _frame->setEmpty(
            { QStringLiteral("No books connected yet"),
                QStringLiteral("Connect Zoho Books or Razorpay and I will track what you are owed here."),
                KitIcon::fileText, {} },
            QStringLiteral("Connect your books"));
    }
    if (!_frame->show(s.load, empty))
        return;
    const InvoicesData data = s.data();
    const std::optional<InvoiceState> filter = s.filter;
    const BusinessServices services = _services;
    const QDate today = _services.now().date();
    QPointer<InvoicesPage> self(this);
    Items items;
    items << [data] { return businessTilesRow(invoices_view::tiles(data)); };
    items << [data, filter, self] {
        return businessFilterBar(invoices_view::filterLabel(filter, data),
            invoices_view::filterOptions(filter, data), [self](const QString& value) {
                if (self)
                    self->chooseFilter(value);
            });
    };
    if (data.rows.isEmpty())
        items << [filter] { return footnote(invoices_view::filteredEmptyLine(filter)); };
    for (const InvoiceRow& invoice : data.rows) {
        items << [invoice, services, today] {
            const invoices_view::Row r = invoices_view::row(invoice, today);
            auto card = new ElegantCard;
            if (r.overdue)
                card->setAccentColour(ElegantSurface::toneColour(ElegantTone::critical));
            auto name = business_ui::label(r.customerName, KitText::subtitle, ink(&AppTheme::txtPrimary), 1);
            auto amount = business_ui::label(r.amount, TextSpec { 16, 700, 0.2, 1.4 },
                r.overdue ? fixedInk(AppTheme::criticalRed) : ink(&AppTheme::txtPrimary), 1);
            auto first = business_ui::row({ name, amount });
            static_cast<QHBoxLayout*>(first->layout())->setStretch(0, 1);
            card->bodyLayout()->addWidget(first);
            QList<QWidget*> second;
            if (!r.chip.isEmpty())
                second << new ElegantToneChip(r.chip, ElegantTone::critical);
            // Wraps rather than cuts where the chip and the link leave it little room.
            second << business_ui::label(r.meta, KitText::small, ink(&AppTheme::txtSecondary), 2);
            auto line = business_ui::row(second);
            static_cast<QHBoxLayout*>(line->layout())->setStretch(second.size() - 1, 1);
            if (r.openLabel && invoice.providerUrl) {
                auto open = new TextActionButton(*r.openLabel);
                const QString url = *invoice.providerUrl;
                QObject::connect(
                    open, &TextActionButton::activated, open, [services, url] { services.openOutside(url); });
                line->layout()->addWidget(open);
            }
            card->bodyLayout()->addWidget(line);
            return static_cast<QWidget*>(card);
        };
    }
    _frame->setItems(items);
}

// --- Cash position.

CashPositionPage::CashPositionPage(BusinessServices services, QWidget* parent)
    : BusinessPageBase(QStringLiteral("Cash Position"),
        { QStringLiteral("cash-position"), QStringLiteral("MONEY"),
            QStringLiteral(
                "What you are holding, what you are owed, and what you owe \u2014 read from the books you "
                "connected, and how each has moved."),
            QStringLiteral("Where is your"),
            QStringLiteral("Receivables climbed while the balance stayed flat.") },
        std::move(services), parent)
{
    DioClient* client = _services.http();
    _model = new BusinessPageModel<CashPositionData>(
        [client](std::monostate) -> QCoro::Task<CashPositionData> {
            CashPositionService cash(client);
            co_return co_await cash.loadCashPosition();
        },
        QStringLiteral("your cash position"), {}, this);
    _frame->setSkeletonRows(4);
    _frame->setFailedTitle(QStringLiteral("I couldn't load your cash position"));
    connect(_model, &ViewModel::changed, this, &CashPositionPage::render);
    connect(_frame, &BusinessPageFrame::emptyActionRequested, this,
        [this] { _services.open(QStringLiteral("/settings/accounts")); });
    _model->load();
}

void CashPositionPage::render()
{
    const auto& s = _model->state();
    const bool empty = cash_view::isEmpty(s);
    // Which empty face: connected, with the first reading on its way, or
    // no books.
    if (empty && s.data().hasFinanceConnection == true) {
        _frame->setEmpty({ QStringLiteral("Pulling your first cash snapshot"),
            QStringLiteral(
                "You're connected. I'm pulling your latest cash position now and it will show here "
                "shortly."),
            KitIcon::refresh, {} });
    } else if (empty) {
        _frame->setEmpty(
            { QStringLiteral("No books connected yet"),
                QStringLiteral("Connect Razorpay or Zoho Books and I'll start tracking cash for you."),
                KitIcon::barChart, {} },
            QStringLiteral("Connect your books"));
    }
    if (!_frame->show(s.load, empty))
        return;
    const CashPositionData data = s.data();
    const BusinessServices services = _services;
    Items items;
    items << [data] { return businessTilesRow(cash_view::tiles(data)); };
    if (!data.anyKnown) {
        items << [data, services] {
            auto notice
                = new BusinessNoticeCard({ QColor::fromRgba(AppTheme::accent), QStringLiteral("Out of date"),
                    ElegantTone::warning, QStringLiteral("I haven't heard from your books recently"),
                    cash_view::staleExplanation(data), QStringLiteral("Check your connections") });
            QObject::connect(notice, &BusinessNoticeCard::activated, notice,
                [services] { services.open(QStringLiteral("/system-alerts")); });
            return static_cast<QWidget*>(notice);
        };
    }
    if (data.hasHistory()) {
        items << [] {
            return static_cast<QWidget*>(new ElegantSectionLabel(QStringLiteral("HOW EACH HAS MOVED")));
        };
        const QList<std::tuple<QString, QList<CashDayPoint>, ElegantTone>> series {
            { QStringLiteral("Cash on hand"), data.balanceSeries, ElegantTone::info },
            { QStringLiteral("Receivables"), data.receivablesSeries, ElegantTone::warning },
            { QStringLiteral("Payables"), data.payablesSeries, ElegantTone::neutral },
        };
        for (const auto& [title, points, tone] : series) {
            const std::optional<cash_view::SeriesCard> view
                = cash_view::seriesCard(title, points, tone, data.currency);
            if (!view)
                continue;
            items << [view] {
                auto card = new ElegantCard;
                auto titleLabel
                    = business_ui::label(view->title, KitText::subtitle, ink(&AppTheme::txtPrimary), 1);
                auto latest = business_ui::label(
                    view->latest, TextSpec { 16, 700, 0.2, 1.4 }, business_ui::toneInk(view->tone), 1);
                auto first = business_ui::row({ titleLabel, latest });
                static_cast<QHBoxLayout*>(first->layout())->setStretch(0, 1);
                card->bodyLayout()->addWidget(first);
                card->bodyLayout()->addWidget(
                    business_ui::label(view->range, KitText::captionLight, ink(&AppTheme::txtTertiary), 1));
                if (!view->chart.isEmpty())
                    card->bodyLayout()->addWidget(
                        new SeriesChart(view->chart, ElegantSurface::toneColour(view->tone)));
                return static_cast<QWidget*>(card);
            };
        }
        items << [] {
            return footnote(
                QStringLiteral("Each point is a day I actually heard a number. Days with no reading are "
                               "skipped rather than drawn as zero."));
        };
    }
    _frame->setItems(items);
}
