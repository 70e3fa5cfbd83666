#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class DioClient;

// Leads passed on to support ("/lead/submit" on the general API host).
class LeadService {
public:
    explicit LeadService(DioClient* client);

    // {"kind": "CONTACT", "payload": {"email", "name", "phone", "message"}}:
    // every text trimmed, the e-mail always sent, the others only when not
    // empty. Throws the client's HttpError on failure.
    QCoro::Task<> submitContact(QString email, QString message, QString name, QString phone);

private:
    DioClient* _client;
};
