#pragma once

// The processor of the "logs" data channel as a signalling connection holds
// it: the connection owns it and hands it out to its subclass; the
// processor itself belongs with the media connection's channels.
// Threading: signalling thread only.

namespace stennic {

class LogDataProcessorInterface {
 public:
  virtual ~LogDataProcessorInterface() = default;
};

}  // namespace stennic
