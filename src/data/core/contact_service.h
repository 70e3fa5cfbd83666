#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

class DioClient;

// The fields of a contact update; only the given ones are sent.
struct ContactUpdate {
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<Json> metadata; // an object
};

// Writes contact records on the general API host.
class ContactService {
public:
    // PUT /contacts/{id} (one encoded segment) with only the given fields,
    // texts trimmed; the updated contact (the answer's `data` when it is an
    // object, else the body). Throws std::invalid_argument "Contact ID cannot
    // be empty" for a blank id and "Invalid email format" for a non-empty
    // e-mail of the wrong shape, before any request; an HTTP failure is
    // logged ("[ContactService] Error updating contact: ") and rethrown as
    // it came.
    explicit ContactService(DioClient* client);

    QCoro::Task<Json> updateContact(QString contactId, ContactUpdate update) const;

private:
    DioClient* _client;
};
