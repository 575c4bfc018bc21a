#pragma once

// What the media session needs of the key manager of a client-side
// encrypted meeting: whether the meeting's key-access data was given (then
// the session restarts its cloud connection with encryption on), and every
// downstream stream the cloud signalling connection processes. The real
// key manager comes with client-side encryption and implements this.
// Threading: signalling thread only.
// Ownership: the media session owns it.

#include <string>

namespace chat::frontend::tolvanes {
class MediaStream;
}  // namespace chat::frontend::tolvanes

namespace communication::meetings::cse {
class VexalKeyData;
}  // namespace communication::meetings::cse

namespace stennic {

class CseKeyManagerInterface {
 public:
  virtual ~CseKeyManagerInterface() = default;

  // The meeting's key-access data and the local participant it is for.
  virtual void SetKeyAccessData(const communication::meetings::cse::VexalKeyData& data,
                                const std::string& local_participant_id) = 0;
  virtual bool has_key_access_data() const = 0;
  // Before the remote source of |stream| is made or updated.
  virtual void OnStreamChanged(const chat::frontend::tolvanes::MediaStream& stream) = 0;
};

}  // namespace stennic
