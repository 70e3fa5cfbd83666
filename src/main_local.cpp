#include "app/startup.h"
#include "config/env_config.h"

// The client of the local stand-in backend (`make run`): the same program as
// `vesk`, talking plain HTTP to the stand-in's ports on localhost.
int main(int argc, char** argv)
{
    EnvConfig::useEnvironment(Environment::local);
    return runMain(argc, argv);
}
