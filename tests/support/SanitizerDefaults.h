#pragma once
// Defaults the sanitizer runtimes read at start-up, for the test programs, the
// fuzz seed replays and the fuzzers. Include it in exactly one file of a
// program: the one that defines main (a fuzzer links fuzz/SanitizerDefaults.cpp,
// since libFuzzer owns its main).
//
// intercept_tls_get_addr=0: the runtimes of GCC up to 13 and LLVM up to 16 take
// a dynamic thread-local block whose address lies 16 bytes past a page
// boundary for a block of glibc before 2.25 and read its size from the two
// words before it. A block that glibc 2.36 puts there by chance (Qt's image
// plugins load libjpeg-turbo, which keeps its SIMD choice thread-local) then
// gives the leak checker a bogus range to scan, and its tracer dies at exit
// after every test has passed; where the block lands depends on the machine.
// Without the interception the checker still finds what such blocks point
// to: glibc's table of a thread's blocks is itself an ordinary allocation,
// reached from the thread's static storage, which is scanned.
//
// Only fontconfig's process-lifetime caches are exempt from leak checking; a
// broader exemption (say, any stack through Qt) would hide leaks of our own
// objects, since all event-driven code runs under Qt frames.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
