/*
 * Compares text and builds sort keys through ICU's root collator, with both paths drawing on the
 * same per-thread collators so that their orders agree. CollatorFor creates a collator on first
 * use and sets its strength once. Where ICU cannot supply one, callers fall back to the raw UTF-16
 * data instead of failing.
 */
#include "Collation.h"

#include <memory>

#include <unicode/coll.h>
#include <unicode/ucol.h>

namespace {

// One collator per thread and strength: ICU collators are cheap to use but not to create, and a
// thread-private clone needs no lock.
icu::Collator* CollatorFor(CollationStrength strength) {
    thread_local std::unique_ptr<icu::Collator> collators[2];
    auto& slot = collators[strength == CollationStrength::kIgnoreCase ? 0 : 1];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        // The root locale keeps the order independent of the user's language settings.
        slot.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !slot) return nullptr;
        slot->setStrength(strength == CollationStrength::kIgnoreCase ? icu::Collator::SECONDARY
                                                                     : icu::Collator::TERTIARY);
    }
    return slot.get();
}

// Ignores strength and language: "Z" (0x5A) comes before "a" (0x61) here.
int CodeUnitCompare(std::u16string_view a, std::u16string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CollateCompare(std::u16string_view a, std::u16string_view b, CollationStrength strength) {
    icu::Collator* collator = CollatorFor(strength);
    if (!collator) return CodeUnitCompare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r =
        collator->compare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status)) return CodeUnitCompare(a, b);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string CollationSortKey(std::u16string_view text, CollationStrength strength) {
    icu::Collator* collator = CollatorFor(strength);
    if (!collator) return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    const auto* src = reinterpret_cast<const UChar*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    // A first guess that usually saves a second pass: 9 code units get 9 * 4 + 16 = 52 bytes.
    std::string key(static_cast<std::size_t>(length) * 4 + 16, '\0');
    int32_t needed = collator->getSortKey(src, length, reinterpret_cast<uint8_t*>(key.data()),
                                          static_cast<int32_t>(key.size()));
    // getSortKey returns the full length needed even when the buffer is too small, so one retry at
    // that size is enough.
    if (needed > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(needed));
        needed = collator->getSortKey(src, length, reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    key.resize(static_cast<std::size_t>(needed > 0 ? needed - 1 : 0));  // drop the terminating zero byte
    return key;
}

std::string CollatorVersion() {
    icu::Collator* collator = CollatorFor(CollationStrength::kCaseSensitive);
    // "none" differs from a real version number, so keys stored under it count as outdated once a
    // collator is available.
    if (!collator) return "none";
    UVersionInfo version;
    collator->getVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return text;
}
