// A library whose loading stops inside the dynamic loader until the test
// lets it go: its constructor writes a byte to the descriptor named by
// VESK_TEST_LOADING_FD, then waits for one on VESK_TEST_RELEASE_FD.

#include <cstdlib>

#include <unistd.h>

namespace {

int descriptor(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : -1;
}

__attribute__((constructor)) void holdTheLoader()
{
    const int loading = descriptor("VESK_TEST_LOADING_FD");
    const int release = descriptor("VESK_TEST_RELEASE_FD");
    if (loading < 0 || release < 0)
        return;
    char byte = 1;
    if (write(loading, &byte, 1) == 1)
        (void)!read(release, &byte, 1);
}

} // namespace
