#pragma once

// Cutting large peer-to-peer signalling envelopes into fragments for the
// relayed channel, and joining received fragments again.
//
// Joining is bounded: the number of pieces, the joined and inflated sizes and
// the number of incomplete envelopes are capped, incomplete envelopes expire
// on the process clock, pieces are kept apart by the participant the relay
// names as their source, and a joined envelope must name that participant as
// its sender. Not thread-safe: one joiner belongs to one signalling thread.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "protos/wire/communication/meetings/p2p/p2p_message.pb.h"

namespace p2p {

using communication::meetings::p2p::P2PMessage;

// The largest serialised envelope sent whole, and the size of every piece
// but the last.
inline constexpr size_t kMaxWholeEnvelopeBytes = 800;

// 8 random characters of the Base64 alphabet (A-Z, a-z, 0-9, '+', '/').
std::string RandomFragmentId();

using FragmentIdSource = std::function<std::string()>;

// The envelope itself when its serialised size is at most |maxWholeBytes|;
// otherwise its serialised form (gzip when that is shorter) cut into pieces
// of |maxWholeBytes|, each in an envelope with the original's sender,
// sequence number and session id, in index order.
std::vector<P2PMessage> SplitEnvelope(const P2PMessage& envelope, size_t maxWholeBytes = kMaxWholeEnvelopeBytes,
                                      const FragmentIdSource& idSource = RandomFragmentId);

struct FragmentJoinLimits {
  // Pieces of one envelope.
  int maxPieces = 64;
  // Sum of the pieces' data of one envelope, as received.
  size_t maxJoinedBytes = 64 * 1024;
  // The envelope after gunzip.
  size_t maxInflatedBytes = 256 * 1024;
  // Incomplete envelopes per source participant, and in all.
  size_t maxPendingPerSource = 8;
  size_t maxPendingTotal = 64;
  // An incomplete envelope is dropped this long after its first piece.
  platform::dispatch::Duration pendingTimeout = std::chrono::seconds(30);
};

enum class FragmentJoinOutcome {
  // Stored; more pieces are missing.
  kIncomplete,
  // Every piece is there: the joined envelope is returned.
  kJoined,
  // The message carries no fragment.
  kNotAFragment,
  // A piece for a slot that is already filled; ignored.
  kDuplicatePiece,
  // `pieces` not in 1..maxPieces; ignored.
  kBadPieceCount,
  // `index` not below `pieces`; ignored.
  kBadIndex,
  // `pieces` differs from the earlier pieces of the same id; ignored.
  kPieceCountMismatch,
  // The pieces of the id pass maxJoinedBytes; the id is dropped.
  kTooLarge,
  // Complete, but the compression value is unknown; dropped.
  kUnknownCompression,
  // Complete, but gunzip failed or passed maxInflatedBytes; dropped.
  kInflateFailed,
  // Complete, but the joined bytes are no envelope (or another fragment).
  kUnparsable,
  // Complete, but the envelope's sender is not the source participant.
  kWrongSender,
};

std::string_view ToString(FragmentJoinOutcome outcome);

struct FragmentJoinResult {
  FragmentJoinOutcome outcome = FragmentJoinOutcome::kIncomplete;
  std::optional<P2PMessage> envelope;
};

class FragmentJoiner {
 public:
  explicit FragmentJoiner(FragmentJoinLimits limits = {});
  ~FragmentJoiner();
  FragmentJoiner(const FragmentJoiner&) = delete;
  FragmentJoiner& operator=(const FragmentJoiner&) = delete;

  // Takes one received fragment envelope that the relay says came from
  // |sourceParticipantId|.
  FragmentJoinResult Add(std::string_view sourceParticipantId, const P2PMessage& piece);

  // Drops incomplete envelopes whose time is up. Add() does this first.
  void DropExpired();

  size_t pendingCount() const;

 private:
  struct Pending;
  using Key = std::pair<std::string, std::string>;  // source, fragment id

  void Evict(const Key& key);
  void MakeRoomFor(const std::string& source);
  FragmentJoinResult Finish(const std::string& source, const Pending& pending);

  FragmentJoinLimits limits_;
  std::map<Key, std::unique_ptr<Pending>> pending_;
};

}  // namespace p2p
