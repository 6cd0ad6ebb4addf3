// The pooled particle systems of the game's screens.
#include "game/effects/ParticlePool.h"

#include "script/Script.h"

void SParticlePool::Create(int count) {
    mSystems.clear();
    mIndex = 0;
    for (int i = 0; i < count; ++i)
        mSystems.push_back(std::make_unique<SParticleSystem>());
}

// A description that the first system cannot load is not tried on the others: one log line, not one per system.
bool SParticlePool::Load(const std::string& script) {
    for (auto& system : mSystems)
        if (!system->Load(script))
            return false;
    return true;
}

void SParticlePool::Update(uint32_t ms) {
    for (auto& system : mSystems)
        system->Update(ms);
}

void SParticlePool::Draw(float offsetX, float offsetY) {
    for (auto& system : mSystems)
        system->Draw(system->X() + offsetX, system->Y() + offsetY);
}

void SParticlePool::Trigger(float x, float y) {
    if (mSystems.empty())
        return;
    SParticleSystem& system = *mSystems[static_cast<size_t>(mIndex)];
    system.SetPosition(x, y);
    system.Script().DoLuaString("gActive = true; totalage=0;");
    mIndex = (mIndex + 1) % static_cast<int>(mSystems.size());
}

int SParticlePool::LiveCount() const {
    int live = 0;
    for (const auto& system : mSystems)
        live += system->LiveCount();
    return live;
}
