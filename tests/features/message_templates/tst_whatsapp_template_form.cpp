#include "fake_host.h"
#include "features/message_templates/whatsapp_template_form_page.h"
#include "features/message_templates/whatsapp_template_form_view_model.h"
#include "net/dio_client.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"

#include <QtTest>

namespace {

using Kind = WhatsAppFormButton::Kind;

MessageTemplate stored(const char* status, Json components)
{
    return MessageTemplate::fromJson(Json { { "id", "t/9" }, { "templateName", "order_update" },
        { "status", status }, { "language", "hi" }, { "category", "MARKETING" },
        { "createdAt", "2026-03-01T10:00:00Z" }, { "content", { { "components", components } } } });
}

Json bodyOf(const QList<FakeRequest>& requests)
{
    return requests.isEmpty() ? Json() : Json::parse(requests.last().body.toStdString());
}

} // namespace

// The WhatsApp template form: the content document WhatsApp reviews (blanks
// and their examples, header, footer, buttons in WhatsApp's order), the
// rules, the submit and its toasts, and what an edit keeps.
class TestWhatsAppTemplateForm : public QObject {
    Q_OBJECT

    FakeHost _host;
    SignedInSession _session;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    int _closed = 0;

    MessageTemplatesServices services()
    {
        MessageTemplatesServices s;
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error ? QStringLiteral("error: ") : QStringLiteral("ok: "))
                + toast.title;
        };
        s.presenter = _presenter.presenter();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _session.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _toasts.clear();
        _closed = 0;
    }

    void newFormDefaults()
    {
        WhatsAppTemplateFormViewModel vm(std::nullopt, services());
        QCOMPARE(vm.state().language, QStringLiteral("en"));
        QCOMPARE(vm.state().category, QStringLiteral("UTILITY"));
        QCOMPARE(vm.categoryHelper(), QStringLiteral("Order confirmations, account alerts, and reminders"));
        QVERIFY(!vm.state().headerOn && !vm.state().footerOn);
        QVERIFY(vm.state().examples.isEmpty());
        QCOMPARE(vm.title(), QStringLiteral("New template"));
        vm.setName(QStringLiteral("Order Update-2!"));
        QCOMPARE(vm.state().name, QStringLiteral("rderpdate2"));
    }

    // Blanks 1 and 3 (no 2): examples for those only, variables "1" and "3",
    // one example list in that order; {{0}} and {{x}} are no blanks.
    void contentDocument()
    {
        WhatsAppTemplateFormViewModel vm(std::nullopt, services());
        vm.setBody(QStringLiteral(" Hi {{1}}, order {{3}} {{0}} {{x}} "));
        QCOMPARE(vm.state().examples.keys(), (QList<qint64> { 1, 3 }));
        vm.setExample(1, QStringLiteral(" John "));
        vm.setExample(3, QStringLiteral("A-7"));
        vm.setHeaderOn(true);
        vm.setHeader(QStringLiteral("   "));
        vm.setFooter(QStringLiteral("Reply STOP")); // switched off: not sent
        vm.addButton(Kind::url);
        vm.addButton(Kind::quickReply);
        vm.addButton(Kind::phone);
        vm.addButton(Kind::url); // a fourth is refused
        QCOMPARE(vm.state().buttons.size(), 3);
        WhatsAppFormButton link = vm.state().buttons.at(0);
        link.label = QStringLiteral(" Track ");
        link.url = QStringLiteral("https://shop.test/o/{{1}}");
        vm.setButton(0, link);
        WhatsAppFormButton yes = vm.state().buttons.at(1);
        yes.label = QStringLiteral("Yes");
        vm.setButton(1, yes);
        WhatsAppFormButton call = vm.state().buttons.at(2);
        call.label = QStringLiteral("Call");
        call.phoneNumber = QStringLiteral(" +911234 ");
        vm.setButton(2, call);

        const Json expected = Json::parse(
            std::string("{\"components\":[ {\"type\":\"BODY\",\"text\":\"Hi {{1}}, order {{3}} {{0}} "
                        "{{x}}\",\"example\":{\"body_text\":[[\"John\",\"A-7\"]]}}, "
                        "{\"type\":\"BUTTONS\",\"buttons\":[{\"type\":\"QUICK_REPLY\",\"text\":\"Yes\"}, "
                        "{\"type\":\"URL\",\"text\":\"Track\",\"url\":\"https://shop.test/o/{{1}}\"}, "
                        "{\"type\":\"PHONE_NUMBER\",\"text\":\"Call\",\"phone_number\":\"+911234\"}]}]}"));
        QCOMPARE(QString::fromStdString(vm.buildContent().dump()), QString::fromStdString(expected.dump()));
        QCOMPARE(vm.variables(), (QStringList { QStringLiteral("1"), QStringLiteral("3") }));

        // A blank that goes and comes back starts empty.
        vm.setBody(QStringLiteral("Hi {{1}}"));
        vm.setBody(QStringLiteral("Hi {{1}} {{3}}"));
        QCOMPARE(vm.state().examples.value(1), QStringLiteral(" John "));
        QCOMPARE(vm.state().examples.value(3), QString());
        QCOMPARE(vm.addBlank(-1, -1), QStringLiteral("Hi {{1}} {{3}}{{4}}").size());
    }

    void rules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("kind"); // -1: no button
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("blank name and body") << ""
                                             << "  " << -1 << "" << QStringList { "body", "name" };
        QTest::newRow("label missing")
            << "a"
            << "x" << int(Kind::quickReply) << "" << QStringList { "button0.label" };
        QTest::newRow("url with blank needs example")
            << "a"
            << "x" << int(Kind::url) << "https://a.test/{{1}}"
            << QStringList { "button0.exampleUrl", "button0.label" };
        QTest::newRow("url without blank")
            << "a"
            << "x" << int(Kind::url) << "https://a.test/" << QStringList { "button0.label" };
        QTest::newRow("phone missing")
            << "a"
            << "x" << int(Kind::phone) << "" << QStringList { "button0.label", "button0.phone" };
    }
    void rules()
    {
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(QStringList, errors);
        WhatsAppTemplateFormViewModel vm(std::nullopt, services());
        vm.setName(name);
        vm.setBody(body);
        if (kind >= 0) {
            vm.addButton(Kind(kind));
            WhatsAppFormButton b = vm.state().buttons.first();
            b.url = url;
            vm.setButton(0, b);
        }
        QCOMPARE(vm.validate(), errors.isEmpty());
        QCOMPARE(vm.state().fieldErrors.keys(), errors);
    }

    // A missing example stops the submit at the first such blank; then it
    // goes out, toasts and closes.
    void submitNew()
    {
        _host.onJson("POST", "/messaging/templates", 201, Json { { "data", { { "id", "n1" } } } });
        WhatsAppTemplateFormViewModel vm(std::nullopt, services());
        vm.setOnClose([this] { ++_closed; });
        vm.setName(QStringLiteral("order_update"));
        vm.setBody(QStringLiteral("Hi {{1}} {{2}} {{3}}"));
        vm.setExample(1, QStringLiteral("x"));
        vm.submit();
        QTRY_COMPARE(_toasts,
            QStringList { "error: WhatsApp needs an example for each blank. Please fill in blank 2." });
        QCOMPARE(_host.requests("POST", QStringLiteral("/messaging/templates")).size(), 0);
        vm.setExample(2, QStringLiteral("y"));
        vm.setExample(3, QStringLiteral("z"));
        vm.submit();
        QTRY_COMPARE(_closed, 1);
        QCOMPARE(_toasts.last(), QStringLiteral("ok: Template submitted to WhatsApp for review."));
        const Json sent = bodyOf(_host.requests("POST", QStringLiteral("/messaging/templates")));
        QCOMPARE(sent.value("templateName", std::string()), "order_update");
        QCOMPARE(sent.value("category", std::string()), "UTILITY");
        QCOMPARE(sent.value("language", std::string()), "en");
        QVERIFY(!vm.state().submitting());
    }

    // An approved template: banner state, name, language and category
    // locked, no category sent; a stored media header is kept as it was.
    void editApprovedKeepsMediaHeader()
    {
        _host.onJson("PUT", "/messaging/templates/:id", 200, Json { { "data", { { "id", "t/9" } } } });
        WhatsAppTemplateFormViewModel vm(
            stored("APPROVED",
                Json::array({ Json { { "type", "HEADER" }, { "format", "IMAGE" },
                                  { "example", { { "header_handle", { "h:1" } } } } },
                    Json { { "type", "BODY" }, { "text", "Hello {{1}}" },
                        { "example", { { "body_text", { { "Ana" } } } } } },
                    Json { { "type", "BUTTONS" },
                        { "buttons",
                            { Json { { "type", "url" }, { "text", "Open" }, { "url", "https://a.test/{{1}}" },
                                { "example", { "https://a.test/7" } } } } } } })),
            services());
        vm.setOnClose([this] { ++_closed; });
        QVERIFY(vm.isEdit() && vm.isApproved());
        QVERIFY(!vm.state().headerOn);
        QVERIFY(vm.storedMediaHeader());
        QCOMPARE(vm.state().buttons.first().kind, Kind::url);
        QCOMPARE(vm.state().buttons.first().exampleUrl, QStringLiteral("https://a.test/7"));
        // Stored examples are not read back.
        QCOMPARE(vm.state().examples.value(1), QString());
        vm.setName(QStringLiteral("other"));
        vm.setLanguage(QStringLiteral("en"));
        vm.setCategory(QStringLiteral("UTILITY"));
        QCOMPARE(vm.state().name, QStringLiteral("order_update"));
        QCOMPARE(vm.state().language, QStringLiteral("hi"));
        QCOMPARE(vm.state().category, QStringLiteral("MARKETING"));
        vm.setExample(1, QStringLiteral("Ana"));
        vm.submit();
        QTRY_COMPARE(_closed, 1);
        QCOMPARE(
            _toasts.last(), QStringLiteral("ok: Template updated and sent back to WhatsApp for review."));
        const QList<FakeRequest> puts = _host.requests("PUT", QStringLiteral("/messaging/templates/:id"));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().rawPath, QStringLiteral("/messaging/templates/t%2F9"));
        const Json sent = bodyOf(puts);
        QVERIFY(!sent.contains("category"));
        const Json& header = sent["content"]["components"][0];
        QCOMPARE(header.value("type", std::string()), "HEADER");
        QCOMPARE(header.value("format", std::string()), "IMAGE");
        QVERIFY(header.contains("example"));
    }

    // A rejected template's category may change and is sent; a text header
    // written over a stored media header replaces it; a failure shows the
    // server's message and keeps the form.
    void editRejectedReplacesHeaderAndShowsFailure()
    {
        _host.onJson("PUT", "/messaging/templates/:id", 400,
            Json { { "status", "error" }, { "message", "Header text too long for review" } });
        WhatsAppTemplateFormViewModel vm(
            stored("REJECTED",
                Json::array({ Json { { "type", "HEADER" }, { "format", "VIDEO" } },
                    Json { { "type", "BODY" }, { "text", "Hello" } } })),
            services());
        vm.setOnClose([this] { ++_closed; });
        vm.setCategory(QStringLiteral("UTILITY"));
        QCOMPARE(vm.state().category, QStringLiteral("UTILITY"));
        vm.setHeaderOn(true);
        vm.setHeader(QStringLiteral("Your order"));
        const Json header = vm.buildContent()["components"][0];
        QCOMPARE(header.value("format", std::string()), "TEXT");
        QCOMPARE(header.value("text", std::string()), "Your order");
        vm.submit();
        QTRY_VERIFY(!_toasts.isEmpty());
        QTRY_VERIFY(!vm.state().submitting());
        QVERIFY(_toasts.last().startsWith(QStringLiteral("error: ")));
        QCOMPARE(_closed, 0);
        QCOMPARE(bodyOf(_host.requests("PUT", QStringLiteral("/messaging/templates/:id")))
                     .value("category", std::string()),
            "UTILITY");
    }

    // The page over it: example fields follow the body's blanks, "Add
    // button" goes at three, the approved banner shows.
    void pageFollowsTheForm()
    {
        WhatsAppTemplateFormPage page(std::nullopt, services());
        page.resize(900, 800);
        page.show();
        auto texts = [&page] {
            QStringList out;
            for (KitLabel* l : page.findChildren<KitLabel*>())
                if (l->isVisibleTo(&page))
                    out << l->text();
            return out;
        };
        QVERIFY(texts().contains(QStringLiteral("No buttons added yet. Up to 3 buttons total.")));
        QVERIFY(page.bannerText().isEmpty());
        page.bodyField()->setText(QStringLiteral("Hi {{2}} and {{5}}"));
        QCOMPARE(page.exampleFields().size(), 2);
        page.exampleFields().first()->setText(QStringLiteral("Ana"));
        QCOMPARE(page.viewModel()->state().examples.value(2), QStringLiteral("Ana"));
        page.addBlank();
        QCOMPARE(page.viewModel()->state().body, QStringLiteral("Hi {{2}} and {{5}}{{6}}"));
        QCOMPARE(page.exampleFields().size(), 3);
        for (int i = 0; i < 3; ++i)
            page.viewModel()->addButton(Kind::quickReply);
        QVERIFY(!page.addButtonControl()->isVisibleTo(&page));
        page.viewModel()->removeButton(0);
        QVERIFY(page.addButtonControl()->isVisibleTo(&page));

        WhatsAppTemplateFormPage approved(
            stored("APPROVED", Json::array({ Json { { "type", "BODY" }, { "text", "Hello" } } })),
            services());
        QCOMPARE(approved.bannerText(),
            QStringLiteral("Editing an approved template sends it back to WhatsApp for review."));
        QVERIFY(!approved.nameField()->isEnabled());
    }

    // Language and category are drop-downs over their lists; a choice goes
    // to the form and shows. An edit locks the language, an approved
    // template the category too: locked, a drop-down is disabled, takes no
    // choice and says why.
    void languageAndCategoryDropDowns()
    {
        WhatsAppTemplateFormPage page(std::nullopt, services());
        TypedElegantSelect<QString>* language = page.languageSelect();
        TypedElegantSelect<QString>* category = page.categorySelect();
        QCOMPARE(language->typedOptions().size(), 14);
        QCOMPARE(language->shownLabel(), QStringLiteral("English"));
        QCOMPARE(category->shownLabel(), QStringLiteral("Utility"));
        QVERIFY(language->isEnabled() && category->isEnabled());
        QVERIFY(language->toolTip().isEmpty() && category->toolTip().isEmpty());
        language->choose(QVariant::fromValue(qlonglong(12)));
        category->choose(QVariant::fromValue(qlonglong(0)));
        QCOMPARE(page.viewModel()->state().language, QStringLiteral("es"));
        QCOMPARE(page.viewModel()->state().category, QStringLiteral("MARKETING"));
        QCOMPARE(language->shownLabel(), QStringLiteral("Spanish"));
        QCOMPARE(category->shownLabel(), QStringLiteral("Marketing"));
        QCOMPARE(page.viewModel()->categoryHelper(), QStringLiteral("Promotions, offers, and updates"));

        const Json body = Json::array({ Json { { "type", "BODY" }, { "text", "Hello" } } });
        struct Case {
            const char* status;
            bool categoryLocked;
        };
        for (const Case c : { Case { "APPROVED", true }, Case { "REJECTED", false } }) {
            WhatsAppTemplateFormPage edit(stored(c.status, body), services());
            QVERIFY2(!edit.languageSelect()->isEnabled(), c.status);
            QCOMPARE(edit.languageSelect()->shownLabel(), QStringLiteral("Hindi"));
            QCOMPARE(edit.languageSelect()->toolTip(),
                QStringLiteral("WhatsApp doesn't allow changing a template's language after it's created."));
            QCOMPARE(edit.categorySelect()->isEnabled(), !c.categoryLocked);
            QCOMPARE(edit.categorySelect()->toolTip(),
                c.categoryLocked
                    ? QStringLiteral("WhatsApp doesn't allow changing an approved template's category.")
                    : QString());
            QSignalSpy chosen(edit.languageSelect(), &ElegantSelect::valueChosen);
            edit.languageSelect()->choose(QVariant::fromValue(qlonglong(0)));
            edit.categorySelect()->choose(QVariant::fromValue(qlonglong(1)));
            QCOMPARE(chosen.count(), 0);
            QCOMPARE(edit.viewModel()->state().language, QStringLiteral("hi"));
            QCOMPARE(edit.viewModel()->state().category,
                c.categoryLocked ? QStringLiteral("MARKETING") : QStringLiteral("UTILITY"));
            QCOMPARE(edit.categorySelect()->shownLabel(),
                edit.viewModel()->state().category == QLatin1String("MARKETING") ? QStringLiteral("Marketing")
                                                                                 : QStringLiteral("Utility"));
        }
        // A category WhatsApp set outside the two shows as stored, with no help line.
        MessageTemplate other = stored("APPROVED", body);
        other.category = QStringLiteral("AUTHENTICATION");
        WhatsAppTemplateFormPage authentication(other, services());
        QCOMPARE(authentication.categorySelect()->shownLabel(), QStringLiteral("AUTHENTICATION"));
        QCOMPARE(authentication.viewModel()->categoryHelper(), QString());
    }
};

VESK_TEST_MAIN(TestWhatsAppTemplateForm)
#include "tst_whatsapp_template_form.moc"
