#pragma once
#include <string>

#include "engine/Signal.h"
#include "services/ServiceTask.h"

namespace m2 {

struct PushMessage {
    std::string From;
    std::string Body;
};

// What the game asks of a push-messaging service.
class PushPlatform {
public:
    virtual ~PushPlatform() = default;
    eng::Signal<const std::string&> TokenReceived;
    eng::Signal<const PushMessage&> MessageReceived;
    // Completes on the main thread.
    virtual ServiceTaskRef SubscribeAsync(const std::string& topic) = 0;
};

}  // namespace m2
