// The viewer program.
#include "Viewer/svStartList.h"

// The leak check of the sanitizer build, at the program's end: what system
// libraries hold until the process ends is theirs to free, not a leak of
// ours. Suppressed by library only, never for our own code: the X11
// platform plugin's D-Bus connection keeps a buffer to the end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SY_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SY_ADDRESS_SANITIZER 1
#endif

#ifdef SY_ADDRESS_SANITIZER
// Mesa's driver (swrast_dri.so) is unloaded when the display closes, before
// the leak check runs: what the 3D view's context left with it was then
// reported as of an unknown module, which no suppression by library can
// name. In the sanitizer build no library is unloaded; the driver's memory
// stays where its own data finds it.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

int main(int argc, char** argv)
{
    return sy::RunViewer(argc, argv);
}
