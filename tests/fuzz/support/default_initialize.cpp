// The process set-up of a fuzz target that defines no LLVMFuzzerInitialize of its own: a quiet process with
// a private data folder, so that no target writes logs or records into the developer's own data folder.
// A target's own definition takes the place of this weak one.

#include "fuzz/support/fuzz_support.h"

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}
