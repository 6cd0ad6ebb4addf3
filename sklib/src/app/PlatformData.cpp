// Construction and destruction of the platform state (the owned types are complete here).
#include "app/PlatformData.h"

#include "config/StringTable.h"
#include "files/AssetManager.h"
#include "platform/Automation.h"
#include "platform/EventPump.h"
#include "platform/InstanceGuard.h"
#include "platform/PlatformBackend.h"
#include "render/Renderer.h"
#include "sound/SoundManager.h"
#include "tasks/TaskList.h"
#include "window/WindowManager.h"

TPlatformData::TPlatformData() = default;
TPlatformData::~TPlatformData() = default;
