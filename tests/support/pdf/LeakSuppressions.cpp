// Linked into every test of the PDF layer. Under LeakSanitizer, what
// fontconfig allocates once a process (its configuration, parsed when
// pango first looks for a font, and the patterns pango's font map
// matches through it) is never freed and would be reported at exit; it
// does not grow with the runs made. Only allocations made inside
// fontconfig are passed over: a pango or cairo object that a run
// forgets to free is still reported (GLib allocating with malloc, as the
// tests' environment asks, so that LeakSanitizer can see it). Without a
// sanitizer nothing calls this.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
