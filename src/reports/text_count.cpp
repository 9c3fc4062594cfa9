// Counting display lines fast: the bytes are sorted 64 at a time into two
// bit masks (line feeds; other bytes below 14, which may be CR, TAB or NUL),
// and a word of 64 bytes with line feeds alone is counted from the masks'
// facts. Any other word goes through scan_byte, the rule itself.
#include <algorithm>
#include <bit>

#include "reports/text_lines.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int word_bytes = 64;
constexpr int words_per_round = 64;

// What a word of 64 bytes holds, found from its two masks: line feeds, and
// other bytes below 14 (CR, TAB, NUL and the rare rest).
struct WordFacts {
    std::uint8_t feeds;   // how many line feeds
    std::uint8_t first;   // offset of the first, 64 when none
    std::uint8_t last;    // offset of the last
    bool plain;           // no other byte below 14
};

// Inlined into each classifier, so that the bit counts take the machine's
// own instructions where the classifier's target has them.
[[gnu::always_inline]] inline WordFacts facts_of(std::uint64_t feeds, std::uint64_t others)
{
    return {static_cast<std::uint8_t>(std::popcount(feeds)), static_cast<std::uint8_t>(std::countr_zero(feeds)),
            static_cast<std::uint8_t>(word_bytes - 1 - std::countl_zero(feeds | 1)), others == 0};
}

using Classifier = void (*)(const std::uint8_t* bytes, int words, WordFacts* facts);

[[maybe_unused]] void classify_plain(const std::uint8_t* bytes, int words, WordFacts* facts)
{
    for (int w = 0; w < words; ++w, bytes += word_bytes) {
        std::uint64_t f = 0, o = 0;
        for (int i = 0; i < word_bytes; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (bytes[i] == '\n')
                f |= bit;
            else if (bytes[i] < 14)
                o |= bit;
        }
        facts[w] = facts_of(f, o);
    }
}

#if defined(__x86_64__)
void classify_sse2(const std::uint8_t* bytes, int words, WordFacts* facts)
{
    const __m128i lf = _mm_set1_epi8('\n'), low = _mm_set1_epi8(13);
    for (int w = 0; w < words; ++w, bytes += word_bytes) {
        std::uint64_t f = 0, o = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
            const auto feed = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
            const auto below = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, low), low)));
            f |= std::uint64_t{feed} << (16 * part);
            o |= std::uint64_t{below & ~feed} << (16 * part);
        }
        facts[w] = facts_of(f, o);
    }
}

__attribute__((target("avx2,popcnt,bmi,lzcnt"))) void classify_avx2(const std::uint8_t* bytes, int words,
                                                                    WordFacts* facts)
{
    const __m256i lf = _mm256_set1_epi8('\n'), low = _mm256_set1_epi8(13);
    for (int w = 0; w < words; ++w, bytes += word_bytes) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
        const auto fa = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)));
        const auto fb = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)));
        const auto la = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(a, low), low)));
        const auto lb = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(b, low), low)));
        const std::uint64_t f = fa | std::uint64_t{fb} << 32;
        facts[w] = facts_of(f, (la | std::uint64_t{lb} << 32) & ~f);
    }
}

Classifier choose_classifier()
{
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    return avx2 ? classify_avx2 : classify_sse2;
}
#else
Classifier choose_classifier() { return classify_plain; }
#endif

const Classifier classify = choose_classifier();

// The sink of the byte-by-byte path: it places nothing, remembers the last
// line start it passed and stops at the wanted line.
struct Passing {
    explicit Passing(std::int64_t stop) : stop_at(stop) {}
    std::int64_t stop_at;
    bool ended = false, stopped = false;
    ScanState start;
    void put(char, int) {}
    bool line_done(const ScanState& next, int)
    {
        ended = true;
        start = next;
        if (next.line < stop_at) return true;
        stopped = true;
        return false;
    }
};

// One word by the rule; true when the count stopped in it.
bool word_by_bytes(ScanState& s, const std::uint8_t* bytes, int size, LineCounter& counter)
{
    Passing sink(counter.stop_at);
    for (int i = 0; i < size; ++i)
        if (!scan_byte(s, bytes[i], sink)) break;
    if (sink.ended && !sink.stopped) counter.offer(sink.start);
    return sink.stopped;
}

// One word of line feeds and ordinary bytes from its facts; false when it
// must go byte by byte (it would reach the line the count stops at).
bool word_by_facts(ScanState& s, const WordFacts& w, LineCounter& counter)
{
    ScanState start;
    if (w.feeds == 0) {
        if (s.col + word_bytes < text_line_width) {
            s.col += word_bytes;
            s.pos += word_bytes;
            return true;
        }
        // One wrap: the column reaches 77 inside the word; at its last byte,
        // a line end that follows belongs to the full line.
        if (s.line + 1 >= counter.stop_at) return false;
        start.pos = s.pos + (text_line_width - s.col);
        start.line = s.line + 1;
        s.line = start.line;
        s.col = s.col + word_bytes - text_line_width;
        s.after_wrap = s.col == 0;
        start.after_wrap = s.after_wrap;
    } else {
        // A wrap before the first line feed makes a line of its own, unless
        // the line feed comes right at the wrap and ends the full line.
        const int wraps = s.col + w.first > text_line_width ? 1 : 0;
        const std::int64_t line = s.line + w.feeds + wraps;
        if (line >= counter.stop_at) return false;
        start.pos = s.pos + w.last + 1;
        start.line = line;
        s.line = line;
        s.col = word_bytes - 1 - w.last;
    }
    s.pos += word_bytes;
    counter.offer(start);
    return true;
}

}  // namespace

bool count_lines(ScanState& s, const std::uint8_t* bytes, std::size_t size, LineCounter& counter)
{
    if (s.col == 0 && s.line >= counter.stop_at) return true;
    WordFacts facts[words_per_round];
    std::size_t done = 0;
    while (size - done >= word_bytes) {
        const int words = static_cast<int>(std::min<std::size_t>((size - done) / word_bytes, words_per_round));
        classify(bytes + done, words, facts);
        for (int w = 0; w < words; ++w, done += word_bytes) {
            if (facts[w].plain && !s.pending() && word_by_facts(s, facts[w], counter)) continue;
            if (word_by_bytes(s, bytes + done, word_bytes, counter)) return true;
        }
    }
    return word_by_bytes(s, bytes + done, static_cast<int>(size - done), counter);
}
