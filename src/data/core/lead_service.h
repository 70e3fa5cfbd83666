#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class DioClient;

// Leads passed on to support ("/lead/submit" on the general API host).
class LeadService {
public:
    // The signed-in user's name as stored, or nothing when nobody is signed
    // in; the service calls it only when the form left the name empty.
    using SignedInName = std::function<std::optional<QString>()>;

    explicit LeadService(DioClient* client, SignedInName signedInName = {});

    // {"kind": "CONTACT", "payload": {"email", "name", "phone", "message"}}:
    // every text trimmed, the e-mail always sent, the others only when not
    // empty. A name left empty (or blank) is the signed-in user's name, as
    // stored, when that is not blank. Throws what the request threw (the
    // client's HttpError for a failed call, with its status), after a debug
    // line.
    QCoro::Task<> submitContact(QString email, QString message, QString name, QString phone);

    // The name the payload carries for `given`: nothing when neither the
    // given name nor the signed-in user's is other than blank.
    std::optional<QString> senderName(const QString& given) const;

private:
    DioClient* _client;
    SignedInName _signedInName;
};
