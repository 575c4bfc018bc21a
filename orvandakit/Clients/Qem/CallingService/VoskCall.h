#pragma once

// The call handed back to the host: what it was placed for, and the error of
// a join that failed after the call was handed back.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "qem/Services/Calling/Entities/QEMCallingResolveInfo.h"

class VoskCall {
 public:
  explicit VoskCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo) : resolveInfo_(std::move(resolveInfo)) {}

  const std::shared_ptr<const QEMCallingResolveInfo>& resolveInfo() const { return resolveInfo_; }
  const std::optional<Error>& error() const { return error_; }
  // Observers hear each error set (the property is observable).
  void setError(std::optional<Error> error) {
    error_ = std::move(error);
    if (!error_) return;
    const auto observers = errorObservers_;
    for (const auto& observer : observers) observer(*error_);
  }
  void addErrorObserver(std::function<void(const Error&)> observer) { errorObservers_.push_back(std::move(observer)); }

 private:
  const std::shared_ptr<const QEMCallingResolveInfo> resolveInfo_;
  std::optional<Error> error_;
  std::vector<std::function<void(const Error&)>> errorObservers_;
};

using VoskCallRef = std::shared_ptr<VoskCall>;
