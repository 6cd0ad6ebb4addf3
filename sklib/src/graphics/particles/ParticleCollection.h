// TParticleCollection: the particle slots of one system in one buffer, with the live particles in creation
// order and the free slots most recently freed first. Creation and death only move slots between the lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TParticleCollection {
public:
    static constexpr uint32_t kNone = 0xffffffffu;

    TParticleCollection() = default;
    TParticleCollection(const TParticleCollection&) = delete;
    TParticleCollection& operator=(const TParticleCollection&) = delete;

    // Drops the previous contents, takes the storage (or makes capacity × stride floats when none is given)
    // and puts every slot on the free list, each in front of the one before.
    void Setup(int capacity, int strideFloats, float* storage);
    // Empties both lists and frees owned storage.
    void Clear();

    int Capacity() const { return mCapacity; }
    int Stride() const { return mStride; }
    int LiveCount() const { return mLiveCount; }
    float* Particle(uint32_t slot) const { return mStorage + static_cast<size_t>(slot) * mStride; }

    // The first free slot, taken off the free list; kNone when there is none.
    uint32_t TakeFree();
    void AppendLive(uint32_t slot);
    // Removes a live slot, puts it at the front of the free list and answers the live slot after it.
    uint32_t FreeLive(uint32_t slot);

    uint32_t FirstLive() const { return mLiveHead; }
    uint32_t NextLive(uint32_t slot) const { return mNext[slot]; }
    uint32_t FirstFree() const { return mFreeHead; }

private:
    float* mStorage = nullptr;
    std::unique_ptr<float[]> mOwned;
    int mCapacity = 0;
    int mStride = 0;
    std::vector<uint32_t> mNext; // Live list links, and the free list's links for free slots
    std::vector<uint32_t> mPrev; // Live list only
    uint32_t mLiveHead = kNone;
    uint32_t mLiveTail = kNone;
    uint32_t mFreeHead = kNone;
    int mLiveCount = 0;
};
