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

/// A library that has been unloaded has no name in a stack trace, so the suppression could not match it.
extern "C" int dlclose(void*) { return 0; }
