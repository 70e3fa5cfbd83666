// Started by tst_process_terminator: writes a line, then ends itself through
// SystemProcessTerminator. Lines from exit handlers or destructors show that
// the shutdown ran after all.
#include "platform/process_terminator.h"

#include <cstdio>
#include <cstdlib>

namespace {
struct Noisy {
    ~Noisy() { std::printf("destructor ran\n"); }
};
Noisy g_noisy;
} // namespace

int main()
{
    std::atexit([] { std::printf("exit handler ran\n"); });
    std::printf("before terminate\n");
    SystemProcessTerminator().terminate();
}
