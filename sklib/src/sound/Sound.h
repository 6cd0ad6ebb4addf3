// TSound: the cached asset of one sound file (class name "TSound"). Cache key: file name, stream flag and
// group as "%s;%d;%d". Playing it gives a TSoundInstance; the sound keeps the list of its live instances.
#pragma once

#include "files/Asset.h"

#include <memory>
#include <string>
#include <vector>

class TSoundData;
class TSoundInstance;
class TSoundStream;

class TSound : public TAsset {
public:
    static std::shared_ptr<TAsset> ClassId() { return std::make_shared<TSound>(); }
    const char* ClassName() const override { return "TSound"; }
    bool IsKindOf(TAssetClassId id) const override { return id == &TSound::ClassId || TAsset::IsKindOf(id); }

    TSound();
    ~TSound() override;

    // Plays the sound once or looped through the current sound manager. Empty with "Play of uninitialized
    // sound" when it holds no data, or "No Sound Manager" when sound output is not running.
    std::shared_ptr<TSoundInstance> Play(bool loop = false);
    // Stops every play of this sound (also those whose handles were dropped).
    void Stop();
    // True while any play of this sound is going on.
    bool IsPlaying();

    const std::string& FileName() const { return mFileName; }
    int Group() const { return mGroup; }
    bool IsStream() const { return mStream; }
    const std::shared_ptr<TSoundData>& Data() const { return mData; }
    size_t InstanceCount() const { return mInstances.size(); }

    // Set up by the sound manager's GetSound.
    void Setup(const std::string& fileName, bool stream, int group, std::shared_ptr<TSoundData> data);
    // Kept up by TSoundInstance and the manager.
    void AddInstance(TSoundInstance* instance, const std::shared_ptr<TSoundStream>& stream);
    void RemoveInstance(TSoundInstance* instance);

private:
    std::string mFileName;
    bool mStream = false;
    int mGroup = 0;
    std::shared_ptr<TSoundData> mData;
    std::vector<TSoundInstance*> mInstances;
    std::vector<std::weak_ptr<TSoundStream>> mPlays;
};
