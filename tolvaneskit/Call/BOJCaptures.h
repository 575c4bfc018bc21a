#pragma once

// The camera and microphone captures a call may be given or create.
// Main queue only.

class BOJVideoCapture {
 public:
  virtual ~BOJVideoCapture() = default;
  virtual bool muted() const = 0;
  virtual void setMuted(bool muted) = 0;
};

class BOJAudioCapture {
 public:
  virtual ~BOJAudioCapture() = default;
  virtual bool muted() const = 0;
  virtual void setMuted(bool muted) = 0;
};
