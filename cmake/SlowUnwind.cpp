// Linked into the sanitized build's programs that load the GL driver and
// unload it again before they end: the leak checker records every block's
// stack with the unwinder that reads the unwind tables. The driver is built
// without frame pointers, so the fast unwinder stops at its first frame; once
// the driver is unloaded, such a block names no module at all and no
// suppression can match it. The table-reading unwinder walks on into the
// libraries that stay loaded, whose names the suppressions hold. It makes
// every allocation slower, so only these programs take it. LSAN_OPTIONS
// still overrides it.
extern "C" const char* __lsan_default_options() {
  return "fast_unwind_on_malloc=0";
}
