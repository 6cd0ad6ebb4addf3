// TControlSound: a sound a control plays (a button's click or rollover), kept by its asset name and loaded
// through the sound manager. A name the manager cannot load (a missing file, not ".ogg") leaves the control
// silent; a control made before the sound manager loads its sound when it first plays.
#pragma once

#include <memory>
#include <string>

class TSound;

class TControlSound {
public:
    TControlSound();
    ~TControlSound();
    // Remembers the sound of that name (empty: no sound) and loads it when a sound manager runs.
    void Load(const std::string& name);
    // Plays the sound once through the sound manager; without a manager or a loadable sound, nothing is heard.
    void Play();
    const std::string& GetName() const { return mName; }
    bool IsSet() const { return !mName.empty(); }
    // How many times Play was asked for (a sound that is set).
    int PlayCount() const { return mPlays; }
    // The loaded sound, or null (not loadable, or no sound manager yet).
    const std::shared_ptr<TSound>& GetSound() const { return mSound; }

private:
    bool TryLoad();

    std::string mName;
    std::shared_ptr<TSound> mSound;
    bool mFailed = false;
    int mPlays = 0;
};
