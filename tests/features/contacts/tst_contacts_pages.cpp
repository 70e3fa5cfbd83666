#include "contacts_fixture.h"
#include "features/contacts/contact_editor_view_model.h"
#include "features/contacts/contact_list_view_model.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/contacts_pages.h"
#include "features/contacts/contacts_table.h"
#include "features/contacts/contacts_widgets.h"
#include "navigation/page_chrome.h"
#include "shell/app_scaffold.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/primary_button.h"
#include "ui/style/bundled_fonts.h"
#include "ui/style/zoom_scope.h"

#include <memory>

#include <QApplication>
#include <QFloat16>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

// The actions the page's bar shows, by their tooltips ("spinner" for one
// without): the shell's bar shows what the page's chrome holds, the narrow
// app bar what it shows.
QString barActions(AppScaffold* scaffold)
{
    QStringList names;
    for (const QPointer<QWidget>& action : scaffold->options().actions) {
        const bool inBar = scaffold->isExpandedLayout()
            ? PageChromeRegistry::instance().current().actions.contains(action)
            : action->isVisibleTo(scaffold->appBar());
        if (inBar)
            names << (action->toolTip().isEmpty() ? QStringLiteral("spinner") : action->toolTip());
    }
    return names.join(QStringLiteral(", "));
}

class TstContactsPages : public QObject {
    Q_OBJECT
    std::unique_ptr<ContactsFixture> _f;
    FakeHost& api() { return _f->net.api; }

    // Whether a click at the centre of `w` lands on it (or on what it holds).
    static bool underItsCentre(QWidget* page, QWidget* w)
    {
        const QWidget* at = page->childAt(w->mapTo(page, w->rect().center()));
        return at && (at == w || w->isAncestorOf(at));
    }

    // The desktop has no on-screen keyboard to hide: no page offers "Hide keyboard".
    static bool offersHideKeyboard(const QWidget* page)
    {
        for (const ElegantIconButton* button : page->findChildren<ElegantIconButton*>()) {
            if (button->toolTip() == u"Hide keyboard" && button->isVisibleTo(page))
                return true;
        }
        return false;
    }

    // Whether `label` shows all of its text: no word wider than the label,
    // and no more lines than it may show (the last would end in "…").
    static bool showsWhole(const KitLabel* label)
    {
        const qreal width = label->width();
        for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts))
            if (KitPaint::textWidth(label, label->textSpec(), word) > width + 0.5)
                return false;
        if (label->maxLines() == 0)
            return true;
        const qreal all = KitPaint::measureText(label, label->textSpec(), label->text(), width).height();
        const qreal shown
            = KitPaint::measureText(label, label->textSpec(), label->text(), width, label->maxLines())
                  .height();
        return all <= shown + 0.5 && label->height() + 0.5 >= shown;
    }

    // The label under `root` that shows `text`.
    static KitLabel* labelOf(const QWidget* root, const QString& text)
    {
        for (KitLabel* label : root->findChildren<KitLabel*>())
            if (label->text() == text)
                return label;
        return nullptr;
    }

    // The contacts page inside a zoom scope, showing `rows` people.
    struct ZoomedContacts {
        ZoomScope scope;
        ContactsPage* page = nullptr;
    };
    std::unique_ptr<ZoomedContacts> zoomedContacts(int rows, qreal zoom, const QSize& size, bool zoomFirst)
    {
        Json items = Json::array();
        for (int i = 0; i < rows; ++i) {
            Json item = contactItem(QStringLiteral("c%1").arg(i), QStringLiteral("Name %1").arg(i));
            item["email"] = "someone@example.org";
            item["phone"] = "+1 555 0100";
            item["organization"] = "Ward office";
            items.push_back(item);
        }
        api().onJson("GET", "/contacts/combined", 200, page(items));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        auto shown = std::make_unique<ZoomedContacts>();
        if (zoomFirst)
            shown->scope.setFactor(zoom);
        // As the client's window, it keeps the size it is given.
        shown->scope.setMinimumSize(1, 1);
        auto* layout = new QVBoxLayout(&shown->scope);
        layout->setContentsMargins(0, 0, 0, 0);
        shown->page = new ContactsPage(_f->services());
        layout->addWidget(shown->page);
        shown->scope.resize(size);
        shown->scope.show();
        shown->scope.setFactor(zoom);
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ContactsFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void contactsPageShowsAPageOfRows()
    {
        Json rows = Json::array();
        for (int i = 0; i < 25; ++i)
            rows.push_back(contactItem(
                QStringLiteral("c%1").arg(i), i == 3 ? QString() : QStringLiteral("Name %1").arg(i)));
        api().onJson("GET", "/contacts/combined", 200, page(rows, 1, 3));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_COMPARE(page.peopleTable()->rowCount(), 25);
        // No "Hide keyboard", not even while the search has the focus.
        page.findChild<PageSearchField*>()->editor()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY(!offersHideKeyboard(&page));
        // The lists' answer renders the page again (and its rows with it): a
        // tap on a row it replaces is lost.
        QTRY_VERIFY(!page.viewModel()->lists().isLoading());
        QCoreApplication::sendPostedEvents(); // that render is queued
        QVERIFY(page.peopleTable()->table()->isShaded(1));
        QVERIFY(!page.peopleTable()->table()->isShaded(2));
        const auto* badge = page.peopleTable()->row(3)->findChild<InitialBadge*>();
        QVERIFY(badge);
        QCOMPARE(badge->text(), QStringLiteral("?"));
        // Tapped where it shows, once the table has laid its rows out (on a
        // busy machine the first ones may still be without height here).
        QWidget* first = page.peopleTable()->row(0);
        QTRY_VERIFY(underItsCentre(&page, first));
        QTest::mouseClick(first, Qt::LeftButton);
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/c0" }));
    }

    // By keyboard alone: Down in the search goes to the first row, the arrows
    // walk the rows (each shows the ring), Tab goes on to the next row, and
    // Enter or Space open the contact; Enter in the search opens the first.
    void contactsOpenByKeyboard()
    {
        Json rows = Json::array();
        for (int i = 0; i < 3; ++i)
            rows.push_back(contactItem(QStringLiteral("c%1").arg(i), QStringLiteral("Name %1").arg(i)));
        api().onJson("GET", "/contacts/combined", 200, page(rows));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.peopleTable()->rowCount(), 3);
        QTRY_VERIFY(!page.viewModel()->lists().isLoading());
        QCoreApplication::sendPostedEvents();
        const auto ringOn = [](QWidget* w) {
            KitPaint::forgetLastFocusRingWidget();
            w->grab();
            return KitPaint::lastFocusRingWidget() == w;
        };
        QLineEdit* search = page.searchField()->editor();
        search->setFocus(Qt::TabFocusReason);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), page.peopleTable()->row(0));
        QVERIFY(ringOn(page.peopleTable()->row(0)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), page.peopleTable()->row(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // the last row stays
        QCOMPARE(QApplication::focusWidget(), page.peopleTable()->row(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), page.peopleTable()->row(1));
        QVERIFY(ringOn(page.peopleTable()->row(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/c1" }));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.peopleTable()->row(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/c1", "/contacts/c2" }));

        search->setFocus(Qt::TabFocusReason);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(_f->pushed.size(), 3);
        QCOMPARE(_f->pushed.last(), QStringLiteral("/contacts/c0"));
    }

    // Each shown column's heading shows whole at every zoom (on two lines
    // where one has no room), starts where its column's cells start, and the
    // table stays inside the page: whether the page was made under the zoom
    // or the zoom changed while it showed. Where the logical width is short
    // (zoomed in far, a narrow window) the columns leave from the right
    // until the names beside their badges can be read; the first stays.
    void theColumnHeadingsShowWholeAboveTheirColumns_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("zoomFirst");
        QTest::addColumn<int>("columns");
        // 1280 less the rail and the menu column.
        QTest::newRow("1.0 beside the menu") << 1.0 << 928 << true << 4;
        QTest::newRow("0.6 beside the menu") << 0.6 << 928 << false << 4;
        QTest::newRow("1.5 beside the menu") << 1.5 << 928 << true << 3;
        QTest::newRow("2.0 beside the menu") << 2.0 << 928 << true << 2;
        QTest::newRow("2.0 reached while shown") << 2.0 << 928 << false << 2;
        QTest::newRow("2.0 wide") << 2.0 << 1208 << true << 3;
        QTest::newRow("2.0 narrow window") << 2.0 << 800 << true << 1;
        QTest::newRow("1.0 narrow window") << 1.0 << 400 << true << 1;
    }
    void theColumnHeadingsShowWholeAboveTheirColumns()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, width);
        QFETCH(bool, zoomFirst);
        QFETCH(int, columns);
        QVERIFY(AppTheme::loadInterfaceFonts());
        const auto shown = zoomedContacts(4, zoom, QSize(width, 800), zoomFirst);
        ContactsTable* table = shown->page->peopleTable();
        QTRY_COMPARE(table->rowCount(), 4);
        QVERIFY(api().settle());
        QCoreApplication::sendPostedEvents();
        QVERIFY(QTest::qWaitForWindowExposed(&shown->scope));
        const QList<KitLabel*> headings = table->headingLabels();
        QCOMPARE(headings.size(), 4);
        QCOMPARE(headings.at(1)->text(), QStringLiteral("Title / Organization"));
        QHBoxLayout* cells = table->row(0)->cells();
        QTRY_VERIFY(table->row(0)->width() > 0);
        QCOMPARE(table->shownColumns(), columns);
        for (int i = columns; i < headings.size(); ++i) {
            QVERIFY2(!headings.at(i)->isVisible(), qPrintable(headings.at(i)->text()));
            for (int r = 0; r < table->rowCount(); ++r)
                QVERIFY(!table->row(r)->cells()->itemAt(i)->widget()->isVisible());
        }
        for (int i = 0; i < columns; ++i) {
            const KitLabel* heading = headings.at(i);
            QVERIFY2(showsWhole(heading),
                qPrintable(QStringLiteral("\"%1\" in %2 px").arg(heading->text()).arg(heading->width())));
            const QWidget* cell = cells->itemAt(i)->widget();
            const int headingLeft = heading->mapTo(table, QPoint()).x();
            const int cellLeft = cell->mapTo(table, QPoint()).x();
            QVERIFY2(std::abs(headingLeft - cellLeft) <= 2,
                qPrintable(QStringLiteral("\"%1\" at %2, its cells at %3")
                               .arg(heading->text())
                               .arg(headingLeft)
                               .arg(cellLeft)));
        }
        // The badges before the names follow the zoom too, and leave the
        // names at least the room of their column's heading.
        const auto* badge = table->row(0)->findChild<InitialBadge*>();
        QVERIFY(badge);
        QCOMPARE(badge->width(), int(std::lround(28 * zoom)));
        const auto* name = cells->itemAt(0)->widget()->findChild<KitLabel*>();
        QVERIFY(name);
        QVERIFY2(name->width() + 0.5 >= ZoomScope::px(name, ContactsTable::kNameMinWidth) - 1
                && name->width() + 0.5 >= KitPaint::textWidth(
                       headings.at(0), headings.at(0)->textSpec(), headings.at(0)->text()),
            qPrintable(QStringLiteral("%1 px beside the badge").arg(name->width())));
        const auto* scroll
            = qobject_cast<QScrollArea*>(table->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(scroll);
        QVERIFY2(
            table->mapTo(scroll->viewport(), QPoint(table->width(), 0)).x() <= scroll->viewport()->width(),
            qPrintable(
                QStringLiteral("%1 px wide in %2").arg(table->width()).arg(scroll->viewport()->width())));
    }

    // The table keeps its place and width when the page's scroll bar comes
    // or goes (the window grows until the rows fit, and shrinks again).
    void theTableStaysPutWhenTheScrollBarComesOrGoes()
    {
        const auto shown = zoomedContacts(8, 1.0, QSize(928, 640), true);
        ContactsTable* table = shown->page->peopleTable();
        QTRY_COMPARE(table->rowCount(), 8);
        QVERIFY(api().settle());
        QVERIFY(QTest::qWaitForWindowExposed(&shown->scope));
        const auto* scroll
            = qobject_cast<QScrollArea*>(table->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(scroll);
        const QScrollBar* bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QRect withBar(table->mapTo(&shown->scope, QPoint()), table->size());
        shown->scope.resize(928, 1400);
        QTRY_VERIFY(!bar->isVisible());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QRect(table->mapTo(&shown->scope, QPoint()), table->size()), withBar);
        shown->scope.resize(928, 640);
        QTRY_VERIFY(bar->isVisible());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QRect(table->mapTo(&shown->scope, QPoint()), table->size()), withBar);
    }

    // The pages are made before they join the window: their margins follow
    // the zoom of the window they show in.
    void pageMarginsFollowTheZoom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("contacts") << QStringLiteral("contacts");
        QTest::newRow("list") << QStringLiteral("list");
        QTest::newRow("contact form") << QStringLiteral("form");
        QTest::newRow("new list") << QStringLiteral("new list");
    }
    void pageMarginsFollowTheZoom()
    {
        QFETCH(QString, kind);
        api().onJson("GET", "/contacts/combined", 200, page(Json::array()));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200, page(Json::array()));
        ZoomScope scope;
        scope.setFactor(1.5);
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* shown = nullptr;
        if (kind == u"contacts")
            shown = new ContactsPage(_f->services());
        else if (kind == u"list")
            shown = new ContactListPage(QStringLiteral("l1"), _f->services());
        else if (kind == u"form")
            shown = new ContactEditorPage(QString(), _f->services());
        else
            shown = new NewListPage(_f->services());
        // The first field of the page: its search field, or its form's.
        QWidget* first = kind == u"contacts" || kind == u"list"
            ? static_cast<QWidget*>(shown->findChild<PageSearchField*>())
            : static_cast<QWidget*>(shown->findChild<ElegantTextField*>());
        QVERIFY(first);
        layout->addWidget(shown);
        scope.resize(1280, 800);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QVERIFY(api().settle());
        QTRY_COMPARE(first->x(), 36);
        scope.setFactor(1.0);
        QTRY_COMPARE(first->x(), 24);
    }

    // The sheets, the member picker and a contact's cards are made before
    // they join the window: their margins, gaps and fixed sizes are taken at
    // the window's zoom, and taken again when it changes.
    void widgetLengthsFollowTheZoom_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qreal>("shownAt");
        QTest::addColumn<qreal>("zoom");
        for (const char* kind : { "choice sheet", "add to lists", "special day", "picker", "cards" }) {
            QTest::addRow("%s at 1.0", kind) << QString::fromLatin1(kind) << 1.0 << 1.0;
            QTest::addRow("%s at 2.0", kind) << QString::fromLatin1(kind) << 2.0 << 2.0;
            QTest::addRow("%s, 1.0 then 2.0", kind) << QString::fromLatin1(kind) << 1.0 << 2.0;
        }
    }
    void widgetLengthsFollowTheZoom()
    {
        QFETCH(QString, kind);
        QFETCH(qreal, shownAt);
        QFETCH(qreal, zoom);
        api().onJson("GET", "/contacts/combined", 200,
            page(Json::array({ contactItem(QStringLiteral("c1"), QStringLiteral("Sam")),
                contactItem(QStringLiteral("c2"), QStringLiteral("Kim")) })));
        ZoomScope scope;
        scope.setFactor(shownAt);
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        // What is measured, how, and its length at zoom 1.
        struct Length {
            const char* what;
            std::function<int()> read;
            int logical;
        };
        QList<Length> lengths;
        const auto below = [](const QWidget* upper, const QWidget* lower) {
            return lower->y() - (upper->y() + upper->height());
        };
        if (kind == u"choice sheet") {
            QWidget* sheet = contacts_widgets::choiceSheet(QStringLiteral("Share"),
                { { KitIcon::mail, QStringLiteral("By email"), QStringLiteral("Sends a link") },
                    { KitIcon::users, QStringLiteral("To a list"), QString() } },
                [](int) {});
            column->addWidget(sheet);
            QWidget* title = labelOf(sheet, QStringLiteral("Share"));
            QWidget* entry = labelOf(sheet, QStringLiteral("By email"))->parentWidget()->parentWidget();
            QWidget* next = labelOf(sheet, QStringLiteral("To a list"))->parentWidget()->parentWidget();
            lengths = { { "side margin", [sheet] { return sheet->contentsMargins().left(); }, 20 },
                { "bottom margin", [sheet] { return sheet->contentsMargins().bottom(); }, 28 },
                { "title to the first choice", [=] { return below(title, entry); }, 4 + 8 },
                { "between choices", [=] { return below(entry, next); }, 4 },
                { "choice padding", [entry] { return entry->contentsMargins().top(); }, 10 },
                { "icon to words", [entry] { return entry->layout()->spacing(); }, 14 } };
        } else if (kind == u"add to lists") {
            ContactList ward;
            ward.id = QStringLiteral("l1");
            ward.name = QStringLiteral("Ward");
            ContactList team;
            team.id = QStringLiteral("l2");
            team.name = QStringLiteral("Team");
            QWidget* sheet = contacts_widgets::addToListsSheet({ ward, team }, {}, [](QList<ContactList>) {});
            column->addWidget(sheet);
            QWidget* entry = labelOf(sheet, QStringLiteral("Ward"))->parentWidget()->parentWidget();
            QWidget* last
                = labelOf(sheet, QStringLiteral("Team"))->parentWidget()->parentWidget()->parentWidget();
            QWidget* button = sheet->findChild<PrimaryButton*>();
            lengths = { { "top margin", [sheet] { return sheet->contentsMargins().top(); }, 16 },
                { "side margin", [sheet] { return sheet->contentsMargins().right(); }, 20 },
                { "between rows", [sheet] { return sheet->layout()->spacing(); }, 6 },
                { "row padding", [entry] { return entry->contentsMargins().bottom(); }, 6 },
                { "mark to words", [entry] { return entry->layout()->spacing(); }, 12 },
                { "last row to the button", [=] { return below(last, button); }, 6 + 8 } };
        } else if (kind == u"special day") {
            QWidget* sheet
                = contacts_widgets::addSpecialDaySheet(QDate(2026, 6, 10), nullptr, [](SpecialDay) {});
            column->addWidget(sheet);
            lengths = { { "side margin", [sheet] { return sheet->contentsMargins().left(); }, 4 },
                { "bottom margin", [sheet] { return sheet->contentsMargins().bottom(); }, 8 },
                { "between fields", [sheet] { return sheet->layout()->spacing(); }, 12 } };
        } else if (kind == u"picker") {
            QWidget* picker = contacts_widgets::memberPicker(_f->services(), [](QStringList) {});
            column->addWidget(picker);
            auto* scroll = picker->findChild<QScrollArea*>();
            QWidget* head = labelOf(picker, QStringLiteral("Add members"))->parentWidget();
            // The people's rows come with the first page.
            const auto person = [picker] {
                KitLabel* name = labelOf(picker, QStringLiteral("Sam"));
                return name ? name->parentWidget()->parentWidget() : nullptr;
            };
            lengths = { { "side margin", [picker] { return picker->contentsMargins().left(); }, 20 },
                { "top margin", [picker] { return picker->contentsMargins().top(); }, 16 },
                { "between parts", [picker] { return picker->layout()->spacing(); }, 10 },
                { "title to Cancel", [head] { return head->layout()->spacing(); }, 8 },
                { "list height", [scroll] { return scroll->minimumHeight(); }, 240 },
                { "between people", [scroll] { return scroll->widget()->layout()->spacing(); }, 2 },
                { "person padding", [person] { return person() ? person()->contentsMargins().top() : -1; },
                    6 },
                { "mark to name", [person] { return person() ? person()->layout()->spacing() : -1; }, 12 } };
        } else {
            Contact contact;
            contact.id = QStringLiteral("c1");
            contact.name = QStringLiteral("Sam Lee");
            contact.email = QStringLiteral("sam@example.org");
            contact.lists = { { QStringLiteral("l1"), QStringLiteral("Ward") },
                { QStringLiteral("l2"), QStringLiteral("Team") } };
            contact.specialDays
                = { SpecialDay { SpecialDayType::BIRTHDAY, std::nullopt, QDate(1990, 6, 13) } };
            contact.metadata = Json { { "socialProfiles",
                Json::array({ Json { { "label", "LinkedIn" }, { "userName", "samlee" } } }) } };
            const contacts_widgets::DetailActions actions { [] {}, [](const QString&, const QString&) {} };
            for (QWidget* card : contacts_widgets::detailCards(contact, QDate(2026, 6, 10), actions))
                column->addWidget(card);
            const auto lineOf = [&scope](const char* label) {
                return labelOf(&scope, QString::fromUtf8(label))->parentWidget()->parentWidget();
            };
            QWidget* header = labelOf(&scope, QStringLiteral("Sam Lee"))->parentWidget();
            QWidget* heading = labelOf(&scope, QStringLiteral("CONTACT INFO"))->parentWidget();
            QWidget* email = lineOf("Email");
            QWidget* social = lineOf("LinkedIn");
            QWidget* day = lineOf("Birthday");
            QWidget* badge = labelOf(&scope, QStringLiteral("In 3 days"));
            QWidget* ward = labelOf(&scope, QStringLiteral("Ward"))->parentWidget();
            QWidget* team = labelOf(&scope, QStringLiteral("Team"))->parentWidget();
            const auto tileOf = [](const QWidget* line) {
                return line->findChild<ElegantCard*>(QString(), Qt::FindDirectChildrenOnly);
            };
            lengths = { { "header gaps", [header] { return header->layout()->spacing(); }, 8 },
                { "heading gap", [heading] { return heading->layout()->spacing(); }, 10 },
                { "card gaps", [heading] { return heading->parentWidget()->layout()->spacing(); }, 10 },
                { "email tile", [=] { return tileOf(email)->maximumWidth(); }, 32 },
                { "tile to words", [email] { return email->layout()->spacing(); }, 12 },
                { "network icon", [social] { return social->layout()->itemAt(0)->widget()->maximumHeight(); },
                    36 },
                { "special day tile", [=] { return tileOf(day)->maximumHeight(); }, 44 },
                { "countdown padding", [badge] { return badge->contentsMargins().left(); }, 8 },
                { "countdown top", [badge] { return badge->contentsMargins().top(); }, 3 },
                { "chip padding", [ward] { return ward->contentsMargins().left(); }, 10 },
                { "chip padding by the remove", [ward] { return ward->contentsMargins().right(); }, 4 },
                { "chip inner gap", [ward] { return ward->layout()->spacing(); }, 6 },
                { "between chips", [ward, team] { return team->x() - (ward->x() + ward->width()); }, 8 } };
        }
        const auto measured = [&lengths] {
            QStringList all;
            for (const Length& length : lengths)
                all << QString::fromLatin1(length.what) + QLatin1Char(' ') + QString::number(length.read());
            return all.join(QStringLiteral(", "));
        };
        QStringList expected;
        for (const Length& length : lengths)
            expected << QString::fromLatin1(length.what) + QLatin1Char(' ')
                    + QString::number(qRound(length.logical * zoom));
        scope.resize(1280, 1600);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        if (kind == u"picker")
            QTRY_VERIFY(labelOf(&scope, QStringLiteral("Sam")));
        scope.setFactor(zoom);
        QTRY_COMPARE(measured(), expected.join(QStringLiteral(", ")));
    }

    void listRowsLongPressIntoSelectionAndBackLeavesIt()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200,
            page(Json::array({ Json { { "id", "m1" }, { "contactId", "c1" } },
                Json { { "id", "m2" }, { "contactId", "c2" } } })));
        ContactListPage page(QStringLiteral("l1"), _f->services());
        page.resize(1280, 800);
        page.show();
        // The rows show as the members arrive; the load ends a turn of the
        // event loop later and builds them again, which would drop a press on
        // the first ones. Rows taken once it has ended stay.
        QTRY_COMPARE(page.membersTable()->rowCount(), 2);
        QTRY_VERIFY(page.viewModel()->state().load.isSettled());
        QPointer<QWidget> row = page.membersTable()->row(1);
        QTRY_VERIFY(underItsCentre(&page, row));
        QTest::mousePress(row, Qt::LeftButton);
        QTRY_VERIFY(page.viewModel()->state().selecting);
        if (row) // the rows are built again for the selection mode
            QTest::mouseRelease(row, Qt::LeftButton);
        QTRY_COMPARE(page.membersTable()->rowCount(), 2);
        QTRY_VERIFY(underItsCentre(&page, page.membersTable()->row(0)));
        QTest::mouseClick(page.membersTable()->row(0), Qt::LeftButton); // a tap toggles in selection mode
        QTRY_COMPARE(page.viewModel()->state().selected, QStringList({ "c2", "c1" }));
        QTRY_COMPARE(page.membersTable()->rowCount(), 2);
        QTRY_VERIFY(underItsCentre(&page, page.membersTable()->row(0)));
        QTest::mouseClick(page.membersTable()->row(0), Qt::LeftButton);
        QTRY_COMPARE(page.viewModel()->state().selected, QStringList({ "c2" }));
        QCOMPARE(page.viewModel()->state().selected, QStringList({ "c2" }));
        QVERIFY(_f->pushed.isEmpty()); // the long press did not also open the contact
        // Escape closes the selection and never the page; the back step does.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!page.viewModel()->state().selecting);
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(_f->popped.isEmpty());
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &page, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(_f->popped.size(), 1);
    }

    // The frame's title counts the selection in either layout.
    void listTitleCountsTheSelection_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 700;
        QTest::newRow("expanded") << 1280;
    }
    void listTitleCountsTheSelection()
    {
        QFETCH(int, width);
        PageChromeRegistry::instance().resetForTesting();
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200,
            page(Json::array({ Json { { "id", "m1" }, { "contactId", "c1" } },
                Json { { "id", "m2" }, { "contactId", "c2" } } })));
        ContactListPage page(QStringLiteral("l1"), _f->services());
        page.resize(width, 800);
        page.show();
        QTRY_COMPARE(page.membersTable()->rowCount(), 2);
        auto* scaffold = page.findChild<AppScaffold*>();
        QVERIFY(scaffold);
        QTRY_COMPARE(scaffold->isExpandedLayout(), width >= 840);
        const auto shown = [scaffold] {
            return scaffold->isExpandedLayout()
                ? PageChromeRegistry::instance().current().title.value_or(QString())
                : scaffold->appBar()->findChild<KitLabel*>()->text();
        };
        const auto actions = [scaffold] { return barActions(scaffold); };
        const QString normal = QStringLiteral("Reload, Delete list");
        QCOMPARE(shown(), QStringLiteral("List"));
        QTRY_COMPARE(actions(), normal);
        page.viewModel()->startSelection(QStringLiteral("c1"));
        QTRY_COMPARE(shown(), QStringLiteral("1 selected"));
        QTRY_COMPARE(actions(), QStringLiteral("Select all, Clear selection, Remove selected"));
        page.viewModel()->toggleSelection(QStringLiteral("c2"));
        QTRY_COMPARE(shown(), QStringLiteral("2 selected"));
        // Escape ends the selection: its actions leave the bar, and no
        // spinner turns while nothing is being removed.
        QTest::keyClick(&page, Qt::Key_Escape);
        QTRY_COMPARE(shown(), QStringLiteral("List"));
        QTRY_COMPARE(actions(), normal);
        QTest::qWait(50);
        QCOMPARE(actions(), normal);
    }

    // Escape in the search field empties it (the search starts over) and
    // leaves the person on the page; with the field empty it does nothing.
    void escapeClearsTheSearchAndStaysOnThePage()
    {
        api().onJson("GET", "/contacts/combined", 200,
            page(Json::array({ contactItem(QStringLiteral("c1"), QStringLiteral("Ada")) })));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(page.peopleTable()->rowCount(), 1);
        auto* search = page.findChild<PageSearchField*>();
        search->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(search->editor(), QStringLiteral("Ad"));
        QCOMPARE(search->editor()->text(), QStringLiteral("Ad"));
        QTest::keyClick(search->editor(), Qt::Key_Escape);
        QCOMPARE(search->editor()->text(), QString());
        QVERIFY(!search->showsClearButton());
        QTest::keyClick(search->editor(), Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(_f->popped.isEmpty());
        QVERIFY(_f->went.isEmpty());
        QVERIFY(page.isVisible());
    }

    // The form's back step asks before it leaves unsaved changes; Escape
    // is not a back step and leaves the form as it is.
    void formFieldsBindAndBackAsksFirst()
    {
        ContactEditorPage page(QString(), _f->services());
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.field(0)->setText(QStringLiteral("Ada"));
        page.field(0)->editor()->setFocus();
        QCOMPARE(page.viewModel()->state().fields.name, QStringLiteral("Ada"));
        _f->unsavedAnswer = UnsavedChangesChoice::cancel;
        QTest::keyClick(page.field(0)->editor(), Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(_f->shown.filter(QStringLiteral("unsaved:")).isEmpty());
        QTest::keyClick(page.field(0)->editor(), Qt::Key_Left, Qt::AltModifier);
        QTRY_COMPARE(_f->shown.filter(QStringLiteral("unsaved:")).size(), 1);
        QVERIFY(_f->popped.isEmpty());
    }

    // A form's bar shows its Save action and no spinner while nothing is
    // being saved, in either form of the bar.
    void formBarsShowSaveAndNoIdleSpinner_data()
    {
        QTest::addColumn<bool>("newList");
        QTest::addColumn<int>("width");
        QTest::newRow("contact form, narrow") << false << 700;
        QTest::newRow("contact form, expanded") << false << 1280;
        QTest::newRow("new list, narrow") << true << 700;
        QTest::newRow("new list, expanded") << true << 1280;
    }
    void formBarsShowSaveAndNoIdleSpinner()
    {
        QFETCH(bool, newList);
        QFETCH(int, width);
        PageChromeRegistry::instance().resetForTesting();
        std::unique_ptr<QWidget> page;
        if (newList)
            page = std::make_unique<NewListPage>(_f->services());
        else
            page = std::make_unique<ContactEditorPage>(QString(), _f->services());
        page->resize(width, 800);
        page->show();
        auto* scaffold = page->findChild<AppScaffold*>();
        QVERIFY(scaffold);
        QTRY_COMPARE(scaffold->isExpandedLayout(), width >= 840);
        const QString save = newList ? QStringLiteral("Save list") : QStringLiteral("Save contact");
        QTRY_COMPARE(barActions(scaffold), save);
        // The bar built again (the narrow and the wide form) keeps it so.
        page->resize(width >= 840 ? 700 : 1280, 800);
        QTRY_COMPARE(scaffold->isExpandedLayout(), width < 840);
        QTRY_COMPARE(barActions(scaffold), save);
    }

    void formPagesOfferNoHideKeyboard_data()
    {
        QTest::addColumn<bool>("newList");
        QTest::newRow("contact form") << false;
        QTest::newRow("new list") << true;
    }

    void formPagesOfferNoHideKeyboard()
    {
        QFETCH(bool, newList);
        std::unique_ptr<QWidget> page;
        if (newList)
            page = std::make_unique<NewListPage>(_f->services());
        else
            page = std::make_unique<ContactEditorPage>(QString(), _f->services());
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QVERIFY(!offersHideKeyboard(page.get()));
        // Not even while a field is being typed in.
        auto* field = page->findChild<ElegantTextField*>();
        QVERIFY(field);
        field->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field->editor(), QStringLiteral("Ada"));
        QCoreApplication::processEvents();
        QVERIFY(field->editor()->hasFocus());
        QVERIFY(!offersHideKeyboard(page.get()));
    }

    // Each page's refresh keys load its data again: F5, and Ctrl+R, which
    // the platform's own refresh key does not give on every desktop.
    void refreshKeysLoadAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QKeySequence>("keys");
        for (const QKeySequence& keys : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
            const QByteArray name = keys.toString().toLatin1();
            QTest::addRow("contacts, %s", name.constData())
                << QStringLiteral("contacts") << QStringLiteral("/contacts/combined") << keys;
            QTest::addRow("contact, %s", name.constData())
                << QStringLiteral("contact") << QStringLiteral("/contacts/:id") << keys;
            QTest::addRow("list, %s", name.constData())
                << QStringLiteral("list") << QStringLiteral("/contact-lists/:id/members") << keys;
        }
    }
    void refreshKeysLoadAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, pattern);
        QFETCH(QKeySequence, keys);
        api().onJson("GET", "/contacts/combined", 200, page(Json::array()));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        api().onJson("GET", "/contacts/:id", 200,
            Json { { "data", contactItem(QStringLiteral("c1"), QStringLiteral("Ada")) } });
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200, page(Json::array()));
        std::unique_ptr<QWidget> shown;
        if (kind == u"contacts")
            shown = std::make_unique<ContactsPage>(_f->services());
        else if (kind == u"contact")
            shown = std::make_unique<ContactDetailPage>(QStringLiteral("c1"), _f->services());
        else
            shown = std::make_unique<ContactListPage>(QStringLiteral("l1"), _f->services());
        shown->resize(1280, 800);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QTRY_COMPARE(api().count("GET", pattern), 1);
        QVERIFY(api().settle());
        QCoreApplication::processEvents();
        shown->activateWindow();
        shown->setFocus();
        QTest::keySequence(shown.get(), keys);
        QTRY_COMPARE(api().count("GET", pattern), 2);
    }

    void pickerLoadsPagesAsItScrolls()
    {
        api().on("GET", "/contacts/combined", [](const FakeRequest& request, FakeResponder& r) {
            const int n = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
            Json rows = Json::array();
            for (int i = 0; i < 25; ++i)
                rows.push_back(contactItem(QStringLiteral("c%1-%2").arg(n).arg(i), QStringLiteral("Name")));
            r.json(200, page(rows, n, 9, n < 9));
        });
        QStringList chosen { QStringLiteral("unset") };
        std::unique_ptr<QWidget> picker(
            contacts_widgets::memberPicker(_f->services(), [&chosen](QStringList ids) { chosen = ids; }));
        picker->resize(560, 600);
        picker->show();
        auto* scroll = picker->findChild<QScrollArea*>();
        QTRY_COMPARE(scroll->widget()->layout()->count(), 25);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_COMPARE(scroll->widget()->layout()->count(), 50);
        QCOMPARE(api().lastRequest("GET", "/contacts/combined").queryValue(QStringLiteral("page")),
            QStringLiteral("2"));
    }
};

VESK_TEST_MAIN(TstContactsPages)
#include "tst_contacts_pages.moc"
