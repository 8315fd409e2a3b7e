// The sanitizer defaults and leak suppressions of the test programs, for the
// fuzzers too: libFuzzer's leak check at exit would otherwise stop on
// fontconfig's process-lifetime caches.
#include "tests/support/SanitizerDefaults.h"
