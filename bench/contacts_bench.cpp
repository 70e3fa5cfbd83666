// Prints what the address book's pages cost on the UI thread, against a fake
// host: a page of 25 contacts brought on screen once its data is in, a
// switch between People and Lists, one keystroke in the search box, a check
// and a page of 25 appended in the add-members picker holding 1,000
// contacts, and a contact with 20 special days, 15 lists and 10 profiles
// brought on screen. Median and worst of each, against its
// target. bench::Samples to watch; not a test.

#include "bench_loop.h"
#include "bench_report.h"
#include "fake_host.h"
#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/contacts_pages.h"
#include "features/contacts/contacts_table.h"
#include "features/contacts/contacts_widgets.h"
#include "net/dio_client.h"
#include "signed_in_session.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 30;

Json contact(int i, bool rich)
{
    Json c { { "id", "c" + std::to_string(i) }, { "name", "Person " + std::to_string(i) + " Example" },
        { "description", "Met at the ward meeting." }, { "email", "p" + std::to_string(i) + "@example.org" },
        { "phone", "+91 98765 " + std::to_string(10000 + i) }, { "organization", "Ward Office" },
        { "title", "President" }, { "type", i % 2 ? "PUBLIC" : "PRIVATE" } };
    if (rich) {
        Json days = Json::array();
        for (int d = 0; d < 20; ++d)
            days.push_back({ { "label", d % 3 ? "Birthday" : "Graduation" },
                { "date", "1990-0" + std::to_string(1 + d % 9) + "-1" + std::to_string(d % 9) } });
        Json lists = Json::array();
        for (int l = 0; l < 15; ++l)
            lists.push_back({ { "id", "l" + std::to_string(l) }, { "name", "List " + std::to_string(l) } });
        Json profiles = Json::array();
        const char* networks[] = { "Twitter", "LinkedIn", "Facebook", "Instagram", "GitHub", "YouTube",
            "TikTok", "Reddit", "My X", "Mastodon" };
        for (const char* n : networks)
            profiles.push_back({ { "label", n }, { "userName", "@person" } });
        c["specialDays"] = days;
        c["lists"] = lists;
        c["tags"] = Json::array({ "vip", "donor", "ward-12" });
        c["metadata"] = { { "socialProfiles", profiles } };
    }
    return c;
}

Json pageReply(int page, int pages)
{
    Json items = Json::array();
    for (int i = 0; i < 25; ++i)
        items.push_back(contact((page - 1) * 25 + i, false));
    return { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination",
                    { { "page", page }, { "limit", 25 }, { "totalPages", pages },
                        { "hasMore", page < pages } } } } } };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppTheme::loadFonts(); // the faces the running client paints with
    FakeHost host;
    if (!host.start())
        return 0;
    host.on("GET", "/contacts/combined", [](const FakeRequest& request, FakeResponder& r) {
        r.json(200, pageReply(qMax(1, request.queryValue(QStringLiteral("page")).toInt()), 40));
    });
    host.on("GET", "/contact-lists/combined", [](const FakeRequest&, FakeResponder& r) {
        Json items = Json::array();
        for (int i = 0; i < 25; ++i)
            items.push_back({ { "id", "l" + std::to_string(i) }, { "name", "List " + std::to_string(i) },
                { "memberCount", i } });
        r.json(200,
            { { "status", "success" },
                { "data",
                    { { "items", items }, { "pagination", { { "page", 1 }, { "totalPages", 3 } } } } } });
    });
    host.onJson("GET", "/contacts/c1", 200, Json { { "data", contact(1, true) } });
    SignedInSession session;
    session.start(host.url());
    ContactsServices services;
    services.client = &DioClient::instance();

    // The contacts page: a page of 25 rows on screen, and the tab switch.
    ContactsPage page(services);
    page.resize(1280, 800);
    page.show();
    bench::settleUntil([&page] { return page.peopleTable()->rowCount() == 25; }, 5000);
    std::printf("contacts page: %d rows loaded\n", page.peopleTable()->rowCount());
    bench::Samples rows, tabs, keys;
    for (int i = 0; i < rounds; ++i) {
        rows.add(bench::timedMs([&page] {
            Q_EMIT page.viewModel()->changed();
            page.repaint();
        }));
        tabs.add(bench::timedMs([&page, i] {
            page.viewModel()->setTab(i % 2 ? 0 : 1);
            page.repaint();
        }));
    }
    page.viewModel()->setTab(0);
    for (int i = 0; i < rounds; ++i) {
        keys.add(bench::timedMs([&page] {
            page.searchField()->editor()->insert(QStringLiteral("a"));
            page.searchField()->repaint();
        }));
    }
    rows.report("contacts page: 25 rows on screen", 50);
    tabs.report("contacts page: tab switch", 50);
    keys.report("contacts page: one keystroke in the search", 4);
    page.hide();

    // The picker holding 1,000 contacts: each page of 25 appended on the
    // way there, as the list's scroll asks for it (the event-loop turn in
    // which the rows land, with its layout and paint; the loopback wait
    // before it is not the UI thread's), then a check.
    QWidget* picker = contacts_widgets::memberPicker(services, [](QStringList) {});
    picker->resize(560, 680);
    picker->show();
    auto* scroll = picker->findChild<QScrollArea*>();
    QScrollBar* bar = scroll->verticalScrollBar();
    // Contact rows only: the "Loading…" line under them is a bare label.
    const auto rowCount = [scroll] {
        QLayout* rows = scroll->widget()->layout();
        int n = 0;
        for (int i = 0; i < rows->count(); ++i) {
            QWidget* w = rows->itemAt(i)->widget();
            n += w && !qobject_cast<KitLabel*>(w) ? 1 : 0;
        }
        return n;
    };
    bench::settleUntil([&] { return rowCount() >= 25; }, 5000);
    bench::Samples appends;
    QElapsedTimer overall;
    overall.start();
    while (rowCount() < 1000 && overall.elapsed() < 60000) {
        // To the end of what is laid out; a load in flight ignores it.
        if (bar->value() < bar->maximum())
            bar->setValue(bar->maximum());
        const int before = rowCount();
        double turn = bench::timedMs([] { QCoreApplication::processEvents(); });
        if (rowCount() >= before + 25) {
            turn += bench::timedMs([picker] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                picker->repaint();
            });
            appends.add(turn);
        }
    }
    if (rowCount() < 1000) {
        std::printf("picker: only %d rows loaded; its figures are not taken\n", rowCount());
    } else {
        bench::Samples toggles;
        for (int i = 0; i < rounds; ++i) {
            QLayoutItem* item = scroll->widget()->layout()->itemAt(1 + i);
            QWidget* entry = item ? item->widget() : nullptr;
            if (!entry)
                break;
            toggles.add(bench::timedMs([entry, picker] {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4),
                    entry->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(entry, &release);
                picker->repaint();
            }));
        }
        toggles.report("picker with 1,000 contacts: a check", 16);
        appends.report("picker: a page of 25 appended", 16);
    }
    delete picker;

    // A contact with 20 special days, 15 lists and 10 profiles.
    ContactDetailPage detail(QStringLiteral("c1"), services);
    detail.resize(1280, 800);
    detail.show();
    bench::settleUntil([&detail] { return detail.viewModel()->state().contact.hasValue(); }, 5000);
    bench::Samples contactPaint;
    for (int i = 0; i < rounds; ++i) {
        contactPaint.add(bench::timedMs([&detail] {
            Q_EMIT detail.viewModel()->changed();
            detail.repaint();
        }));
    }
    contactPaint.report("contact with 20 days, 15 lists, 10 profiles on screen", 50);
    return 0;
}
