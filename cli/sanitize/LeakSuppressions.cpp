// What LeakSanitizer is not to report in a sanitizer build: cairo 1.16 keeps
// one buffer of the PDF font subsetting after its surface is finished and
// destroyed, which no caller can free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcairo.so\n"; }
