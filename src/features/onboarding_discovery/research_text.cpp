#include "features/onboarding_discovery/research_text.h"

#include "net/http_error.h"

#include <QRegularExpression>

namespace research {
QStringList parseBullets(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral(u"^[\\s•\\-\\*]+"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(leading);
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString seededText(const QStringList& labels)
{
    QStringList lines;
    for (const QString& label : labels)
        lines << QStringLiteral("- ") + label;
    return lines.join(QLatin1Char('\n'));
}

QString asBulletLines(const QString& text)
{
    return seededText(parseBullets(text));
}

QString describeLoadFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        switch (error.kind()) {
        case HttpErrorKind::connectionTimeout:
        case HttpErrorKind::sendTimeout:
        case HttpErrorKind::receiveTimeout:
            return QStringLiteral("This took too long to come back.");
        case HttpErrorKind::connectionError:
            return QStringLiteral("I couldn't reach the server.");
        default:
            break;
        }
        if (const std::optional<int> status = error.status())
            return QStringLiteral("The server answered with an error (%1).").arg(*status);
    } catch (...) { }
    return QStringLiteral("Something went wrong on the way.");
}
} // namespace research
