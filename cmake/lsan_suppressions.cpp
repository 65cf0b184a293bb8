// Linked into every test program: the system libraries (fontconfig, pango, cairo and the
// rest) keep caches that live until exit, which the leak checker must not count.
//
// A pattern matches any frame of a leak's stack. GLib and GObject are in the stack of all
// that our code does in their callbacks (a main loop, a signal), so they are named by the
// frame that allocates, GLib's allocator (and its thread keys, which take plain malloc),
// never by the library: that would hide our own leaks made under them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\n"
         "leak:libpixman\nleak:libfreetype\n"
         "leak:g_malloc\nleak:g_realloc\nleak:g_try_malloc\nleak:g_try_realloc\n"
         "leak:g_slice_alloc\nleak:g_private_get\nleak:g_private_set\n";
}
