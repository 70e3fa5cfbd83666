#pragma once

#include "base/json.h"

#include <QString>

#include <exception>
#include <string>

// What a 403 says when the account belongs to the other brand's application.
class BrandMismatchException : public std::exception {
public:
    BrandMismatchException(QString message, QString correctBrand);
    // From the 403 body: "message" ("Your account is registered on a
    // different app." when missing) and "registrationBrand" ("unknown" when
    // missing).
    static BrandMismatchException fromBody(const Json& body);

    const QString& message() const { return _message; }
    const QString& correctBrand() const { return _correctBrand; }
    // "BrandMismatchException: <message> (correct brand: <brand>)"
    QString toString() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    QString _correctBrand;
    std::string _what;
};
