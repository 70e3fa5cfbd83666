#include "data/account/user.h"
#include "data/core/lead_service.h"
#include "features/contact/contact_form.h"
#include "features/contact/contact_form_view_model.h"
#include "features/contact/contact_pages.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"

#include <QTest>
#include <QUrlQuery>

namespace {

User signedInUser()
{
    User user;
    user.id = QStringLiteral("u1");
    user.email = QStringLiteral("ann@northwind.test");
    user.name = QStringLiteral("Ann");
    user.phone = QStringLiteral("+1 555 0100");
    return user;
}

} // namespace

class TstContact : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    // The form's services: the fake host takes the lead.
    ContactServices services(std::optional<User> user = std::nullopt, QList<QUrl>* opened = nullptr)
    {
        ContactServices s;
        s.currentUser = [user] { return user; };
        DioClient* client = _f->client.get();
        s.submit = [client](QString email, QString message, QString name, QString phone) -> QCoro::Task<> {
            LeadService leads(client);
            co_await leads.submitContact(email, message, name, phone);
        };
        s.openExternal = [opened](const QUrl& url) {
            if (opened)
                opened->append(url);
            return opened != nullptr;
        };
        s.navigation = [](QWidget*) { return NavigationContext {}; };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void likelyEmails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("likely");
        QTest::newRow("plain") << QStringLiteral("a@b.co") << true;
        QTest::newRow("padded") << QStringLiteral("  a@b.co ") << true;
        QTest::newRow("no dot after at") << QStringLiteral("a@bco") << false;
        QTest::newRow("blank inside") << QStringLiteral("a b@c.d") << false;
        QTest::newRow("two ats") << QStringLiteral("a@b@c.d") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void likelyEmails()
    {
        QFETCH(QString, text);
        QFETCH(bool, likely);
        QCOMPARE(ContactFormViewModel::isLikelyEmail(text), likely);
    }

    void prefillAndSubmitBody()
    {
        ContactFormViewModel signedOut(services(), {});
        QVERIFY(signedOut.state().email.isEmpty());
        QVERIFY(!signedOut.canSend());

        _f->api.onJson("POST", "/lead/submit", 200, Json { { "status", "success" } });
        QStringList toasts;
        int closed = 0;
        ContactFormViewModel::Effects effects;
        effects.presenter.toast = [&toasts](ToastVariant variant, QString title, QString) {
            if (variant == ToastVariant::success)
                toasts << title;
        };
        effects.close = [&closed] { ++closed; };
        User user = signedInUser();
        ContactFormViewModel model(services(user), effects);
        QCOMPARE(model.state().email, user.email);
        QCOMPARE(model.state().phone, *user.phone);
        model.setName(QStringLiteral("   "));
        model.setPhone(QString());
        model.setMessage(QStringLiteral("  Hello there  "));
        model.submit();
        QTRY_COMPARE(closed, 1);
        QCOMPARE(toasts, QStringList({ "Thanks — we'll get back to you shortly" }));
        QCOMPARE(QString::fromUtf8(json::dump(_f->api.lastRequest().json())),
            QStringLiteral(
                R"({"kind":"CONTACT","payload":{"email":"ann@northwind.test","name":"Ann","message":"Hello there"}})"));
        QCOMPARE(model.state().name, QStringLiteral("   ")); // the fields are not cleared
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("422 with message") << 422 << QByteArray(R"({"message":"That address bounced"})")
                                          << QStringLiteral("That address bounced");
        QTest::newRow("422 without") << 422 << QByteArray("{}")
                                     << QStringLiteral("Please check your details and try again.");
        QTest::newRow("429")
            << 429 << QByteArray(R"({"message":"slow down"})")
            << QStringLiteral("Too many submissions from this network. Please try again in a few minutes.");
        QTest::newRow("500") << 503 << QByteArray("<html>down</html>")
                             << QStringLiteral("Our service is having trouble — please try again shortly.");
        QTest::newRow("offline") << 0 << QByteArray()
                                 << QStringLiteral(
                                        "You appear to be offline. Check your connection and try again.");
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        if (status == 0)
            _f->api.stop();
        else
            _f->api.on("POST", "/lead/submit", [status, body](const FakeRequest&, FakeResponder& r) {
                r.reply(status, { { "Content-Type", "application/json" } }, body);
            });
        int closed = 0;
        ContactFormViewModel::Effects effects;
        effects.close = [&closed] { ++closed; };
        ContactFormViewModel model(services(signedInUser()), effects);
        model.submit();
        QVERIFY(model.state().submitting());
        QVERIFY(!model.canSend());
        QTRY_VERIFY(!model.state().submitting());
        QCOMPARE(model.state().errorMessage, error);
        QCOMPARE(closed, 0);
        QCOMPARE(model.state().email, QStringLiteral("ann@northwind.test"));
        model.setMessage(QStringLiteral("typing does not clear it"));
        QCOMPARE(model.state().errorMessage, error);
    }

    void invalidEmailSendsNothing()
    {
        ContactFormViewModel model(services(), {});
        model.setEmail(QStringLiteral("nope"));
        model.submit();
        QCOMPARE(model.state().errorMessage, QStringLiteral("Please enter a valid email"));
        QCOMPARE(_f->api.count(), 0);
    }

    void whatsApp()
    {
        QCOMPARE(ContactFormViewModel::whatsAppText({}, QStringLiteral("a@b.c"), {}),
            QStringLiteral("Email: a@b.c"));
        QCOMPARE(ContactFormViewModel::whatsAppText(
                     QStringLiteral("Ann"), QStringLiteral("a@b.c"), QStringLiteral("Hi & bye")),
            QStringLiteral("From: Ann\n\nEmail: a@b.c\n\nHi & bye"));
        const QUrl link = ContactFormViewModel::whatsAppLink(
            QStringLiteral("+1 (555) 010-0"), QStringLiteral("Hi & bye"));
        QCOMPARE(link.scheme(), QStringLiteral("https"));
        QCOMPARE(link.path(), QStringLiteral("/15550100"));
        QCOMPARE(QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral("Hi & bye"));

        QList<QUrl> opened;
        ContactFormViewModel model(services(signedInUser(), &opened), {});
        model.sendWhatsApp();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(_f->api.count(), 0);

        QStringList errors;
        ContactFormViewModel::Effects effects;
        effects.presenter.toast = [&errors](ToastVariant variant, QString title, QString) {
            if (variant == ToastVariant::error)
                errors << title;
        };
        ContactFormViewModel refused(services(signedInUser(), nullptr), effects);
        refused.sendWhatsApp();
        QCOMPARE(errors, QStringList({ "Could not open WhatsApp" }));
    }

    void formLayoutAndButtons()
    {
        ContactFormContent form(services(), {});
        form.resize(600, 700);
        form.show();
        QVERIFY(!form.submitButton()->isEnabled());
        form.viewModel()->setEmail(QStringLiteral("a@b.co"));
        QVERIFY(form.submitButton()->isEnabled() && form.whatsAppButton()->isEnabled());
        QVERIFY(!form.buttonsStacked());
        form.resize(320, 700);
        QTRY_VERIFY(form.buttonsStacked());
    }

    // On the settings page the form keeps its width whatever it holds: the
    // page's width up to 600 pixels, with or without an error shown.
    void settingsFormKeepsItsWidthWhenAnErrorShows_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("formWidth");
        QTest::newRow("wide page") << 1000 << 600;
        QTest::newRow("narrow page") << 500 << 500;
    }
    void settingsFormKeepsItsWidthWhenAnErrorShows()
    {
        QFETCH(int, pageWidth);
        QFETCH(int, formWidth);
        SettingsContactPage page(services());
        page.resize(pageWidth, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ContactFormContent* form = page.form();
        QTRY_VERIFY(form->isVisible() && form->width() > 0);
        const auto messageBox = [form] {
            for (ElegantTextField* field : form->findChildren<ElegantTextField*>()) {
                if (field->isMultiLine())
                    return field->geometry();
            }
            return QRect();
        };
        QTRY_COMPARE(form->width(), formWidth);
        const QRect before = messageBox();
        QVERIFY(before.isValid());
        form->viewModel()->submit(); // no e-mail: "Please enter a valid email"
        QTRY_VERIFY(!form->viewModel()->state().errorMessage.isEmpty());
        QTest::qWait(20);
        QCOMPARE(form->width(), formWidth);
        QCOMPARE(messageBox().size(), before.size());
    }

    void leavingTheFirstPage()
    {
        ContactUsPage signedOut(services());
        QCOMPARE(signedOut.fallbackLocation(), QStringLiteral("/login"));
        ContactUsPage signedIn(services(signedInUser()));
        QVERIFY(signedIn.fallbackLocation() != QStringLiteral("/login"));
        QCOMPARE(signedIn.form()->viewModel()->state().name, QStringLiteral("Ann"));
    }
};

VESK_TEST_MAIN(TstContact)
#include "tst_contact.moc"
