// MT19937 seeding. std::mt19937 matches the reference single-value seeding; the array seeding of the
// reference needs its own seed sequence, since std::seed_seq computes different state words.
#include "base/MersenneTwister.h"

#include <vector>

namespace {

// A seed sequence whose generate() writes the 624 state words exactly as the reference init_by_array does.
class TInitByArraySeq {
public:
    using result_type = uint32_t;
    explicit TInitByArraySeq(std::span<const uint32_t> key) : mKey(key.begin(), key.end()) {}

    template <class It> void generate(It begin, It end) {
        constexpr int n = 624;
        uint32_t mt[n];
        mt[0] = 19650218u;
        for (int i = 1; i < n; ++i)
            mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);

        int i = 1;
        size_t j = 0;
        const size_t keyLength = mKey.empty() ? 1 : mKey.size();
        for (int k = n > static_cast<int>(keyLength) ? n : static_cast<int>(keyLength); k; --k) {
            uint32_t keyWord = mKey.empty() ? 0 : mKey[j];
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + keyWord + static_cast<uint32_t>(j);
            ++i;
            ++j;
            if (i >= n) {
                mt[0] = mt[n - 1];
                i = 1;
            }
            if (j >= keyLength)
                j = 0;
        }
        for (int k = n - 1; k; --k) {
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
            ++i;
            if (i >= n) {
                mt[0] = mt[n - 1];
                i = 1;
            }
        }
        mt[0] = 0x80000000u; // Non-zero initial state
        int w = 0;
        for (It it = begin; it != end && w < n; ++it)
            *it = mt[w++];
    }

private:
    std::vector<uint32_t> mKey;
};

} // namespace

void TMersenneTwister::Seed(uint32_t seed) {
    mEngine.seed(seed);
}

void TMersenneTwister::SeedByArray(std::span<const uint32_t> key) {
    TInitByArraySeq seq(key);
    mEngine.seed(seq);
}
