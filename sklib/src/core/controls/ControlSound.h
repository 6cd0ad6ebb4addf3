// TControlSound: a sound a control plays (a button's click or rollover), kept by its asset name.
// This is the one place where the controls reach the sound manager: until sound playback exists the name is
// kept and Play does nothing.
#pragma once

#include <string>

class TControlSound {
public:
    // Remembers the sound of that name (empty: no sound).
    void Load(const std::string& name);
    void Play();
    const std::string& GetName() const { return mName; }
    bool IsSet() const { return !mName.empty(); }
    // How many times Play was asked for (a sound that is set).
    int PlayCount() const { return mPlays; }

private:
    std::string mName;
    int mPlays = 0;
};
