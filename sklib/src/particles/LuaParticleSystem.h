// TLuaParticleSystem: a particle system described by a script. The script runs once in a state of the
// system's own, declares the particles' members and states its rules as expressions; the rules are compiled
// into operation streams that run natively over every particle, so no script runs per particle. Each step the
// script's Update is called once and may spawn particles; drawing hands the live particles to the renderer.
#pragma once

#include "particles/ParticleFunction.h"
#include "particles/ParticleProgram.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TParticleCollection;
class TParticleRenderer;
class TScript;
class TScriptCode;

class TLuaParticleSystem {
public:
    // Caps a description's particle count, so a broken number cannot ask for all the memory there is.
    static constexpr int kMaxParticles = 1 << 17;

    // Without a renderer, a T2dParticleRenderer is made and owned. The renderer given must outlive the system.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    virtual ~TLuaParticleSystem();
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // Runs a description: a name without ".lua" is script text; otherwise the file through the compiled-chunk
    // cache, with "require" finding files beside it, then under "assets/" and "assets/fx/". False when the
    // file is missing, or the text or file does not compile or fails while it runs. A system is loaded once.
    virtual bool Load(const std::string& name);
    // One step of `ms` milliseconds: the script's Update(seconds), then the anim stream over every live
    // particle; particles whose alive mark is cleared return to the front of the free list.
    virtual void Update(uint32_t ms);
    // Draws the live particles at the origin; false when none is alive.
    bool Draw(float x, float y, float z = 0.0f);

    // The system's script state, in which owners run statements.
    TScript& Script() { return *mScript; }
    TParticleRenderer& Renderer() { return *mRenderer; }
    const TParticleCollection& Collection() const { return *mCollection; }
    int LiveCount() const;
    float AlphaFactor() const { return mAlphaFactor; }
    void SetAlphaFactor(float factor) { mAlphaFactor = factor; }
    bool IsDone() const { return mDone; }
    // A step or the description failed (logged once): the effect is dropped and does nothing more.
    bool HasFailed() const { return mFailed; }
    // The most floats one particle may hold.
    static constexpr int kMaxStride = 255;
    float CreationAccumulator() const { return mAccumulator; }
    int Stride() const { return mStride; }
    const std::vector<uint8_t>& MemberSizes() const { return mMemberSizes; }
    const TParticleStream& InitStream() const { return mInitStream; }
    const TParticleStream& AnimStream() const { return mAnimStream; }
    const std::string& BaseFolder() const { return mBaseFolder; }

    // The script functions (LuaParticleSystemScript.cpp binds them).
    // A new member of n floats at the current stride: answers its base, or -1 (and the description fails)
    // when a particle would hold more than kMaxStride floats.
    int Allocate(int n);
    void SetNumParticles(int n);
    void CreateParticles(double count);
    void AccumulateInitStream();
    void AccumulateAnimStream();
    void SetRendererOption1(const std::string& name, double value);
    void SetTextureByName(const std::string& name);
    void Done() { mDone = true; }
    // The compile stream, which the next Accumulate… moves to the end of its stream.
    TParticleStream& CompileStream() { return mCompileStream; }
    // The operation of that name, or null.
    std::shared_ptr<TParticleFunction> MakeOperation(const std::string& name) const;

private:
    // Empties everything, makes a new script state, fills the operations and runs the particle library.
    void Reset();
    // Stops the effect for good after a failure.
    void Drop();
    // Runs a stream over n particles (at most a block) with the compiled program, or one by one with the
    // interpreter when the stream needs it.
    void RunStream(const TParticleStream& stream, TParticleProgram& program, const uint32_t* slots, int n,
                   float elapsed, bool* alive);

    TParticleRenderer* mRenderer = nullptr;
    std::unique_ptr<TParticleRenderer> mOwnedRenderer;
    std::unique_ptr<TParticleCollection> mCollection;
    std::shared_ptr<TScript> mScript;
    std::shared_ptr<TScriptCode> mScriptCode;
    std::string mBaseFolder;
    std::unique_ptr<float[]> mParticleBuffer;
    std::unique_ptr<bool[]> mAliveMarks; // One per slot, for a step's run over the live particles
    uint8_t mStride = 0;
    std::vector<uint8_t> mMemberSizes;
    std::vector<uint16_t> mMemberOffsets;
    std::map<std::string, TParticleFunctionFactory> mFactories;
    TParticleStream mInitStream;
    TParticleStream mAnimStream;
    TParticleStream mCompileStream;
    TParticleProgram mInitProgram;
    TParticleProgram mAnimProgram;
    float mAlphaFactor = 1.0f;
    bool mDone = false;
    bool mFailed = false;
    std::string mFileName;
    float mAccumulator = 0.0f;
};
