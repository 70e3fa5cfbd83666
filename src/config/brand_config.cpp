#include "config/brand_config.h"

#include "base/debug_print.h"
#include "config/build_config.h"

namespace {
const QString kDefaultBrand = QStringLiteral("tarvenix");
const QString kNuvoro = QStringLiteral("nuvoro");
QString g_brandKey = kDefaultBrand;
bool g_initialized = false;
} // namespace

void BrandConfig::initialize()
{
    if (g_initialized) {
        debugPrint(QStringLiteral("[BrandConfig] Already initialized with brand: ") + g_brandKey);
        return;
    }
    g_brandKey = QStringLiteral("NUVORO").toLower();
    g_initialized = true;
    debugPrint(QStringLiteral("[BrandConfig] Initialized with brand: ") + g_brandKey);
}

QString BrandConfig::brandKey()
{
    return g_brandKey;
}

QString BrandConfig::appName()
{
    return g_brandKey == kNuvoro ? QStringLiteral("Nuvoro Vesk") : QStringLiteral("Tarvenix");
}

QString BrandConfig::shortName()
{
    return g_brandKey == kNuvoro ? QStringLiteral("Nuvoro") : QStringLiteral("Tarvenix");
}

QString BrandConfig::displayNameFor(const QString& brandKey)
{
    return brandKey.toLower() == kDefaultBrand ? QStringLiteral("Tarvenix") : QStringLiteral("Nuvoro Vesk");
}

QString BrandConfig::storeLink(const QString& brandKey)
{
    return brandKey.toLower() == kNuvoro ? QStringLiteral(VESK_STORE_LINK_NUVORO)
                                         : QStringLiteral(VESK_STORE_LINK_TARVENIX);
}

QString BrandConfig::callbackUrlScheme()
{
    return g_brandKey + QStringLiteral("-auth");
}
QString BrandConfig::assetPath()
{
    return QStringLiteral("assets/") + g_brandKey;
}
QString BrandConfig::asset(const QString& fileName)
{
    return assetPath() + QLatin1Char('/') + fileName;
}
QString BrandConfig::supportWhatsAppNumber()
{
    return QStringLiteral(VESK_SUPPORT_WHATSAPP);
}

QString BrandConfig::dossierCopyAddress()
{
    return QStringLiteral("dossiers@") + QStringLiteral(VESK_SERVICE_DOMAIN);
}

void BrandConfig::resetForTesting()
{
    g_brandKey = kDefaultBrand;
    g_initialized = false;
}
