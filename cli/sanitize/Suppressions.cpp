// What the sanitizers are not to report in their builds, all of it inside the
// libraries that draw label sheets:
// - cairo 1.16 keeps one buffer of the PDF font subsetting after its surface
//   is finished and destroyed, which no caller can free;
// - pango loads fontconfig on a thread of its own and hands the result over
//   with GLib's futex locks, which ThreadSanitizer cannot see.
// - fontconfig's caches live to the end of the process (freeing them with
//   FcFini can abort while pango's loader thread holds one).
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\nleak:libfontconfig.so\n"; }
extern "C" const char* __tsan_default_suppressions() { return "race:libfontconfig.so\n"; }
