// The home of the test binaries' precompiled GoogleTest headers; it has no
// code of its own.
