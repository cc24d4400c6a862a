// The one source of the precompiled headers' host targets: the build
// needs a file to compile each header for.
