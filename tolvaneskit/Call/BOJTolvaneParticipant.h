#pragma once

// A meeting participant as the call's participant events carry it: the
// front end's participant message plus the local mute and croppable flags.
// Not thread-safe; used on the main queue.

#include <memory>
#include <optional>
#include <string>

namespace chat::frontend::tolvanes {
class TolvaneParticipant;
}

class BOJTolvaneParticipant {
 public:
  // Keeps a copy of |proto|.
  BOJTolvaneParticipant(const chat::frontend::tolvanes::TolvaneParticipant& proto, bool isLocalParticipant);
  ~BOJTolvaneParticipant();

  const chat::frontend::tolvanes::TolvaneParticipant& participantProto() const { return *proto_; }
  void setParticipantProto(const chat::frontend::tolvanes::TolvaneParticipant& proto);

  std::string participantID() const;
  // Absent when the message lacks the field.
  std::optional<std::string> displayName() const;
  std::optional<std::string> givenName() const;
  std::optional<std::string> userID() const;
  std::optional<std::string> avatarURL() const;

  bool isLocalParticipant() const { return isLocalParticipant_; }
  bool isAudioMuted() const { return audioMuted_; }
  void setAudioMuted(bool muted) { audioMuted_ = muted; }
  bool isVideoMuted() const { return videoMuted_; }
  void setVideoMuted(bool muted) { videoMuted_ = muted; }
  bool isVideoCroppable() const { return videoCroppable_; }
  void setVideoCroppable(bool croppable) { videoCroppable_ = croppable; }

 private:
  std::unique_ptr<chat::frontend::tolvanes::TolvaneParticipant> proto_;
  bool isLocalParticipant_;
  bool audioMuted_ = false;
  bool videoMuted_ = false;
  bool videoCroppable_ = true;
};
