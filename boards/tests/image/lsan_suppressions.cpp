// The default font face is probed through fontconfig, whose caches live until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
