// Replay files, screenshot requests and the timed quit.
#include "platform/Automation.h"

#include "base/Log.h"
#include "platform/DisplayDevice.h"
#include "platform/PictureFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {
// Succeeds only when the whole text is digits that fit in 64 bits: "1500" gives 1500, while
// "15ms", "-5", "+5", " 5" and "" all fail, because the parse must end exactly at the text's end.
bool ParseUnsigned(const std::string& text, uint64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
} // namespace

// Appends to `entries` rather than replacing them, and stops at the first bad line. The entries of
// earlier lines stay in place, and `error` names the line.
bool TAutomation::ParseReplay(std::istream& in, std::vector<TReplayEntry>& entries, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // `number` counts every line, skipped ones included, so errors name the real line of the
        // file. A line of only blanks, or a '#' after leading blanks, is skipped.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line);
        long long time = -1;
        TPlatformEvent e;
        // Time is read as a signed value, so a negative time is caught here instead of wrapping
        // into a huge unsigned one.
        if (!(fields >> time >> e.kind >> e.data >> e.x >> e.y >> e.modifiers) || time < 0) {
            error = "line " + std::to_string(number) + ": expected 'time kind data x y modifiers'";
            return false;
        }
        std::string rest;
        // A seventh token rejects the line, so a line with an extra field is reported instead of
        // read silently.
        if (fields >> rest) {
            error = "line " + std::to_string(number) + ": unexpected text '" + rest + "'";
            return false;
        }
        entries.push_back(TReplayEntry{static_cast<uint64_t>(time), e});
    }
    // NextEvent only ever looks at the entry at mNext, so the list must be in time order. The sort
    // is stable, so events with equal times keep their order in the file.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TReplayEntry& a, const TReplayEntry& b) { return a.time < b.time; });
    return true;
}

void TAutomation::SetReplay(std::vector<TReplayEntry> entries) {
    mReplay = std::move(entries);
    // Replay restarts from the first entry of the new list.
    mNext = 0;
}

void TAutomation::AddScreenshot(uint64_t time, const std::string& path) {
    mShots.push_back(TShot{time, path});
}

bool TAutomation::Configure(const std::vector<std::string>& args) {
    bool ok = true;
    for (const std::string& arg : args) {
        // `rfind(prefix, 0) == 0` is a prefix test, and 9 is the length of "--replay=". A bad
        // argument logs and sets the result false but does not stop the loop. Arguments that match
        // no option are ignored, and a later --replay replaces an earlier one.
        if (arg.rfind("--replay=", 0) == 0) {
            std::string path = arg.substr(9);
            std::ifstream in(path);
            std::vector<TReplayEntry> entries;
            std::string error;
            if (!in) {
                Log("ERROR: Cannot open replay file %s", path.c_str());
                ok = false;
            } else if (!ParseReplay(in, entries, error)) {
                Log("ERROR: Replay file %s: %s", path.c_str(), error.c_str());
                ok = false;
            } else {
                SetReplay(std::move(entries));
            }
        } else if (arg.rfind("--screenshot=", 0) == 0) {
            // Splits at the first colon: "--screenshot=2000:a.png" gives time 2000 and path
            // "a.png". A missing colon, a bad time or an empty path is rejected.
            std::string value = arg.substr(13);
            size_t colon = value.find(':');
            uint64_t time = 0;
            if (colon == std::string::npos || !ParseUnsigned(value.substr(0, colon), time) ||
                colon + 1 >= value.size()) {
                Log("ERROR: Bad screenshot request '%s' (expected --screenshot=MS:FILE)", arg.c_str());
                ok = false;
            } else {
                AddScreenshot(time, value.substr(colon + 1));
            }
        } else if (arg == "--wait-clock") {
            mWaitClock = true;
        } else if (arg.rfind("--quit-after=", 0) == 0) {
            uint64_t time = 0;
            // 13 is the length of "--quit-after=" (and of "--screenshot=" above).
            if (!ParseUnsigned(arg.substr(13), time)) {
                Log("ERROR: Bad quit time '%s' (expected --quit-after=MS)", arg.c_str());
                ok = false;
            } else {
                mQuitAfter = time;
            }
        }
    }
    return ok;
}

// Hands out at most one due event per call, so several events due at once take several calls. With
// no clock set Now() is 0, so only entries at time 0 ever come.
bool TAutomation::NextEvent(TPlatformEvent& event) {
    if (mNext >= mReplay.size() || mReplay[mNext].time > Now())
        return false;
    event = mReplay[mNext++].event;
    return true;
}

bool TAutomation::QuitDue() const {
    return mQuitAfter != kNever && Now() >= mQuitAfter;
}

bool TAutomation::ScreenshotDue() const {
    uint64_t now = Now();
    return std::any_of(mShots.begin(), mShots.end(), [now](const TShot& s) { return !s.done && s.time <= now; });
}

// Each shot is marked done before its frame is read or written, so a shot that fails is never
// tried again. The frame is read once and shared by the later due shots; after a failed read, the
// next due shot tries again.
void TAutomation::TakeScreenshots(TDisplayDevice& display) {
    uint64_t now = Now();
    TPicture picture;
    bool read = false;
    for (TShot& shot : mShots) {
        if (shot.done || shot.time > now)
            continue;
        shot.done = true;
        if (!read && !(read = display.ReadFrame(picture))) {
            Log("ERROR: Screenshot %s: the display could not be read", shot.path.c_str());
            continue;
        }
        if (WritePng(shot.path, picture)) {
            Log("Screenshot written: %s", shot.path.c_str());
        }
    }
}
