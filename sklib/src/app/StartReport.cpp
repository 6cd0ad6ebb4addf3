// The start lines of the log, and the window icon read from the game data.
#include "app/StartReport.h"

#include "app/PlatformData.h"
#include "base/Log.h"
#include "files/File.h"
#include "platform/PlatformBackend.h"
#include "render/ImageDecoder.h"

#include <sys/utsname.h>

// Words are joined with single blanks. An empty list logs "(none)".
void LogStartReport(const TPlatformData& data, const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    Log("Command line: %s", line.empty() ? "(none)" : line.c_str());
    Log("Game data: %s (%s)", data.folders.data.c_str(), data.folders.dataReason.c_str());
    Log("User folder: %s", data.folders.userData.c_str());
    // The struct is zero-filled, and the system line is skipped when uname fails.
    utsname system{};
    if (uname(&system) == 0)
        Log("System: %s %s %s", system.sysname, system.release, system.machine);
    // Without a backend the driver line is left out.
    if (data.backend)
        Log("Platform: %s", data.backend->DriverInfo().c_str());
}

void SetWindowIconFromAssets(TPlatformData& data, const std::string& iconName) {
    std::string bytes;
    // A missing backend also lands here and is logged as the file not being found.
    if (!data.backend || !ReadWholeFile(iconName, kFileReadBinary, bytes)) {
        Log("No window icon: %s not found", iconName.c_str());
        return;
    }
    TDecodedImage image;
    // A picture that fails to decode sets no icon and returns without logging here.
    if (!DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 256, iconName, image))
        return;
    // The decoder keeps rows a square power of two wide: copy the picture out.
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            pixels[static_cast<size_t>(y) * image.width + x] = image.pixels[static_cast<size_t>(y) * image.side + x];
    // The backend gets tightly packed rows of exactly width × height pixels.
    data.backend->SetWindowIcon(pixels.data(), image.width, image.height);
}
