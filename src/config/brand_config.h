#pragma once

#include <QString>

// The running brand and what derives from it. The brand key is "tarvenix"
// unless the Nuvoro entry point called initialize() before start-up.
class BrandConfig {
public:
    static void initialize();

    static QString brandKey();
    static QString appName();
    // The brand's name alone, for sentences that name the product in passing
    // ("How Nuvoro uses AI"): "Nuvoro" for the Nuvoro brand, "Tarvenix" otherwise.
    static QString shortName();
    static QString displayNameFor(const QString& brandKey);
    static QString storeLink(const QString& brandKey);
    static QString callbackUrlScheme();
    static QString assetPath();
    static QString asset(const QString& fileName);
    static QString supportWhatsAppNumber();
    // The operator's address the server copies on every manual mentions
    // dossier ("dossiers@" and the service domain); shown, never sent.
    static QString dossierCopyAddress();

    // Tests only: back to the default brand.
    static void resetForTesting();
};
