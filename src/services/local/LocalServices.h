#pragma once
#include <memory>
#include <string>

#include "services/ServiceBridges.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace m2 {

class SaveLoad;

// The services of this machine: the local store (products file, its own dialog, a journal of
// paid purchases), TCP connectivity probes, full-screen advertisements, analytics and crash
// reports as files of the storage folder, remote configuration from a local overrides file and
// push messages that never arrive.
struct LocalServiceOptions {
    eng::Engine* Engine = nullptr;
    const SaveLoad* Files = nullptr;
    eng::GameObject* Canvas = nullptr;  // the interface canvas the services draw on
    std::string BuildId;                // written into crash reports
};

std::unique_ptr<ServiceBridges> MakeLocalServices(const LocalServiceOptions& options, Settings settings);

}  // namespace m2
