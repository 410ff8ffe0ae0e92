#include "text_util.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorla::text {

namespace {

#if defined(__x86_64__)

// The part's first and last bytes are compared against a block of positions at once; only the positions where
// both match are compared in full. Pages repeat a part's first byte everywhere ("/" of every address, "n" of every
// word), which makes a search byte by byte for it slow. An answer is the first match, or the first position not
// looked at (fewer than one block of positions are left from there) with found false.
struct BlockAnswer {
    std::size_t pos;
    bool found;
};

// The first of the block's positions marked in mask (bit n: pos + n) where the whole part stands, if any.
bool firstInBlock(std::string_view text, std::string_view part, std::size_t pos, std::uint32_t mask,
                  std::size_t& found) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t candidate = pos + std::countr_zero(mask);
        if (std::memcmp(text.data() + candidate + 1, part.data() + 1, part.size() - 2) == 0) {
            found = candidate;
            return true;
        }
    }
    return false;
}

BlockAnswer searchSse2(std::string_view text, std::string_view part, std::size_t pos) {
    constexpr std::size_t kBlock = sizeof(__m128i);
    const std::size_t last = part.size() - 1;
    const __m128i first = _mm_set1_epi8(part.front());
    const __m128i final = _mm_set1_epi8(part.back());
    for (std::size_t found = 0; pos + last + kBlock <= text.size(); pos += kBlock) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos + last));
        const auto mask = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        if (mask != 0 && firstInBlock(text, part, pos, mask, found))
            return {found, true};
    }
    return {pos, false};
}

__attribute__((target("avx2"))) BlockAnswer searchAvx2(std::string_view text, std::string_view part, std::size_t pos) {
    constexpr std::size_t kBlock = sizeof(__m256i);
    const std::size_t last = part.size() - 1;
    const __m256i first = _mm256_set1_epi8(part.front());
    const __m256i final = _mm256_set1_epi8(part.back());
    for (std::size_t found = 0; pos + last + kBlock <= text.size(); pos += kBlock) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + pos));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + pos + last));
        const auto mask = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, final))));
        if (mask != 0 && firstInBlock(text, part, pos, mask, found))
            return {found, true};
    }
    return {pos, false};
}

BlockAnswer searchBlocks(std::string_view text, std::string_view part, std::size_t pos) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? searchAvx2(text, part, pos) : searchSse2(text, part, pos);
}

#endif

} // namespace

std::size_t find(std::string_view text, std::string_view part, std::size_t pos) {
#if defined(__x86_64__)
    if (part.size() >= 2 && pos <= text.size() && text.size() - pos >= part.size()) {
        const BlockAnswer answer = searchBlocks(text, part, pos);
        if (answer.found)
            return answer.pos;
        pos = answer.pos;
    }
#endif
    return text.find(part, pos);
}

} // namespace vorla::text
