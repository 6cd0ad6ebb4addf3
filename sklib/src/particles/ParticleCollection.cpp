// Particle slots: the live ones in an array in creation order, the free ones on a list through an index array.
// Both are made once at Setup; nothing is allocated while particles come and go.
#include "particles/ParticleCollection.h"

void TParticleCollection::Setup(int capacity, int strideFloats, float* storage) {
    // A nonpositive capacity or stride leaves the collection empty after Clear.
    Clear();
    if (capacity <= 0 || strideFloats <= 0)
        return;
    mCapacity = capacity;
    mStride = strideFloats;
    // Storage that is passed in is used without taking ownership; otherwise an owned buffer of
    // capacity × stride floats is made.
    if (storage) {
        mStorage = storage;
    } else {
        mOwned = std::make_unique<float[]>(static_cast<size_t>(capacity) * strideFloats);
        mStorage = mOwned.get();
    }
    mLive.reserve(static_cast<size_t>(capacity));
    mPosition.assign(static_cast<size_t>(capacity), 0);
    mNext.assign(static_cast<size_t>(capacity), kNone);
    // Each slot is pushed in front of the previous one, so the head ends at capacity - 1. Example:
    // with capacity 3, TakeFree hands out 2, then 1, then 0.
    for (int slot = 0; slot < capacity; ++slot) {
        mNext[slot] = mFreeHead;
        mFreeHead = static_cast<uint32_t>(slot);
    }
}

void TParticleCollection::Clear() {
    mOwned.reset();
    mStorage = nullptr;
    mCapacity = 0;
    mStride = 0;
    // Swapping with an empty vector releases the reserved room, which clear would keep.
    std::vector<uint32_t>().swap(mLive);
    mPosition.clear();
    mNext.clear();
    mFreeHead = kNone;
}

uint32_t TParticleCollection::TakeFree() {
    uint32_t slot = mFreeHead;
    if (slot != kNone)
        mFreeHead = mNext[slot];
    return slot;
}

void TParticleCollection::AppendLive(uint32_t slot) {
    mPosition[slot] = static_cast<uint32_t>(mLive.size());
    mLive.push_back(slot);
}

void TParticleCollection::KeepLive(const bool* keep) {
    // The live array is compacted in place: kept never passes i, so a write never overtakes a
    // later read. keep needs one entry per live particle. Example: live [5,2,7] with keep [1,0,1]
    // becomes [5,7], with positions 0 and 1 and free head 2.
    size_t kept = 0;
    for (size_t i = 0; i < mLive.size(); ++i) {
        const uint32_t slot = mLive[i];
        if (keep[i]) {
            mPosition[slot] = static_cast<uint32_t>(kept);
            mLive[kept++] = slot;
        } else {
            mNext[slot] = mFreeHead;
            mFreeHead = slot;
        }
    }
    mLive.resize(kept);
}

uint32_t TParticleCollection::NextLive(uint32_t slot) const {
    // The slot must be live, because mPosition is kept up to date only for live slots.
    const size_t next = static_cast<size_t>(mPosition[slot]) + 1;
    return next < mLive.size() ? mLive[next] : kNone;
}
