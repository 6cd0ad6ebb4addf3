// Particle slots kept on two intrusive lists over index arrays made once at Setup.
#include "graphics/particles/ParticleCollection.h"

void TParticleCollection::Setup(int capacity, int strideFloats, float* storage) {
    Clear();
    if (capacity <= 0 || strideFloats <= 0)
        return;
    mCapacity = capacity;
    mStride = strideFloats;
    if (storage) {
        mStorage = storage;
    } else {
        // Storage is allocated only when none is given; storage supplied by the caller is not
        // freed by Clear.
        mOwned = std::make_unique<float[]>(static_cast<size_t>(capacity) * strideFloats);
        mStorage = mOwned.get();
    }
    mNext.assign(static_cast<size_t>(capacity), kNone);
    mPrev.assign(static_cast<size_t>(capacity), kNone);
    // Each slot is pushed in front of the previous one, so capacity 3 gives the free list 2, 1, 0.
    // Slot 0 links to kNone because Clear reset mFreeHead.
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
    mNext.clear();
    mPrev.clear();
    mLiveHead = mLiveTail = mFreeHead = kNone;
    mLiveCount = 0;
}

// mNext[slot] is left stale; AppendLive overwrites it.
uint32_t TParticleCollection::TakeFree() {
    uint32_t slot = mFreeHead;
    if (slot != kNone)
        mFreeHead = mNext[slot];
    return slot;
}

void TParticleCollection::AppendLive(uint32_t slot) {
    mNext[slot] = kNone;
    mPrev[slot] = mLiveTail;
    if (mLiveTail != kNone)
        mNext[mLiveTail] = slot;
    else
        mLiveHead = slot;
    mLiveTail = slot;
    ++mLiveCount;
}

// Unlinks the slot from the live list, updating head or tail at either end. It answers the next
// live slot, so a loop can run slot = FreeLive(slot) while walking the list.
uint32_t TParticleCollection::FreeLive(uint32_t slot) {
    uint32_t next = mNext[slot];
    uint32_t prev = mPrev[slot];
    if (prev != kNone)
        mNext[prev] = next;
    else
        mLiveHead = next;
    if (next != kNone)
        mPrev[next] = prev;
    else
        mLiveTail = prev;
    // The freed slot goes to the front of the free list, so it is the next one TakeFree hands out.
    mNext[slot] = mFreeHead;
    mFreeHead = slot;
    --mLiveCount;
    return next;
}
