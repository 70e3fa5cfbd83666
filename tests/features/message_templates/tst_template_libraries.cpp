#include "fake_host.h"
#include "features/message_templates/template_form_page.h"
#include "features/message_templates/template_form_view_model.h"
#include "features/message_templates/template_library_view_model.h"
#include "features/message_templates/template_row.h"
#include "features/message_templates/voice_template_form_page.h"
#include "net/dio_client.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/kit/elegant_select.h"

#include <QtTest>

namespace {

Json templ(const char* id, const char* name, const char* status, const char* created, Json content = nullptr)
{
    Json t { { "id", id }, { "templateName", name }, { "status", status }, { "createdAt", created },
        { "language", "en" } };
    if (!content.is_null())
        t["content"] = content;
    return t;
}

Json listReply(const Json& items)
{
    return Json { { "data", { { "items", items } } } };
}

QStringList names(const QList<MessageTemplate>& list)
{
    QStringList out;
    for (const MessageTemplate& t : list)
        out.append(t.templateName);
    return out;
}

} // namespace

class TestTemplateLibraries : public QObject {
    Q_OBJECT

private:
    FakeHost _host;
    SignedInSession _session;
    QDateTime _now;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QList<FeaturePresenter::Confirm>& _asked = _presenter.confirms;
    std::optional<bool>& _answer = _presenter.confirmAnswer;
    QStringList _opened;

    MessageTemplatesServices services()
    {
        MessageTemplatesServices s;
        s.now = [this] { return _now; };
        s.pushAndWait = [this](QString location, RouteExtra extra) -> QCoro::Task<> {
            _opened.append(
                location + (extra.is<MessageTemplate>() ? QStringLiteral(" +template") : QString()));
            co_return;
        };
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error ? QStringLiteral("error: ") : QStringLiteral("ok: "))
                + toast.title;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        return s;
    }

    int requests(const char* method, const char* path) const
    {
        return _host.requests(method, QString::fromLatin1(path)).size();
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
        _asked.clear();
        _opened.clear();
        _answer = true;
        _now = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
        template_library::setLastSync(std::nullopt);
        _host.onJson("GET", "/messaging/templates", 200,
            listReply(Json::array({ templ("1", "Gamma", "APPROVED", "2026-03-01T10:00:00Z",
                                        Json { { "text", "Your order ships today" } }),
                templ("2", "beta", "DRAFT", "2026-03-03T10:00:00Z", Json { { "text", "Hello {{1}}" } }),
                templ("3", "Alpha", "REJECTED", "2026-02-01T10:00:00Z") })));
        _host.onJson("POST", "/messaging/templates/sync", 200,
            Json { { "data", { { "imported", 2 }, { "updated", 1 } } } });
    }

    void searchFilterAndSort()
    {
        TemplateLibraryViewModel vm(TemplateLibrary::sms(), services());
        vm.open();
        QTRY_VERIFY(vm.state().templates.isSettled());
        QCOMPARE(_host.lastRequest().queryValue(QStringLiteral("channel")), QStringLiteral("SMS"));
        QCOMPARE(names(vm.displayed()), QStringList({ "beta", "Gamma", "Alpha" })); // newest first
        vm.setSort(QStringLiteral("az"));
        QCOMPARE(names(vm.displayed()), QStringList({ "Alpha", "beta", "Gamma" }));
        QCOMPARE(vm.sortLabel(), QStringLiteral("Name A to Z"));
        vm.setSearch(QStringLiteral("  SHIPS "));
        QCOMPARE(names(vm.displayed()), QStringList({ "Gamma" })); // the SMS text is searched too
        vm.setSearch(QString());
        vm.setStatusFilter(QStringLiteral("DRAFT"));
        QCOMPARE(names(vm.displayed()), QStringList({ "beta" }));
        QCOMPARE(vm.statusFilterLabel(), QStringLiteral("Waiting for approval ID"));
        QCOMPARE(requests("POST", "/messaging/templates/sync"), 0); // only WhatsApp syncs

        TemplateLibraryViewModel wa(TemplateLibrary::whatsApp(), services());
        wa.load();
        QTRY_VERIFY(wa.state().templates.isSettled());
        wa.setSearch(QStringLiteral("ships"));
        QVERIFY(wa.displayed().isEmpty()); // names only
    }

    void subtitlesAndLabels_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<Json>("wire");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("label");
        const QString longText(70, QLatin1Char('q'));
        QTest::newRow("whatsapp") << "WHATSAPP" << Json { { "language", "hi" }, { "category", "utility" } }
                                  << "Hindi \u00B7 Utility"
                                  << "Draft";
        QTest::newRow("sms without text") << "SMS" << Json { { "status", "DRAFT" } } << "English"
                                          << "Waiting for approval ID";
        QTest::newRow("sms long text")
            << "SMS" << Json { { "content", { { "text", longText.toStdString() } } } }
            << QString(60, QLatin1Char('q')) + "..."
            << "Waiting for approval ID";
        QTest::newRow("email") << "EMAIL"
                               << Json { { "status", "APPROVED" }, { "content", { { "subject", "Hi" } } } }
                               << "Hi \u00B7 English"
                               << "Ready to use";
        QTest::newRow("voice question")
            << "VOICE"
            << Json { { "content",
                   { { "persona", "" }, { "questionnaire", Json::array({ longText.toStdString() }) } } } }
            << QString(60, QLatin1Char('q')) + "... \u00B7 English"
            << "Draft";
        QTest::newRow("voice empty") << "VOICE" << Json { { "status", "PAUSED" } } << "English"
                                     << "Temporarily paused";
    }
    void subtitlesAndLabels()
    {
        QFETCH(QString, channel);
        QFETCH(Json, wire);
        QFETCH(QString, subtitle);
        QFETCH(QString, label);
        const TemplateLibrary& library = channel == "WHATSAPP" ? TemplateLibrary::whatsApp()
            : channel == "SMS"                                 ? TemplateLibrary::sms()
            : channel == "EMAIL"                               ? TemplateLibrary::email()
                                                               : TemplateLibrary::voice();
        const MessageTemplate t = MessageTemplate::fromJson(wire);
        QCOMPARE(library.subtitle(t), subtitle);
        TemplateStatusChip chip(t.status, t.rejectionReason, library.statusLabel(t), library.statusHint(t));
        QCOMPARE(chip.label(), label);
    }

    void chipTooltipsAndMenu()
    {
        TemplateStatusChip rejected(
            MessageTemplateStatus::rejected, QStringLiteral("<b>Too promotional</b>"));
        QCOMPARE(rejected.label(), QStringLiteral("Not approved"));
        QVERIFY(rejected.toolTip().contains(QStringLiteral("&lt;b&gt;Too promotional")));
        QVERIFY(TemplateStatusChip(MessageTemplateStatus::rejected, QString()).toolTip().isEmpty());
        QVERIFY(
            TemplateStatusChip(MessageTemplateStatus::approved, std::nullopt, QStringLiteral("Ready to use"))
                .toolTip()
                .isEmpty());

        const QList<TemplateListRow::MenuEntry> pending
            = TemplateListRow::menuEntries(MessageTemplateStatus::pendingApproval);
        QCOMPARE(pending.at(0).label, QStringLiteral("Edit (review in progress)"));
        QVERIFY(!pending.at(0).enabled);
        QVERIFY(pending.at(1).enabled && pending.at(1).destructive);
        for (MessageTemplateStatus s : { MessageTemplateStatus::draft, MessageTemplateStatus::failed })
            QVERIFY(!TemplateListRow::menuEntries(s).at(0).enabled);
        for (MessageTemplateStatus s : { MessageTemplateStatus::approved, MessageTemplateStatus::rejected,
                 MessageTemplateStatus::paused })
            QVERIFY(TemplateListRow::menuEntries(s).at(0).enabled);
    }

    void syncIsThrottledOverOpenings()
    {
        {
            TemplateLibraryViewModel first(TemplateLibrary::whatsApp(), services());
            first.open();
            QTRY_COMPARE(
                requests("GET", "/messaging/templates"), 2); // the load, then the reload after the sync
            QCOMPARE(requests("POST", "/messaging/templates/sync"), 1);
        }
        _now = _now.addSecs(119);
        {
            TemplateLibraryViewModel second(TemplateLibrary::whatsApp(), services());
            second.open();
            QTRY_VERIFY(second.state().templates.isSettled());
            QVERIFY(fakeSettle());
            QCOMPARE(requests("POST", "/messaging/templates/sync"), 1);
        }
        _now = _now.addSecs(1);
        TemplateLibraryViewModel third(TemplateLibrary::whatsApp(), services());
        third.open();
        QTRY_COMPARE(requests("POST", "/messaging/templates/sync"), 2);
        QVERIFY(_toasts.isEmpty()); // the automatic sync never speaks
        // Its reload after the sync reaches the host within this test.
        QTRY_COMPARE(requests("GET", "/messaging/templates"), 5);

        // A failing automatic sync is silent and still counts as a try.
        template_library::setLastSync(std::nullopt);
        _host.onJson("POST", "/messaging/templates/sync", 500, Json { { "error", "x" } });
        TemplateLibraryViewModel failing(TemplateLibrary::whatsApp(), services());
        failing.open();
        QTRY_COMPARE(requests("POST", "/messaging/templates/sync"), 3);
        QTRY_VERIFY(failing.state().templates.isSettled());
        QVERIFY(!failing.state().templates.hasFailed());
        QVERIFY(template_library::lastSync());
    }

    void checkStatus()
    {
        template_library::setLastSync(_now);
        TemplateLibraryViewModel vm(TemplateLibrary::whatsApp(), services());
        vm.open();
        QTRY_VERIFY(vm.state().templates.isSettled());
        vm.sync();
        vm.sync(); // ignored while one runs
        QVERIFY(vm.state().syncing);
        QTRY_COMPARE(_toasts.size(), 1);
        QCOMPARE(_toasts.first(), QStringLiteral("ok: 2 new, 1 updated from WhatsApp"));
        QTRY_COMPARE(requests("GET", "/messaging/templates"), 2);
        QCOMPARE(requests("POST", "/messaging/templates/sync"), 1);

        _host.onJson("POST", "/messaging/templates/sync", 200, Json::object());
        vm.sync();
        QTRY_COMPARE(_toasts.size(), 2);
        QCOMPARE(_toasts.last(), QStringLiteral("ok: Up to date"));

        _host.onJson("POST", "/messaging/templates/sync", 503, Json { { "error", "x" } });
        vm.sync();
        QTRY_COMPARE(_toasts.size(), 3);
        QCOMPARE(_toasts.last(),
            QStringLiteral("error: Couldn't reach WhatsApp right now. Please try again in a moment."));
        QVERIFY(!vm.state().syncing);
    }

    void removeAfterConfirmation()
    {
        TemplateLibraryViewModel vm(TemplateLibrary::email(), services());
        vm.load();
        QTRY_COMPARE(vm.templates().size(), 3);
        const MessageTemplate gamma = vm.templates().first();

        _answer = std::nullopt; // dismissed
        vm.remove(gamma);
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked.first().title, QStringLiteral("Remove this email template?"));
        QCOMPARE(_asked.first().confirmLabel, QStringLiteral("Remove"));
        QVERIFY(fakeSettle());
        QCOMPARE(requests("DELETE", "/messaging/templates/:id"), 0);

        _answer = true;
        _host.onJson("DELETE", "/messaging/templates/:id", 200, Json { { "status", "ok" } });
        vm.remove(gamma);
        QTRY_COMPARE(_toasts.size(), 1);
        QCOMPARE(_toasts.first(),
            QStringLiteral("error: I had trouble removing that template. Please try again."));
        QCOMPARE(vm.templates().size(), 3);

        _host.onJson("DELETE", "/messaging/templates/:id", 200, Json { { "success", true } });
        vm.remove(gamma);
        QTRY_COMPARE(_toasts.size(), 2);
        QCOMPARE(_toasts.last(), QStringLiteral("ok: Template removed."));
        QCOMPARE(names(vm.templates()), QStringList({ "beta", "Alpha" }));
        QCOMPARE(requests("GET", "/messaging/templates"), 1); // no reload
    }

    void loadFailureAndFormsReload()
    {
        _host.onJson("GET", "/messaging/templates", 500, Json { { "error", "x" } });
        TemplateLibraryViewModel vm(TemplateLibrary::voice(), services());
        vm.load();
        QTRY_VERIFY(vm.state().templates.isSettled());
        QCOMPARE(vm.state().templates.error(),
            QStringLiteral("I had trouble loading your voice templates. Please try again."));

        _host.onJson("GET", "/messaging/templates", 200,
            listReply(Json::array({ templ("9", "Calls", "APPROVED", "") })));
        vm.openCreate();
        QTRY_VERIFY(!vm.state().templates.hasFailed());
        QCOMPARE(_opened, QStringList({ "/configurations/voice-templates/edit" }));
        vm.openEdit(vm.templates().first());
        QTRY_COMPARE(_opened.size(), 2);
        QCOMPARE(_opened.last(), QStringLiteral("/configurations/voice-templates/edit +template"));
        QTRY_COMPARE(requests("GET", "/messaging/templates"), 3);
    }

    void formRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("failing");
        const int sms = int(TemplateFormViewModel::Kind::sms);
        const int email = int(TemplateFormViewModel::Kind::email);
        QTest::newRow("sms ok") << sms << "promo"
                                << ""
                                << "Hi {{1}}" << QStringList {};
        QTest::newRow("sms blank text") << sms << "promo"
                                        << ""
                                        << "   " << QStringList { "text" };
        QTest::newRow("sms blank name") << sms << " "
                                        << ""
                                        << "Hi" << QStringList { "name" };
        QTest::newRow("email blank both") << email << "n"
                                          << "  "
                                          << " " << QStringList { "subject", "text" };
        QTest::newRow("email ok") << email << "n"
                                  << "S"
                                  << "B" << QStringList {};
    }
    void formRules()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, subject);
        QFETCH(QString, text);
        QFETCH(QStringList, failing);
        TemplateFormViewModel vm(TemplateFormViewModel::Kind(kind), std::nullopt, services());
        vm.setName(name);
        vm.setSubject(subject);
        vm.setText(text);
        QCOMPARE(vm.validate(), failing.isEmpty());
        QCOMPARE(vm.state().fieldErrors.keys(), failing);
    }

    void smsFormSends()
    {
        _host.onJson("POST", "/messaging/templates", 200, Json { { "data", { { "id", "n1" } } } });
        _host.onJson("PUT", "/messaging/templates/:id", 200, Json { { "data", { { "id", "t1" } } } });
        int closed = 0;
        TemplateFormViewModel create(TemplateFormViewModel::Kind::sms, std::nullopt, services());
        create.setOnClose([&closed] { ++closed; });
        create.setName(QStringLiteral(" promo "));
        create.setText(QStringLiteral(" Hi {{1}}, order {{2}} "));
        QCOMPARE(create.addBlank(3, 3, false), QStringLiteral(" Hi {{1}}, order {{2}} {{3}}").size());
        create.setText(QStringLiteral(" Hi {{1}}, order {{2}} "));
        create.setDltTemplateId(QStringLiteral("  "));
        create.submit();
        QTRY_COMPARE(closed, 1);
        QCOMPARE(QString::fromUtf8(json::dump(_host.lastRequest().json())),
            QStringLiteral(R"({"channel":"SMS","vendor":"tyro","templateName":"promo","language":"en",)"
                           R"("content":{"text":"Hi {{1}}, order {{2}}"},"variables":["1","2"]})"));
        QCOMPARE(_toasts, QStringList({ "ok: Template saved." }));

        const MessageTemplate stored
            = MessageTemplate::fromJson(Json { { "id", "t1" }, { "templateName", "promo" },
                { "language", "hi" }, { "content", { { "text", "Hello" }, { "dltTemplateId", "D1" } } } });
        TemplateFormViewModel edit(TemplateFormViewModel::Kind::sms, stored, services());
        QCOMPARE(edit.title(), QStringLiteral("Edit SMS template"));
        QCOMPARE(edit.languageName(), QStringLiteral("Hindi"));
        edit.setName(QStringLiteral("renamed")); // locked in edit mode
        edit.setLanguage(QStringLiteral("en"));
        QCOMPARE(edit.state().name, QStringLiteral("promo"));
        QCOMPARE(edit.state().dltTemplateId, QStringLiteral("D1"));
        edit.setDltTemplateId(QString());
        edit.submit();
        QTRY_COMPARE(_toasts.size(), 2);
        QCOMPARE(QString::fromUtf8(json::dump(_host.lastRequest().json())),
            QStringLiteral(
                R"({"content":{"text":"Hello","dltTemplateId":"","principleEntityId":""},"variables":[]})"));
    }

    void emailFormAndFailures()
    {
        _host.onJson("POST", "/messaging/templates", 422,
            Json { { "status", "error" }, { "message", "A template with this name exists" } });
        TemplateFormViewModel vm(TemplateFormViewModel::Kind::email, std::nullopt, services());
        int closed = 0;
        vm.setOnClose([&closed] { ++closed; });
        vm.setName(QStringLiteral("welcome"));
        vm.setSubject(QStringLiteral("Hi {{1}}"));
        vm.setText(QStringLiteral("Body {{2}} and {{5}}"));
        vm.submit();
        QTRY_COMPARE(_toasts.size(), 1);
        QCOMPARE(_toasts.first(), QStringLiteral("error: A template with this name exists"));
        QCOMPARE(closed, 0);
        QVERIFY(!vm.state().submitting());
        QCOMPARE(
            _host.lastRequest().json()["variables"], Json::array({ "2", "5" })); // the body's blanks only

        _host.onJson("POST", "/messaging/templates", 500, Json { { "error", "x" } });
        vm.submit();
        QTRY_COMPARE(_toasts.size(), 2);
        QCOMPARE(_toasts.last(),
            QStringLiteral("error: Something went wrong. Please check your details and try again."));
        QCOMPARE(vm.addBlank(-1, -1, true), QStringLiteral("Body {{2}} and {{5}}{{6}}").size());
    }

    void voiceForm()
    {
        _host.onJson("POST", "/messaging/templates", 200, Json { { "data", { { "id", "v1" } } } });
        _host.onJson("PUT", "/messaging/templates/:id", 200, Json { { "data", { { "id", "v2" } } } });
        TemplateFormViewModel vm(TemplateFormViewModel::Kind::voice, std::nullopt, services());
        QCOMPARE(vm.state().questions, QStringList({ QString() }));
        vm.removeQuestion(0); // the last question stays
        QCOMPARE(vm.state().questions.size(), 1);
        vm.setName(QStringLiteral("reminder"));
        vm.setQuestion(0, QStringLiteral("   "));
        vm.submit();
        QTRY_COMPARE(_toasts.size(), 1);
        QCOMPARE(_toasts.first(),
            QStringLiteral("error: Please describe the caller or add at least one question."));
        QCOMPARE(requests("POST", "/messaging/templates"), 0);

        vm.setPersona(QStringLiteral(" Calm receptionist "));
        vm.addQuestion();
        vm.setQuestion(1, QStringLiteral(" Still on? "));
        vm.addDetail();
        vm.addDetail();
        vm.addDetail();
        vm.setDetail(0, QStringLiteral(" city "), QStringLiteral(" Pune "));
        vm.setDetail(1, QString(), QStringLiteral("dropped"));
        vm.setDetail(2, QStringLiteral("city"), QStringLiteral("Mumbai"));
        vm.submit();
        QTRY_COMPARE(_toasts.size(), 2);
        QCOMPARE(_toasts.last(), QStringLiteral("ok: Template saved and ready to use."));
        QCOMPARE(QString::fromUtf8(json::dump(_host.lastRequest().json())),
            QStringLiteral(R"({"channel":"VOICE","vendor":"bolna","templateName":"reminder","language":"en",)"
                           R"("content":{"persona":"Calm receptionist","questionnaire":["Still on?"],)"
                           R"("callerInputsDefaults":{"city":"Mumbai"},"language":"en"},"variables":[]})"));

        const MessageTemplate stored = MessageTemplate::fromJson(
            Json { { "id", "v2" }, { "templateName", "calls" }, { "language", "ta" },
                { "content",
                    { { "persona", "" }, { "questionnaire", Json::array() },
                        { "callerInputsDefaults", { { "zone", "south" }, { "age", 30 } } } } } });
        TemplateFormViewModel edit(TemplateFormViewModel::Kind::voice, stored, services());
        QCOMPARE(edit.state().questions, QStringList({ QString() })); // one empty question to start from
        QCOMPARE(edit.state().details.size(), 2);
        QCOMPARE(edit.state().details.first().first, QStringLiteral("zone")); // the stored order
        QCOMPARE(edit.state().details.last().second, QStringLiteral("30"));
        edit.setQuestion(0, QStringLiteral("Is it a good time?"));
        edit.submit();
        QTRY_COMPARE(_toasts.size(), 3);
        QCOMPARE(QString::fromUtf8(json::dump(_host.lastRequest().json())),
            QStringLiteral(
                R"({"content":{"persona":"","questionnaire":["Is it a good time?"],)"
                R"("callerInputsDefaults":{"zone":"south","age":"30"},"language":"ta"},"variables":[]})"));
    }

    // The SMS, e-mail and voice forms pick the language from one drop-down
    // over the language list; on edit it is locked, and a stored code that
    // is not in the list shows as itself.
    void formLanguageDropDown()
    {
        TemplateFormPage sms(TemplateFormViewModel::Kind::sms, std::nullopt, services());
        TypedElegantSelect<QString>* language = sms.languageSelect();
        QCOMPARE(language->typedOptions().size(), 14);
        QCOMPARE(language->shownLabel(), QStringLiteral("English"));
        QVERIFY(language->isEnabled());
        language->choose(QVariant::fromValue(qlonglong(3)));
        QCOMPARE(sms.viewModel()->state().language, QStringLiteral("hi"));
        QCOMPARE(language->shownLabel(), QStringLiteral("Hindi"));

        const MessageTemplate unknown = MessageTemplate::fromJson(Json { { "id", "e1" },
            { "templateName", "welcome" }, { "language", "fr" }, { "content", { { "subject", "Hi" } } } });
        TemplateFormPage email(TemplateFormViewModel::Kind::email, unknown, services());
        QVERIFY(!email.languageSelect()->isEnabled());
        QCOMPARE(email.languageSelect()->shownLabel(), QStringLiteral("fr"));
        email.languageSelect()->choose(QVariant::fromValue(qlonglong(0)));
        QCOMPARE(email.viewModel()->state().language, QStringLiteral("fr"));

        const MessageTemplate voice = MessageTemplate::fromJson(
            Json { { "id", "v1" }, { "templateName", "calls" }, { "language", "ta" } });
        VoiceTemplateFormPage voicePage(voice, services());
        QVERIFY(!voicePage.languageSelect()->isEnabled());
        QCOMPARE(voicePage.languageSelect()->shownLabel(), QStringLiteral("Tamil"));
    }
};

VESK_TEST_MAIN(TestTemplateLibraries)
#include "tst_template_libraries.moc"
