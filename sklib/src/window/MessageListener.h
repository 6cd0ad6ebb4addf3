// TMessageListener: offered every message that has no target before any window sees it.
#pragma once

class TMessage;

class TMessageListener {
public:
    virtual ~TMessageListener() = default;
    // True when the message was handled (it is then deleted).
    virtual bool Handle(TMessage& message) = 0;
};
