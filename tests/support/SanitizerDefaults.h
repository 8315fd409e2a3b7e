#pragma once
// Defaults the sanitizer runtimes read at start-up, for the test programs and
// the fuzz seed replays. Include it in exactly one file of a program: the one
// that defines main. Only fontconfig's process-lifetime caches are exempt from
// leak checking; a broader exemption (say, any stack through Qt) would hide
// leaks of our own objects, since all event-driven code runs under Qt frames.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
