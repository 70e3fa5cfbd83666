// The help hub's supporter invite one-pager: a signed link to a small PDF
// for every account but the team member's, whose reply carries no link.

#include "stand_in_backend.h"
#include "stand_in_routes.h"

namespace {

// A one-page PDF with no text: enough for a viewer to open.
const QByteArray invitePdf = QByteArrayLiteral(
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");

} // namespace

void registerHelpRoutes(StandInBackend& backend)
{
    StandInRouter& api = backend.router(StandInBackend::Host::api);
    api.on("POST", QStringLiteral("/supporters/onboarding-pdf"), [&backend](const StandInRequest& request) {
        StandInBackend::Caller caller = backend.authenticate(request);
        if (caller.refusal)
            return *caller.refusal;
        if (caller.account->email == QLatin1String("member@vesk.local"))
            return StandInReply::json(200, Json { { "status", "success" }, { "data", Json::object() } });
        const QString link = backend.baseUrl(StandInBackend::Host::api).toString()
            + QStringLiteral("/files/supporter-invite.pdf?sig=stand-in-") + caller.account->id;
        return StandInReply::json(
            200, Json { { "status", "success" }, { "data", { { "signedUrl", link.toStdString() } } } });
    });
    api.on("GET", QStringLiteral("/files/supporter-invite.pdf"), [](const StandInRequest&) {
        StandInReply reply;
        reply.contentType = "application/pdf";
        reply.body = invitePdf;
        return reply;
    });
}
