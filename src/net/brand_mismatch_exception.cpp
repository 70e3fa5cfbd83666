#include "net/brand_mismatch_exception.h"

namespace {
QString textOr(const Json& body, const char* key, const QString& fallback)
{
    const Json& object = json::asObject(body);
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    return json::printed(*it);
}
} // namespace

BrandMismatchException::BrandMismatchException(QString message, QString correctBrand)
    : _message(std::move(message))
    , _correctBrand(std::move(correctBrand))
    , _what(toString().toStdString())
{ }

BrandMismatchException BrandMismatchException::fromBody(const Json& body)
{
    return BrandMismatchException(
        textOr(body, "message", QStringLiteral("Your account is registered on a different app.")),
        textOr(body, "registrationBrand", QStringLiteral("unknown")));
}

QString BrandMismatchException::toString() const
{
    return QStringLiteral("BrandMismatchException: ") + _message + QStringLiteral(" (correct brand: ")
        + _correctBrand + QStringLiteral(")");
}
