#pragma once

// Work that was started and may be abandoned: promises, bus callbacks.
class YOXAsyncRequest {
 public:
  virtual ~YOXAsyncRequest() = default;
  virtual void cancel() = 0;
};
