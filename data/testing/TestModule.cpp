// A shared library that exports nothing the data library looks for: stands in for a damaged or foreign
// file installed under a library's name.
extern "C" __attribute__((visibility("default"))) int TermwiseDataTestModule_Answer() {
    return 42;
}
