// Linked into every test program: the system libraries (fontconfig, pango, cairo and the
// rest) keep caches that live until exit, which the leak checker must not count.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\n"
         "leak:libgobject\nleak:libpixman\nleak:libfreetype\n";
}
