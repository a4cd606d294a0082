// Part of every program in a sanitized build.

/// Mesa's driver does not free a few blocks of its own. A context or a window that we leak still shows, through the
/// objects that hold it.
extern "C" const char* __lsan_default_suppressions() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A fuzzer ends with Qt's fonts still loaded, and Fontconfig holds their parts by offsets instead of pointers.
    return "leak:_dri.so\nleak:libfontconfig.so";
#else
    return "leak:_dri.so";
#endif
}

/// The sanitizer's own record of the blocks that __tls_get_addr hands out goes wrong for some of the threads of Mesa
/// and Qt, and its leak check then dies scanning one at exit, now and then. The blocks are found without it: they hang
/// from the thread's vector of them, which is on the heap, and that from the thread's static block, which is scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

/// A library that has been unloaded has no name in a stack trace, so the suppression could not match it.
extern "C" int dlclose(void*) { return 0; }
