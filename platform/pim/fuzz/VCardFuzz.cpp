// Feeds arbitrary bytes to the contact reader. A text is either refused, leaving the fields untouched,
// or read; a contact read and written out again must read back to the same contact.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "VCard.h"

namespace {

using pim::ContactFields;

bool Same(const ContactFields& a, const ContactFields& b) {
    return a.uid == b.uid && a.fileAs == b.fileAs && a.lastName == b.lastName &&
           a.email1Address == b.email1Address && a.officeLocation == b.officeLocation &&
           a.businessTelephoneNumber == b.businessTelephoneNumber && a.body == b.body;
}

void WriteSeed(const std::filesystem::path& file) {
    ContactFields c;
    c.uid = "0b7c6a52-1f0e-4c55-9d4f-6f0d3e1c2a10";
    c.fileAs = c.lastName = CString::FromUtf8("Prof. \xE5\xB1\xB1\xE7\x94\xB0, Ann");
    c.email1Address = u"ann@example.edu";
    c.officeLocation = u"B12 Science Hall; East";
    c.businessTelephoneNumber = u"555-0100";
    c.body = u"Office hours:\nMon 10:00 - 10:50\n";
    std::string text, why;
    if (pim::detail::FormatContact(c, &text, &why)) std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("TERMWISE_FUZZ_SEED_DIR"))
        WriteSeed(std::filesystem::path(seeds) / "seed.vcf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContactFields sentinel;
    sentinel.fileAs = u"untouched";
    ContactFields contact = sentinel;
    std::string why;
    if (!pim::detail::ParseContact(text, &contact, &why)) {
        if (!Same(contact, sentinel) || why.empty()) std::abort();
        return 0;
    }
    std::string again;
    // A read contact can hold a tab or a line break only, both of which the writer takes.
    if (!pim::detail::FormatContact(contact, &again, &why)) std::abort();
    ContactFields back;
    if (!pim::detail::ParseContact(again, &back, &why) || !Same(back, contact)) std::abort();
    return 0;
}
