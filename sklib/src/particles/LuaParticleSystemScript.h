// The script side of a particle system: the functions the engine registers in each system's state, the
// compiler of rule expressions, and the particle library run before the system's own script.
#pragma once

#include <string>

class TLuaParticleSystem;
class TScript;

// Registers the engine's particle functions and operation constructors in the system's state, creates
// "ParticleMemberMT" and runs the particle library.
void OpenParticleScript(TLuaParticleSystem& system, TScript& script);
// Calls the script's global Update with the step in seconds; false when it fails (the error is logged).
bool CallParticleUpdate(TScript& script, double seconds);
// Runs a loaded script file (its compiled chunk) in the state; false when it does not load.
bool RunParticleChunk(TScript& script, const std::string& chunk, const std::string& name);
