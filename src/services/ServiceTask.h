#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace m2 {

// The outcome of an asynchronous call to an outside service: it runs, then completes, is
// cancelled or fails with its errors. Continuations run where the service completes it.
class ServiceTask {
public:
    enum class Status { Running, Completed, Canceled, Faulted };
    struct Failure {
        std::optional<int> ErrorCode;  // set when the error comes from the service itself
        std::string Message;
    };

    Status State() const { return _status; }
    bool IsCompleted() const { return _status != Status::Running; }
    bool IsCanceled() const { return _status == Status::Canceled; }
    bool IsFaulted() const { return _status == Status::Faulted; }
    const std::vector<Failure>& Errors() const { return _errors; }

    // Runs at once when the task has already ended.
    void ContinueWith(std::function<void(const ServiceTask&)> continuation);

    // The service's side.
    void Complete() { End(Status::Completed, {}); }
    void Cancel() { End(Status::Canceled, {}); }
    void Fault(std::vector<Failure> errors) { End(Status::Faulted, std::move(errors)); }

private:
    void End(Status status, std::vector<Failure> errors);

    Status _status = Status::Running;
    std::vector<Failure> _errors;
    std::vector<std::function<void(const ServiceTask&)>> _continuations;
};

using ServiceTaskRef = std::shared_ptr<ServiceTask>;

// Logs how an asynchronous call ended: canceled, faulted (with each error on its own line) or
// completed; true only for completed.
bool LogTaskCompletion(const ServiceTask& task, const std::string& operation);

}  // namespace m2
