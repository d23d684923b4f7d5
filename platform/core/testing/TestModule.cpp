// A tiny shared library for the module loader's tests: a plain export and a string-resource export.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int TestModule_Add(int a, int b) {
    return a + b;
}

extern "C" __attribute__((visibility("default"))) const char16_t* TermwiseRes_String(unsigned int id) {
    switch (id) {
        case 1:
            return u"Termwise";
        case 57:
            return u"Kurs «Ünïcode» 📚";
        case 100:
            return u"";
        default:
            return nullptr;
    }
}
