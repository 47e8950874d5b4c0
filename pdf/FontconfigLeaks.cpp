// Linked, in a build under the sanitizers, into every program and test
// program that draws PDFs (VOCATREK.OVL, vocatrek, the tests of the PDF
// layer and those above it that print). Under LeakSanitizer, what
// fontconfig allocates once a process (its configuration, parsed when
// pango first looks for a font, and the patterns pango's font map
// matches through it) is never freed and would be reported at exit; it
// does not grow with the runs made. Giving it back is no way out:
// FcFini asserts, and aborts the program, while one of pango's threads
// still holds a pattern.
//
// Only allocations made inside fontconfig are passed over: a pango or
// cairo object that a run forgets to free is still reported (GLib
// allocating with malloc, as the tests' environment asks, so that
// LeakSanitizer can see it), and so is anything of the program's own;
// tests/unit/pdf/LeakSuppressionTest.cpp shows both. Without a sanitizer
// nothing calls this.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The table of suppressions used, which LeakSanitizer prints at the end
// of every run that used one, would stand on a command's standard error
// after its own lines.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
