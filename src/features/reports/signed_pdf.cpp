#include "features/reports/signed_pdf.h"

#include "net/error_translator.h"

QCoro::Task<> openSignedPdf(std::function<QCoro::Task<std::optional<QString>>()> fetchLink,
    ReportsServices services, SignedPdfTexts texts, std::function<void(bool)> busy, QPointer<QObject> guard)
{
    if (busy)
        busy(true);
    try {
        const std::optional<QString> link = co_await fetchLink();
        if (!guard)
            co_return;
        if (!link || link->isEmpty())
            services.presenter.error(texts.noLinkTitle, texts.noLinkMessage);
        else if (!services.openOutside(*link) && texts.cannotOpenTitle)
            services.presenter.error(*texts.cannotOpenTitle);
    } catch (const std::exception& e) {
        if (!guard)
            co_return;
        services.presenter.error(texts.failureTitle, friendlyErrorMessage(e));
    }
    if (guard && busy)
        busy(false);
}
