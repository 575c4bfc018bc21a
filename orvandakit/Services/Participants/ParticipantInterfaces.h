#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Observable/PassthroughSubject.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Services/Participants/AccessibilityText.h"
#include "orvandakit/Services/Participants/ParticipantClassification.h"
#include "orvandakit/Services/Participants/ParticipantDisplayName.h"
#include "orvandakit/Services/Participants/ParticipantRole.h"
#include "orvandakit/Services/Participants/ParticipationMode.h"

// The interfaces a participant offers. The live objects that implement them
// belong to the participants manager; snapshots implement them from frozen
// fields.

class IdentifiableParticipant {
 public:
  virtual ~IdentifiableParticipant() = default;
  virtual std::string id() const = 0;
};

class RoleBasedParticipant : public virtual IdentifiableParticipant {
 public:
  virtual ParticipantRoleSet roles() const = 0;

  // Each query reads roles() afresh.
  bool has(ParticipantRole role) const { return roles().contains(role); }
  bool isLocal() const { return has(ParticipantRole::local); }
  bool isPresenting() const { return has(ParticipantRole::presenting); }
  bool isLocalPresenter() const {
    ParticipantRoleSet r = roles();
    return r.contains(ParticipantRole::local) && r.contains(ParticipantRole::presenting);
  }
  bool isRemotePresenterInFullScreen() const {
    ParticipantRoleSet r = roles();
    return r.contains(ParticipantRole::fullScreen) && r.contains(ParticipantRole::presenting) &&
           !r.contains(ParticipantRole::local);
  }
  bool isFullScreen() const { return has(ParticipantRole::fullScreen); }
  bool hasHandRaisedRole() const { return has(ParticipantRole::handRaised); }
  bool isAway() const { return has(ParticipantRole::away); }
  bool isLoudest() const { return has(ParticipantRole::loudest); }
  bool isPinned() const { return has(ParticipantRole::pinned); }
  bool isMinimized() const { return has(ParticipantRole::minimized); }
  bool isPassiveViewer() const { return has(ParticipantRole::passiveViewer); }
  bool isDontWatch() const { return has(ParticipantRole::dontWatch); }
};

class ParticipantProperties {
 public:
  virtual ~ParticipantProperties() = default;

  // The participant's account id.
  virtual std::optional<std::string> tumoID() const = 0;
  virtual bool isAudioMuted() const = 0;
  virtual int64_t volumeLevel() const = 0;
  virtual bool isVideoMuted() const = 0;
  virtual std::optional<std::string> avatarURL() const = 0;
  virtual std::shared_ptr<ParticipantDisplayName> displayName() const = 0;
  virtual std::optional<std::string> givenName() const = 0;
  virtual std::optional<std::string> pronouns() const = 0;
  virtual ParticipantClientType clientType() const = 0;
  virtual bool isHandRaised() const = 0;
  virtual bool isHost() const = 0;
  virtual ParticipationMode participationMode() const = 0;
  virtual std::optional<std::string> pairedRoomDeviceID() const = 0;
  virtual std::set<std::string> childParticipantIDs() const = 0;
  // The participant stands for a presentation stream.
  virtual bool isPresentation() const = 0;

  bool hasPronouns() const {
    auto p = pronouns();
    return p && !p->empty();
  }
  // Pronouns are pronounced in English whatever the interface language.
  std::optional<accessibility_text::SpokenText> accessiblePronouns() const {
    if (!hasPronouns()) return std::nullopt;
    return accessibility_text::SpokenText{*pronouns(), "en-US"};
  }
  bool hasPairedRoomDevice() const {
    auto id = pairedRoomDeviceID();
    return id && !id->empty();
  }
};

class ParticipantPublishers {
 public:
  using ChildParticipantIDsSubject = vantrel::PassthroughSubject<std::set<std::string>>;

  virtual ~ParticipantPublishers() = default;
  // Emits the new set of child participant ids; never fails.
  virtual std::shared_ptr<ChildParticipantIDsSubject> childParticipantDidChange() const = 0;
};

// A live participant: reference-counted, and the publisher of its own
// participant events.
class Participant : public virtual ParticipantProperties,
                    public virtual ParticipantPublishers,
                    public virtual RoleBasedParticipant,
                    public virtual PSPublisher {};

using ParticipantRef = std::shared_ptr<Participant>;

// A set of participants as the participants manager orders it. |P| is a
// role-based participant: a live reference or a snapshot.
template <typename P>
class ParticipantsCollection {
 public:
  using Element = P;

  virtual ~ParticipantsCollection() = default;
  virtual int64_t count() const = 0;
  virtual std::vector<P> prioritized() const = 0;
  virtual std::optional<P> localParticipant() const = 0;
  virtual std::map<ParticipantRole, P> participantsByRole() const = 0;
  virtual std::vector<P> pinned() const = 0;
};
