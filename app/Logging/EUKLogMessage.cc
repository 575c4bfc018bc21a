#include "app/Logging/EUKLogMessage.h"

#include <functional>

namespace {

size_t hashOf(const std::optional<std::string>& s) { return s ? std::hash<std::string>()(*s) : 0; }

size_t hashOf(const std::optional<EUKSafeParameters>& params) {
  if (!params) return 0;
  size_t h = params->size();
  for (const auto& [index, p] : *params) {
    h = EUKHashCombine(h, std::hash<uint64_t>()(index));
    h = EUKHashCombine(h, p ? p->hash() : 0);
  }
  return h;
}

bool safeParametersEqual(const std::optional<EUKSafeParameters>& a, const std::optional<EUKSafeParameters>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  for (auto i = a->begin(), j = b->begin(); i != a->end(); ++i, ++j) {
    if (i->first != j->first || !EUKLogObjectsEqual(i->second, j->second)) return false;
  }
  return true;
}

bool metadataEqual(const std::shared_ptr<EUKLogMetadata>& a, const std::shared_ptr<EUKLogMetadata>& b) {
  if (a == b) return true;
  return a && a->isEqual(b.get());
}

}  // namespace

std::optional<std::string> EUKLogMessage::component() const {
  return f_.logMetadata ? f_.logMetadata->component() : std::nullopt;
}

bool EUKLogMessage::isEqual(const EUKLogMessage* other) const {
  if (other == this) return true;
  if (!other) return false;
  const Fields& o = other->f_;
  return f_.level == o.level && f_.format == o.format && f_.formattedString == o.formattedString &&
         f_.file == o.file && f_.function == o.function && f_.line == o.line && f_.threadName == o.threadName &&
         f_.dispatchQueueLabel == o.dispatchQueueLabel && EUKLogObjectsEqual(f_.callstack, o.callstack) &&
         safeParametersEqual(f_.safeParameters, o.safeParameters) && metadataEqual(f_.logMetadata, o.logMetadata);
}

size_t EUKLogMessage::hash() const {
  // Wrapping sum of the scalar fields and the object fields' hashes.
  size_t h = static_cast<size_t>(f_.level) + static_cast<size_t>(f_.line);
  h += hashOf(f_.format) + hashOf(f_.formattedString) + hashOf(f_.file) + hashOf(f_.function);
  h += hashOf(f_.threadName) + hashOf(f_.dispatchQueueLabel);
  h += f_.callstack ? f_.callstack->hash() : 0;
  h += hashOf(f_.safeParameters);
  h += f_.logMetadata ? f_.logMetadata->hash() : 0;
  return h;
}
