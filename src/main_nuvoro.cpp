#include "app/startup.h"
#include "config/brand_config.h"

// The Nuvoro brand: fixes the brand before the common start-up.
int main(int argc, char** argv)
{
    BrandConfig::initialize();
    return runMain(argc, argv);
}
