/*
 * Keeps the outcome of a service call and hands it to whoever registered for it. Continuations
 * wait in a list until End stores the outcome and runs them in order of registration; later ones
 * run at once.
 */
#include "services/ServiceTask.h"

#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

void ServiceTask::ContinueWith(std::function<void(const ServiceTask&)> continuation) {
    if (!continuation) return;
    if (IsCompleted()) continuation(*this);
    else _continuations.push_back(std::move(continuation));
}

void ServiceTask::End(Status status, std::vector<Failure> errors) {
    // The first outcome stands; a later Complete, Cancel or Fault changes nothing.
    if (IsCompleted()) return;
    _status = status;
    _errors = std::move(errors);
    // Moved out before the loop: a continuation that registers another finds the task ended and
    // runs it directly, leaving this list untouched.
    auto continuations = std::move(_continuations);
    _continuations.clear();
    for (auto& c : continuations) c(*this);
}

bool LogTaskCompletion(const ServiceTask& task, const std::string& operation) {
    switch (task.State()) {
        case ServiceTask::Status::Canceled:
            eng::Log::Info(operation + " canceled.");
            return false;
        case ServiceTask::Status::Faulted:
            eng::Log::Warning(operation + " encounted an error.");
            for (const ServiceTask::Failure& f : task.Errors()) {
                // Code 7 gives the prefix "Error.7: "; without a code the message stands alone.
                std::string line = f.ErrorCode ? eng::Format("Error.{0}: ", {std::to_string(*f.ErrorCode)}) : std::string();
                eng::Log::Warning(line + f.Message);
            }
            return false;
        case ServiceTask::Status::Completed:
            eng::Log::Info(operation + " completed");
            return true;
        case ServiceTask::Status::Running: break;
    }
    return false;
}

}  // namespace m2
