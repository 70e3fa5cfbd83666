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
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_search_field.h"

#include <QApplication>
#include <QFloat16>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!page.viewModel()->state().selecting);
        QVERIFY(_f->popped.isEmpty());
        QTest::keyClick(&page, Qt::Key_Escape);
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
        QCOMPARE(shown(), QStringLiteral("List"));
        page.viewModel()->startSelection(QStringLiteral("c1"));
        QTRY_COMPARE(shown(), QStringLiteral("1 selected"));
        page.viewModel()->toggleSelection(QStringLiteral("c2"));
        QTRY_COMPARE(shown(), QStringLiteral("2 selected"));
        page.viewModel()->exitSelection();
        QTRY_COMPARE(shown(), QStringLiteral("List"));
    }

    void formFieldsBindAndEscAsksFirst()
    {
        ContactEditorPage page(QString(), _f->services());
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.field(0)->setText(QStringLiteral("Ada"));
        page.field(0)->editor()->setFocus();
        QCOMPARE(page.viewModel()->state().fields.name, QStringLiteral("Ada"));
        _f->unsavedAnswer = UnsavedChangesChoice::cancel;
        QTest::keyClick(&page, Qt::Key_Escape);
        QTRY_COMPARE(_f->shown.filter(QStringLiteral("unsaved:")).size(), 1);
        QVERIFY(_f->popped.isEmpty());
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
