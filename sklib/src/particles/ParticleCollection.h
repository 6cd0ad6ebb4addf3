// TParticleCollection: the particle slots of one system in one buffer, with the live particles in creation
// order and the free slots most recently freed first. Creation and death only move slots between the lists.
// The live list is kept as an array of slots, so a step walks it without chasing links.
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
    int LiveCount() const { return static_cast<int>(mLive.size()); }
    float* Storage() const { return mStorage; }
    float* Particle(uint32_t slot) const { return mStorage + static_cast<size_t>(slot) * mStride; }

    // The first free slot, taken off the free list; kNone when there is none.
    uint32_t TakeFree();
    void AppendLive(uint32_t slot);
    // Removes the live particles whose mark is clear (keep[i] for the i-th live particle), keeping the order of
    // the others. The removed slots go to the front of the free list one after another in list order, as if
    // each had been freed in turn.
    void KeepLive(const bool* keep);

    // The live slots in creation order (LiveCount of them).
    const uint32_t* LiveSlots() const { return mLive.data(); }
    uint32_t FirstLive() const { return mLive.empty() ? kNone : mLive.front(); }
    uint32_t NextLive(uint32_t slot) const;
    uint32_t FirstFree() const { return mFreeHead; }

private:
    float* mStorage = nullptr;
    std::unique_ptr<float[]> mOwned;
    int mCapacity = 0;
    int mStride = 0;
    std::vector<uint32_t> mLive;     // Live slots in creation order; room for every slot is made at Setup
    std::vector<uint32_t> mPosition; // Live slots: their place in mLive
    std::vector<uint32_t> mNext;     // Free slots: the next free slot
    uint32_t mFreeHead = kNone;
};
