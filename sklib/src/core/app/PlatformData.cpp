// Construction and destruction of the platform state (the owned types are complete here).
#include "core/app/PlatformData.h"

#include "core/config/StringTable.h"
#include "core/files/AssetManager.h"
#include "core/tasks/TaskList.h"
#include "core/window/WindowManager.h"
#include "graphics/render/Renderer.h"
#include "platform/Automation.h"
#include "platform/EventPump.h"
#include "platform/InstanceGuard.h"
#include "platform/PlatformBackend.h"
#include "sound/SoundManager.h"

TPlatformData::TPlatformData() = default;
TPlatformData::~TPlatformData() = default;
