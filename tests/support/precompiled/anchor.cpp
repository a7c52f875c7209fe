// The one file of the targets that own the tests' precompiled headers: a target needs a source to
// build its precompiled header with.
