#pragma once

// Included by each entry point of the client (the file that defines main())
// and by nothing else: it puts the start-up's first step in the program's
// .preinit_array, which runs once the dynamic loader has relocated the
// program, before the libraries' own initialisers (a millisecond and more of
// a cold start) and the program's. Only what the C library and fontconfig
// hold may be touched there. Where there is no such array, the step is taken
// in main(), as part of the start-up.

#include "ui/style/bundled_fonts.h"

#if defined(__ELF__)
namespace before_main {

// Begins reading the system's font configuration.
inline void run(int, char**, char**)
{
    AppTheme::readFontConfigurationBeforeMain();
}

[[gnu::used, gnu::section(".preinit_array")]] static void (*const entry)(int, char**, char**) = run;

} // namespace before_main
#endif
