#include "events/EventsContext.h"

#include "engine/Scene.h"
#include "ui/UiChestOpening.h"
#include "ui/UiHierarhy.h"
#include "ui/UiMainScreen.h"

namespace m2 {

eng::TaskRef EventsContext::Co(eng::Task task) const { return Ui->Co(std::move(task)); }

eng::GameObject* EventsContext::LeftPanel() const { return Ui->MainScreen->LeftPanel; }
eng::GameObject* EventsContext::RightPanel() const { return Ui->MainScreen->RightPanel; }

namespace {
// Holds the turn while the pop-up runs; a task stopped half-way gives it back too.
struct Turn {
    std::shared_ptr<bool> busy;
    explicit Turn(std::shared_ptr<bool> b) : busy(std::move(b)) { *busy = true; }
    ~Turn() { *busy = false; }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
};

eng::Task RunInTurn(std::shared_ptr<bool> busy, eng::Handle<ui::UiMainScreen> map, eng::Task popUp) {
    // The events' pop-ups belong to the map: one waiting while a level is played shows on the
    // way back.
    auto free = [busy, map] { return !*busy && map && map->Owner()->ActiveInHierarchy(); };
    co_await eng::Until(free);
    Turn turn(busy);
    co_await std::move(popUp);
}
}  // namespace

eng::Task EventsContext::InTurn(eng::Task popUp) const { return RunInTurn(_popUpBusy, Ui->MainScreen, std::move(popUp)); }

eng::Task EventsContext::ShowChest(std::vector<Resource> rewards, bool purchase) const {
    ui::UiChestOpening* chest = purchase && Ui->IAP_ChestOpen ? Ui->IAP_ChestOpen : Ui->UiChestOpen;
    co_await chest->ShowRewards(rewards, "Money");
}

}  // namespace m2
