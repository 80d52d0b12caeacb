#include "services/local/LocalServices.h"

#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "services/local/LocalStore.h"
#include "services/local/TcpPing.h"

namespace m2 {

std::unique_ptr<ServiceBridges> MakeLocalServices(const LocalServiceOptions& options, Settings settings) {
    ServicePlatform platform;
    LocalStore::Options store;
    store.Engine = options.Engine;
    store.Files = options.Files;
    store.Canvas = options.Canvas;
    store.JournalFolder = options.Engine->Store().Root();
    store.AnswerSeconds = settings.StoreAnswerSeconds;
    store.Locale = [] { return Loc::Locale().empty() ? std::string("en") : Loc::Locale(); };
    auto localStore = std::make_unique<LocalStore>(std::move(store));
    LocalStore* storePtr = localStore.get();
    platform.Store = std::move(localStore);
    platform.Ping = std::make_unique<TcpPingPlatform>();
    platform.DefaultPingAddress = [storePtr] { return storePtr->Address(); };
    return std::make_unique<ServiceBridges>(std::move(platform), std::move(settings));
}

}  // namespace m2
