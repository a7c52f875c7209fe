// A module for the loader's test: one exported function, found by name after loading.

extern "C" __attribute__((visibility("default"))) int tolvex_test_answer() {
    return 42;
}
