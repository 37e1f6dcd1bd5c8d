// The leak checker's defaults in every test program of the sanitizer build.

// The leak checker takes some of glibc's dynamic TLS blocks (the GL driver's, in a library opened
// at run time) for an older glibc's, by where they happen to land, and crashes at exit scanning
// them. Our code has static TLS only, which is still scanned.
extern "C" const char* __lsan_default_options() {
    return "intercept_tls_get_addr=0";
}
