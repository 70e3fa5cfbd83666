#include "features/reports/mentions_view_models.h"

#include "base/async.h"
#include "data/insights/mentions_dossier_service.h"
#include "features/reports/report_formats.h"
#include "features/reports/signed_pdf.h"
#include "net/error_translator.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

QString description(const std::exception& e)
{
    return report_formats::dossierFailureText(e);
}

} // namespace

MentionsCurrentViewModel::MentionsCurrentViewModel(ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void MentionsCurrentViewModel::fetch()
{
    runDetached(doFetch());
}

namespace {

QString mentionsFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return description(e);
    } catch (...) {
        return {};
    }
}

QCoro::Task<Json> currentMentions(MentionsDossierService service)
{
    co_return co_await service.getCurrentMentions();
}

QCoro::Task<Json> storedDossier(MentionsDossierService service, QString id)
{
    co_return co_await service.getReport(id);
}

} // namespace

QCoro::Task<> MentionsCurrentViewModel::doFetch()
{
    QCoro::Task<Json> task = currentMentions(MentionsDossierService(_services.http()));
    const Loadable<Json>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("I couldn't load your mentions."); };
    const Loadable<Json>::Changed changed = changedCallback();
    co_await _state.data.run(this, std::move(task), describe, changed);
}

MentionsReportViewModel MentionsCurrentViewModel::viewModel() const
{
    return mentions_mapping::fromLive(_state.data.valueOr(Json::object()), _services.currentTime());
}

DossierReportViewModel::DossierReportViewModel(QString reportId, ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _reportId(std::move(reportId))
    , _services(std::move(services))
{ }

QString DossierReportViewModel::title() const
{
    if (_state.data.value()) {
        if (const std::optional<QString> name = json::lenientString(*_state.data.value(), "subjectName");
            name && !name->isEmpty())
            return QStringLiteral("Mentions of ") + *name;
    }
    return QStringLiteral("Mentions Dossier");
}

bool DossierReportViewModel::canDownloadPdf() const
{
    return _state.data.value() && json::find(*_state.data.value(), "pdfFileName") != nullptr;
}

QString DossierReportViewModel::status() const
{
    return _state.data.value() ? json::printedAt(*_state.data.value(), "status").value_or(QString()).toUpper()
                               : QString();
}

DossierReportViewModel::Body DossierReportViewModel::body() const
{
    if (!_state.data.isSettled())
        return Body::loading;
    if (_state.data.hasFailed() || !_state.data.value())
        return Body::error;
    const QString s = status();
    if (s == u"PENDING" || s == u"PROCESSING")
        return Body::pending;
    return Body::report;
}

QString DossierReportViewModel::errorText() const
{
    return _state.data.hasFailed() ? _state.data.error() : QStringLiteral("No data");
}

QString DossierReportViewModel::pendingText() const
{
    return QStringLiteral("Dossier ") + status();
}

MentionsReportViewModel DossierReportViewModel::viewModel() const
{
    return mentions_mapping::fromDossier(_state.data.valueOr(Json::object()));
}

void DossierReportViewModel::fetch()
{
    runDetached(doFetch());
}

QCoro::Task<> DossierReportViewModel::doFetch()
{
    QCoro::Task<Json> task = storedDossier(MentionsDossierService(_services.http()), _reportId);
    const Loadable<Json>::Describe describe = mentionsFailureText;
    const Loadable<Json>::Changed changed = changedCallback();
    co_await _state.data.run(this, std::move(task), describe, changed);
}

void DossierReportViewModel::downloadPdf()
{
    DioClient* client = _services.http();
    const QString id = _reportId;
    const SignedPdfTexts texts { QStringLiteral("PDF not available yet"), QString(), std::nullopt,
        QStringLiteral("Could not open PDF") };
    runDetached(openSignedPdf(
        [client, id]() -> QCoro::Task<std::optional<QString>> {
            MentionsDossierService service(client);
            co_return co_await service.getReportPdfUrl(id);
        },
        _services, texts, {}, QPointer<QObject>(this)));
}

QList<std::pair<QString, QString>> DossierRequestViewModel::periods()
{
    return {
        { QStringLiteral("Last 24 hours"), QStringLiteral("1d") },
        { QStringLiteral("Last 7 days"), QStringLiteral("7d") },
        { QStringLiteral("Last 30 days"), QStringLiteral("30d") },
    };
}

QStringList DossierRequestViewModel::splitCsv(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(u',')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

DossierRequestViewModel::DossierRequestViewModel(ReportsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

bool DossierRequestViewModel::isAdmin() const
{
    const QString role = _services.userRole().value_or(QString()).toUpper();
    return role == u"ADMIN" || role == u"DEBUG";
}

QString DossierRequestViewModel::explanation() const
{
    return QStringLiteral(
               "Admin tool. We'll search news and social platforms for the subject across the chosen "
               "regions and languages, then email the PDF to the recipient (cc: ")
        + _services.copyAddress()
        + QStringLiteral("). Manual dossiers stay outside the recipient’s dashboard.");
}

bool DossierRequestViewModel::validate()
{
    std::optional<QString> subjectError;
    if (_state.subject.trimmed().size() < 2)
        subjectError = QStringLiteral("Enter at least 2 characters");
    std::optional<QString> recipientError;
    static const QRegularExpression email(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString recipient = _state.recipient.trimmed();
    if (recipient.isEmpty())
        recipientError = QStringLiteral("Enter a recipient email");
    else if (!email.match(recipient).hasMatch())
        recipientError = QStringLiteral("Enter a valid email address");
    _state.subjectError = subjectError;
    _state.recipientError = recipientError;
    Q_EMIT changed();
    return !subjectError && !recipientError;
}

void DossierRequestViewModel::submit()
{
    if (_state.submitting() || !validate())
        return;
    runDetached(doSubmit());
}

QCoro::Task<> DossierRequestViewModel::doSubmit()
{
    QPointer<DossierRequestViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    MentionsDossierService service(_services.http());
    const QString subject = _state.subject.trimmed();
    const QString recipient = _state.recipient.trimmed();
    const QStringList aliases = splitCsv(_state.aliases);
    const QStringList regions = splitCsv(_state.regions);
    const QStringList languages = splitCsv(_state.languages);
    const QString twitterText = _state.twitter.trimmed();
    const QString linkedinText = _state.linkedin.trimmed();
    const std::optional<QString> twitter = twitterText.isEmpty() ? std::nullopt : std::optional(twitterText);
    const std::optional<QString> linkedin
        = linkedinText.isEmpty() ? std::nullopt : std::optional(linkedinText);
    const QString period = _state.period;
    try {
        co_await service.requestDossier(
            subject, recipient, aliases, regions, languages, twitter, linkedin, period);
        if (!self)
            co_return;
        _services.presenter.success(QStringLiteral("Dossier requested"),
            QStringLiteral("PDF will be emailed to ") + recipient + QStringLiteral(" (cc: ")
                + _services.copyAddress() + QStringLiteral(")."));
        _state.subject.clear();
        _state.recipient.clear();
        _state.aliases.clear();
        _state.twitter.clear();
        _state.linkedin.clear();
        _state.submission.set({});
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        const QString text = friendlyErrorMessage(e);
        _state.submission.fail(text);
        _services.presenter.error(QStringLiteral("Failed to dispatch dossier"), text);
    }
    Q_EMIT changed();
}

std::optional<ScreenSnapshot> DossierRequestViewModel::screenSnapshot() const
{
    const auto list = [](const QStringList& items) {
        Json out = Json::array();
        for (const QString& item : items)
            out.push_back(json::toStd(item));
        return out;
    };
    Json envelope = Json::object();
    envelope["period"] = json::toStd(_state.period);
    const QString subject = _state.subject.trimmed();
    if (!subject.isEmpty())
        envelope["subject"] = json::toStd(subject);
    if (const QString v = _state.recipient.trimmed(); !v.isEmpty())
        envelope["recipient"] = json::toStd(v);
    envelope["aliases"] = list(splitCsv(_state.aliases));
    if (const QString v = _state.twitter.trimmed(); !v.isEmpty())
        envelope["twitter"] = json::toStd(v);
    if (const QString v = _state.linkedin.trimmed(); !v.isEmpty())
        envelope["linkedin"] = json::toStd(v);
    envelope["regions"] = list(splitCsv(_state.regions));
    envelope["languages"] = list(splitCsv(_state.languages));
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("mentions.dossier");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("mentions.dossier");
    module.title = QStringLiteral("Mentions dossier request");
    module.itemCount = 1;
    if (!subject.isEmpty())
        module.summary = QStringLiteral("Drafting a dossier on ") + subject;
    module.envelope = std::move(envelope);
    snapshot.modules << module;
    return snapshot;
}
