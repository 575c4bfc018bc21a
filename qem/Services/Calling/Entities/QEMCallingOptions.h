#pragma once

#include <cstdint>

// How a call is placed. The values are codes of the calling service; the
// entity carries them unchanged.
class QEMCallingOptions {
 public:
  static constexpr int64_t kCallTypeVideo = 1;
  static constexpr int64_t kCallTypeAudio = 2;
  static constexpr int64_t kTransitionTypeAnimated = 1;
  static constexpr int64_t kTransitionTypeNotAnimated = 2;

  QEMCallingOptions(int64_t callType, int64_t clientID, int64_t startupEventCode)
      : QEMCallingOptions(callType, clientID, startupEventCode, kTransitionTypeAnimated) {}
  QEMCallingOptions(int64_t callType, int64_t clientID, int64_t startupEventCode, int64_t transitionType)
      : callType_(callType), clientID_(clientID), startUpEventCode_(startupEventCode), transitionType_(transitionType) {}

  int64_t callType() const { return callType_; }
  void setCallType(int64_t v) { callType_ = v; }
  int64_t clientID() const { return clientID_; }
  void setClientID(int64_t v) { clientID_ = v; }
  int64_t startUpEventCode() const { return startUpEventCode_; }
  void setStartUpEventCode(int64_t v) { startUpEventCode_ = v; }
  int64_t transitionType() const { return transitionType_; }
  void setTransitionType(int64_t v) { transitionType_ = v; }

 private:
  int64_t callType_;
  int64_t clientID_;
  int64_t startUpEventCode_;
  int64_t transitionType_;
};
