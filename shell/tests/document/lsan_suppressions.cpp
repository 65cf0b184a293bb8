// fontconfig, pango and cairo keep process-wide caches that live until exit; the
// thumbnail pictures of these tests reach them through the media library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\n"
         "leak:libgobject\nleak:libpixman\nleak:libfreetype\n";
}
