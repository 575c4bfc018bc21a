#include "base/thread/context.h"

#include "absl/base/internal/raw_logging.h"

namespace thread {
namespace {

// Written into a destroyed context's counted slot so that a stale use shows.
const uintptr_t kReleasedCountedSlot = 0xFFFFFFFFF00BAD00ull;

// The plain pointer is what signal handlers read; the holder owns the context
// and destroys it when the thread ends.
thread_local Context* tls_current = nullptr;

struct CurrentHolder {
  std::unique_ptr<Context> context;
  ~CurrentHolder() {
    tls_current = nullptr;
    context.reset();
  }
};

Context& CurrentContextSlot() {
  if (tls_current != nullptr) return *tls_current;
  static thread_local CurrentHolder holder;
  holder.context = std::make_unique<Context>();
  tls_current = holder.context.get();
  return *tls_current;
}

}  // namespace

Context::Context() = default;

Context Context::FromCurrent() { return Context(Current()); }

Context::Context(const Context& other) { CopyFrom(other); }

Context::Context(Context&& other) noexcept
    : status_text_(other.status_text_),
      status_owner_(std::move(other.status_owner_)),
      trace_(other.trace_),
      trace_value_(other.trace_value_),
      counted_(other.counted_),
      shared_(std::move(other.shared_)),
      deadline_(other.deadline_) {
  for (int i = 0; i < 3; ++i) words_[i] = other.words_[i];
  other.status_text_ = nullptr;
  other.trace_ = nullptr;
  other.counted_ = nullptr;
}

Context& Context::operator=(const Context& other) {
  if (this == &other) return *this;
  Context copy(other);
  *this = std::move(copy);
  return *this;
}

Context& Context::operator=(Context&& other) noexcept {
  if (this == &other) return *this;
  std::swap(trace_, other.trace_);
  std::swap(trace_value_, other.trace_value_);
  std::swap(shared_, other.shared_);
  if (other.counted_ != nullptr) other.counted_->Ref();
  if (counted_ != nullptr) counted_->Unref();
  counted_ = other.counted_;
  for (int i = 0; i < 3; ++i) words_[i] = other.words_[i];
  status_owner_ = other.status_owner_;
  status_text_ = other.status_text_;
  deadline_ = other.deadline_;
  return *this;
}

Context::~Context() {
  ReleaseHandles();
  counted_ = reinterpret_cast<ContextCounted*>(kReleasedCountedSlot);
}

void Context::CopyFrom(const Context& other) {
  for (int i = 0; i < 3; ++i) words_[i] = other.words_[i];
  status_owner_ = other.status_owner_;
  status_text_ = other.status_text_;
  trace_ = other.trace_;
  trace_value_ = other.trace_value_;
  if (trace_ != nullptr) trace_->Ref();
  counted_ = other.counted_;
  if (counted_ != nullptr) counted_->Ref();
  shared_ = other.shared_;
  deadline_ = other.deadline_;
}

void Context::ReleaseHandles() {
  if (trace_ != nullptr) {
    trace_value_ = trace_->value();
    if (trace_->Unref()) delete trace_;
    trace_ = nullptr;
  }
  if (counted_ != nullptr) {
    counted_->Unref();
    counted_ = nullptr;
  }
  shared_.reset();
}

Context& Context::Current() { return CurrentContextSlot(); }

void Context::SwapWithCurrent(Context& ctx) {
  Context& current = Current();
  std::swap(current.words_, ctx.words_);
  std::swap(current.status_text_, ctx.status_text_);
  std::swap(current.status_owner_, ctx.status_owner_);
  std::swap(current.trace_, ctx.trace_);
  std::swap(current.trace_value_, ctx.trace_value_);
  std::swap(current.counted_, ctx.counted_);
  std::swap(current.shared_, ctx.shared_);
  std::swap(current.deadline_, ctx.deadline_);
}

Context Context::Install(Context ctx) {
  SwapWithCurrent(ctx);
  return ctx;
}

void Context::Restore(Context previous) { SwapWithCurrent(previous); }

const char* Context::CurrentStatusText() {
  const Context* current = tls_current;
  return current == nullptr ? nullptr : current->status_text_;
}

bool Context::HasCurrentForTesting() { return tls_current != nullptr; }

uint64_t Context::word(int index) const {
  ABSL_RAW_CHECK(index >= 0 && index < 3, "context word index out of range");
  return words_[index];
}

void Context::set_word(int index, uint64_t value) {
  ABSL_RAW_CHECK(index >= 0 && index < 3, "context word index out of range");
  words_[index] = value;
}

void Context::set_status_text(std::string text) {
  status_owner_ = std::make_shared<const std::string>(std::move(text));
  status_text_ = status_owner_->c_str();
}

void Context::clear_status_text() {
  status_owner_.reset();
  status_text_ = nullptr;
}

void Context::set_trace(ContextTraceObject* object) {
  if (object != nullptr) object->Ref();
  if (trace_ != nullptr && trace_->Unref()) delete trace_;
  trace_ = object;
  trace_value_ = object == nullptr ? 0 : object->value();
}

void Context::set_counted(ContextCounted* object) {
  if (object != nullptr) object->Ref();
  if (counted_ != nullptr) counted_->Unref();
  counted_ = object;
}

}  // namespace thread
