// TStreamNotify: callbacks a sound's data may receive about its streams. The game uses none of them; they are
// kept as the hook where a sound learns that one of its streams started or finished.
#pragma once

class TStreamNotify {
public:
    virtual ~TStreamNotify() = default;
    virtual void OnStreamStarted() {}
    virtual void OnStreamFinished() {}
};
