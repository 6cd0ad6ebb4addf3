// TParticleStack: the value stack that one run of an operation stream works on. It lives on the stack of the
// running function: at most 255 entries of 1 to 4 floats each in 1,020 floats of storage, each entry's offset
// the running sum of the sizes below it. It also carries what the running operation needs to know: where its
// arguments begin, how many it takes, the step's elapsed milliseconds and the particle's alive mark.
#pragma once

#include <cstdint>
#include <cstring>

struct TParticleStack {
    static constexpr int kMaxEntries = 255;
    static constexpr int kMaxFloats = 1020;

    float values[kMaxFloats];
    uint16_t offsets[kMaxEntries];
    uint8_t sizes[kMaxEntries];
    int count = 0;

    // Set for each operation before it runs.
    int first = 0;
    int argumentCount = 0;
    // Set for each run.
    float elapsed = 0.0f;
    bool alive = true;

    const float* Argument(int i) const { return values + offsets[first + i]; }
    int ArgumentSize(int i) const { return sizes[first + i]; }
    bool IsScalar(int i) const { return sizes[first + i] == 1; }
    float Scalar(int i) const { return values[offsets[first + i]]; }

    // Puts the result at entry `first`, replacing the arguments. False when it would not fit.
    bool Push(const float* result, int size) {
        int offset = first == 0 ? 0 : offsets[first - 1] + sizes[first - 1];
        if (size < 1 || size > 4 || first >= kMaxEntries || offset + size > kMaxFloats)
            return false;
        std::memmove(values + offset, result, sizeof(float) * static_cast<size_t>(size));
        offsets[first] = static_cast<uint16_t>(offset);
        sizes[first] = static_cast<uint8_t>(size);
        count = first + 1;
        return true;
    }
};

// TParticleView: one particle's floats seen as entries, one per allocated member (its offset the member's
// base), so operations read members as they read stack entries.
struct TParticleView {
    float* floats = nullptr;
    int stride = 0;
    const uint8_t* sizes = nullptr;
    const uint16_t* offsets = nullptr;
    int memberCount = 0;

    // True when floats [base, base + size) lie inside the particle.
    bool Holds(int base, int size) const { return base >= 0 && size >= 0 && base + size <= stride; }
};
