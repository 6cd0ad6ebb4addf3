// Construction and destruction of the platform state (the owned types are complete here).
#include "core/PlatformData.h"

#include "core/AssetManager.h"
#include "core/StringTable.h"
#include "core/TaskList.h"
#include "core/WindowManager.h"
#include "graphics/Renderer.h"
#include "platform/Automation.h"
#include "platform/EventPump.h"
#include "platform/InstanceGuard.h"
#include "platform/PlatformBackend.h"
#include "sound/SoundManager.h"

TPlatformData::TPlatformData() = default;
TPlatformData::~TPlatformData() = default;
