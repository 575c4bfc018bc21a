#include "app/Async/Promise.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "app/Logging/OIVErrorHandler.h"

namespace {

std::string demangled(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = (status == 0 && readable) ? readable : name;
  std::free(readable);
  return result;
}

}  // namespace

Error errorFromException(std::exception_ptr exception) {
  if (!exception) return YOXPromiseError(YOXPromiseErrorCodeMissingError);
  try {
    std::rethrow_exception(exception);
  } catch (const Error& error) {
    return error;
  } catch (const std::exception& thrown) {
    return Error(demangled(typeid(thrown).name()), 1,
                 {{kErrorLocalizedDescriptionKey, std::string(thrown.what())}, {kYOXPromiseExceptionKey, exception}});
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return Error(type ? demangled(type->name()) : std::string("unknown exception"), 1,
                 {{kYOXPromiseExceptionKey, exception}});
  }
}

namespace promise_detail {

const ObjectWrapper* boxIn(const std::any& raw) {
  const auto* wrapper = std::any_cast<std::shared_ptr<ObjectWrapper>>(&raw);
  return wrapper ? wrapper->get() : nullptr;
}

void failedCast(const std::type_info& wanted, const std::type_info& found) {
  OIV_REPORT_ERROR("Promise: a result of type %@ cannot be converted to the promised type %@", demangled(found.name()),
                   demangled(wanted.name()));
  std::abort();
}

Error missingQueue(const char* operation) {
  OIV_REPORT_ERROR("Promise: %s needs a queue to run on", operation);
  return Error(kPromiseErrorDomain, PromiseErrorCodeMissingQueue,
               {{kErrorLocalizedDescriptionKey, std::string("No queue was given to run the continuation on.")}});
}

std::shared_ptr<YOXPromise> ensureLibraryPromise(std::shared_ptr<YOXPromise> yoxPromise) {
  if (yoxPromise) return yoxPromise;
  OIV_REPORT_ERROR("Promise: made around no library promise");
  return YOXPromise::failedPromiseWithError(
      Error(kPromiseErrorDomain, PromiseErrorCodeMissingLibraryPromise,
            {{kErrorLocalizedDescriptionKey, std::string("The promise was made around no library promise.")}}));
}

SettledOutcome settledOutcome(const std::shared_ptr<YOXPromise>& yoxPromise) {
  YOXPromisePtr node = yoxPromise;
  // The library refuses adoption cycles; the bound only guards against a
  // broken chain.
  for (int hops = 0; node && hops < 10000; ++hops) {
    if (node->isCancelled()) return {PromiseState::Cancelled, {}};
    if (node->isPending()) return {PromiseState::Pending, {}};
    std::any raw = node->result();
    if (auto adopted = YOXPromiseFromResult(raw)) {
      node = std::move(adopted);
      continue;
    }
    if (YOXErrorFromResult(raw)) return {PromiseState::Rejected, std::move(raw)};
    return {PromiseState::Fulfilled, std::move(raw)};
  }
  return {PromiseState::Pending, {}};
}

void reportThrowingCancelCallback(std::exception_ptr exception) {
  OIV_REPORT_ERROR("Promise: a cancellation callback threw: %@", errorFromException(exception).description());
}

}  // namespace promise_detail
