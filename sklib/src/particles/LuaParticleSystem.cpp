// The particle system's life: reset, loading a description, creating particles, stepping and drawing.
#include "particles/LuaParticleSystem.h"

#include "base/Log.h"
#include "files/FileIndex.h"
#include "particles/2dParticleRenderer.h"
#include "particles/LuaParticleSystemScript.h"
#include "particles/ParticleCollection.h"
#include "particles/ParticleRandom.h"
#include "particles/ParticleStack.h"
#include "render/Texture.h"
#include "script/Script.h"
#include "script/ScriptCode.h"
#include "sprites/AnimatedTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The random source is acquired here and released in the destructor. Reset then builds the first
// script state, named "(particle text)" while no file name is known.
TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer) : mRenderer(renderer) {
    if (!mRenderer) {
        mOwnedRenderer = std::make_unique<T2dParticleRenderer>();
        mRenderer = mOwnedRenderer.get();
    }
    mCollection = std::make_unique<TParticleCollection>();
    TParticleRandom::Acquire();
    Reset();
}

// The script state was opened with this system, so it goes first. The collection was set up with a
// raw pointer into mParticleBuffer, so it is freed before the buffer.
TLuaParticleSystem::~TLuaParticleSystem() {
    mScript.reset();
    mCollection.reset();
    mParticleBuffer.reset();
    mOwnedRenderer.reset();
    TParticleRandom::Release();
}

// mAlphaFactor and mDone are left as they are. mFactories is filled before OpenParticleScript is
// handed this system.
void TLuaParticleSystem::Reset() {
    mScript.reset();
    mCompileStream.clear();
    mAnimStream.clear();
    mInitStream.clear();
    mInitProgram = TParticleProgram();
    mAnimProgram = TParticleProgram();
    mMemberSizes.clear();
    mMemberOffsets.clear();
    mCollection->Clear();
    mParticleBuffer.reset();
    mStride = 0;
    mAccumulator = 0.0f;
    mFailed = false;

    // Particle descriptions are data: a budget per call, a memory cap, no package, io or os.
    mScript = std::make_shared<TScript>(TScriptKind::kData, mFileName.empty() ? "(particle text)" : mFileName);
    mFactories.clear();
    for (const TParticleFunctionName& entry : ParticleFunctionNames())
        mFactories[entry.name] = entry.factory;
    OpenParticleScript(*this, *mScript);
}

bool TLuaParticleSystem::Load(const std::string& name) {
    // The test looks anywhere in the name, so "smoke.lua.txt" is still taken as a file name.
    if (name.find(".lua") == std::string::npos) {
        const bool ran = mScript->DoLuaString(name);
        mDone = false;
        return ran;
    }
    if (!FileExists(name)) {
        Log("ERROR: Particle description %s not found", name.c_str());
        return false;
    }
    mFileName = name;
    mScript->SetDataName(name);
    size_t slash = name.find_last_of('/');
    // The folder keeps its slash: "fx/smoke.lua" gives "fx/", and a bare name gives "".
    mBaseFolder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // "require" in a description goes through the script host's search list: beside the description first,
    // then the asset folders.
    mScript->SetGlobalText("LUA_PATH", mBaseFolder + "?;assets/?;assets/fx/?");
    std::string error;
    mScriptCode = TScriptCode::Get(name, error);
    if (!mScriptCode) {
        Log("ERROR: Particle description %s does not compile: %s", name.c_str(), error.c_str());
        return false;
    }
    // The chunk can run to its end while Allocate has set mFailed, so both are checked.
    if (!RunParticleChunk(*mScript, mScriptCode->Chunk(), name) || mFailed) {
        Drop();
        return false;
    }
    mDone = false;
    return true;
}

int TLuaParticleSystem::LiveCount() const {
    return mCollection->LiveCount();
}

// Members are laid out one after another at the running stride. From 0, Allocate(2) and then
// Allocate(3) answer 0 and 2 and leave the stride at 5. A zero size records an empty member at the
// current base.
int TLuaParticleSystem::Allocate(int n) {
    int base = mStride;
    if (n < 0 || mStride + n > kMaxStride) {
        mFailed = true;
        return -1;
    }
    mStride = static_cast<uint8_t>(mStride + n);
    mMemberSizes.push_back(static_cast<uint8_t>(n));
    mMemberOffsets.push_back(static_cast<uint16_t>(base));
    return base;
}

// Any existing particles are discarded first. When the stride is too small, no buffer is made and
// the collection stays cleared.
void TLuaParticleSystem::SetNumParticles(int n) {
    mParticleBuffer.reset();
    mCollection->Clear();
    if (n > kMaxParticles) {
        Log("ERROR: SetNumParticles(%d) is more than %d particles; %d are made", n, kMaxParticles, kMaxParticles);
        n = kMaxParticles;
    }
    // Every particle carries at least the floats the renderer reads.
    if (mStride < mRenderer->DefaultParticleSize()) {
        Log("ERROR: SetNumParticles: a particle of %d floats is smaller than the renderer's %d", mStride,
            mRenderer->DefaultParticleSize());
        return;
    }
    if (n <= 0)
        return;
    mParticleBuffer = std::make_unique<float[]>(static_cast<size_t>(n) * mStride);
    mAliveMarks = std::make_unique<bool[]>(static_cast<size_t>(n));
    mCollection->Setup(n, mStride, mParticleBuffer.get());
}

// The program is rebuilt only when its stream or stride changed. The compiled path splits n into
// blocks of kBlock, offsetting alive by the same amount so each mark stays with its slot.
void TLuaParticleSystem::RunStream(const TParticleStream& stream, TParticleProgram& program, const uint32_t* slots,
                                   int n, float elapsed, bool* alive) {
    const int stride = mCollection->Stride();
    if (!program.IsBuiltFor(stream, stride))
        program.Build(stream, stride);
    if (program.IsCompiled()) {
        program.Begin(elapsed);
        for (int first = 0; first < n; first += TParticleProgram::kBlock)
            program.Run(mCollection->Storage(), stride, slots + first, std::min(n - first, TParticleProgram::kBlock),
                        alive + first);
        return;
    }
    TParticleView view;
    view.stride = stride;
    view.sizes = mMemberSizes.data();
    view.offsets = mMemberOffsets.data();
    view.memberCount = static_cast<int>(mMemberSizes.size());
    for (int i = 0; i < n; ++i) {
        view.floats = mCollection->Particle(slots[i]);
        RunParticleStream(stream, view, elapsed, alive[i]);
    }
}

// Fractional counts carry over. With 2.5, the accumulator goes 2.5, 1.5, 0.5, making 3 and leaving
// -0.5. The next 2.5 brings it to 2.0, making 2 and leaving 0, so the average is 2.5 per call.
void TLuaParticleSystem::CreateParticles(double count) {
    if (mCollection->Capacity() == 0 || !std::isfinite(count))
        return;
    mAccumulator += static_cast<float>(count);
    const int stride = mCollection->Stride();
    const int defaults = std::min(stride, mRenderer->DefaultParticleSize());
    uint32_t slots[TParticleProgram::kBlock];
    bool alive[TParticleProgram::kBlock];
    bool slotsLeft = true;
    // Particles are made a block at a time; each takes 1 from the accumulator before it looks for a slot.
    while (slotsLeft && mAccumulator > 0.0f) {
        int n = 0;
        while (n < TParticleProgram::kBlock && mAccumulator > 0.0f) {
            mAccumulator -= 1.0f;
            const uint32_t slot = mCollection->TakeFree();
            // The 1 already taken for this particle is not given back. Creation stops for this
            // call, and the rest of the accumulator waits for the next.
            if (slot == TParticleCollection::kNone) {
                slotsLeft = false;
                break;
            }
            float* particle = mCollection->Particle(slot);
            // Members past the renderer's defaults start at zero. Only min(stride, default size)
            // floats are copied.
            std::fill(particle, particle + stride, 0.0f);
            std::memcpy(particle, mRenderer->DefaultParticle(), sizeof(float) * static_cast<size_t>(defaults));
            slots[n] = slot;
            alive[n] = true;
            ++n;
        }
        if (n == 0)
            break;
        // Creation runs the init stream with an elapsed time of 0.
        RunStream(mInitStream, mInitProgram, slots, n, 0.0f, alive);
        // A particle joins the live list even when its creation cleared the alive mark.
        for (int i = 0; i < n; ++i)
            mCollection->AppendLive(slots[i]);
    }
}

void TLuaParticleSystem::Drop() {
    mFailed = true;
    mCollection->Clear();
    mParticleBuffer.reset();
}

void TLuaParticleSystem::Update(uint32_t ms) {
    if (mFailed)
        return;
    // An effect whose step fails is dropped: its error was logged once, naming its file.
    if (!CallParticleUpdate(*mScript, ms / 1000.0)) {
        Drop();
        return;
    }
    const int count = mCollection->LiveCount();
    if (count == 0)
        return;
    // Every live particle starts marked alive, so only the stream's clearing removes one.
    std::fill(mAliveMarks.get(), mAliveMarks.get() + count, true);
    RunStream(mAnimStream, mAnimProgram, mCollection->LiveSlots(), count, static_cast<float>(ms), mAliveMarks.get());
    // Those whose mark was cleared go, in list order, each to the front of the free list.
    mCollection->KeepLive(mAliveMarks.get());
}

bool TLuaParticleSystem::Draw(float x, float y, float z) {
    if (mCollection->LiveCount() == 0)
        return false;
    mRenderer->Draw(TVec3{x, y, z}, mAlphaFactor, *mCollection, mCollection->LiveCount());
    return true;
}

void TLuaParticleSystem::AccumulateInitStream() {
    // The moved-from elements stay in the compile stream until it is cleared, so the clear is
    // needed.
    std::move(mCompileStream.begin(), mCompileStream.end(), std::back_inserter(mInitStream));
    mCompileStream.clear();
}

void TLuaParticleSystem::AccumulateAnimStream() {
    std::move(mCompileStream.begin(), mCompileStream.end(), std::back_inserter(mAnimStream));
    mCompileStream.clear();
}

void TLuaParticleSystem::SetRendererOption1(const std::string& name, double value) {
    mRenderer->SetOption(name, value);
}

void TLuaParticleSystem::SetTextureByName(const std::string& name) {
    const std::string full = mBaseFolder + name;
    // A ".xml" ending picks the animated loader. The name is always taken relative to the
    // description's folder.
    const bool animated = full.size() >= 4 && full.compare(full.size() - 4, 4, ".xml") == 0;
    std::shared_ptr<TTexture> texture = animated ? GetAnimatedTexture(full) : GetTexture(full);
    if (!texture) {
        Log("ERROR: Particle texture %s not found", full.c_str());
        return;
    }
    mRenderer->SetTexture(texture);
}

std::shared_ptr<TParticleFunction> TLuaParticleSystem::MakeOperation(const std::string& name) const {
    auto it = mFactories.find(name);
    // The factory runs on every call, so each caller gets a fresh operation. An unknown name gives
    // null.
    return it == mFactories.end() ? nullptr : it->second();
}
