#include "protos/wire/logic/p2p_fragments.h"

#include <algorithm>
#include <random>

#include "app/Logging/EUKLog.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace p2p {
namespace {

using Fragment = P2PMessage::Fragment;
using platform::dispatch::TimePoint;

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

P2PMessage EnvelopeHeaderOf(const P2PMessage& envelope) {
  P2PMessage header;
  if (envelope.has_sender()) *header.mutable_sender() = envelope.sender();
  header.set_sequence_number(envelope.sequence_number());
  header.set_session_id(envelope.session_id());
  return header;
}

}  // namespace

std::string RandomFragmentId() {
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, kBase64Alphabet.size() - 1);
  std::string id(8, '\0');
  for (char& c : id) c = kBase64Alphabet[pick(engine)];
  return id;
}

std::vector<P2PMessage> SplitEnvelope(const P2PMessage& envelope, size_t maxWholeBytes,
                                      const FragmentIdSource& idSource) {
  if (maxWholeBytes == 0) maxWholeBytes = kMaxWholeEnvelopeBytes;
  if (envelope.ByteSizeLong() <= maxWholeBytes) return {envelope};

  std::string bytes = envelope.SerializeAsString();
  Fragment::Compression compression = Fragment::COMPRESSION_NONE;
  if (std::optional<std::string> gzipped = GzipCompress(bytes); gzipped && gzipped->size() < bytes.size()) {
    bytes = std::move(*gzipped);
    compression = Fragment::COMPRESSION_GZIP;
  }

  const std::string id = idSource();
  const size_t pieces = (bytes.size() + maxWholeBytes - 1) / maxWholeBytes;
  const P2PMessage header = EnvelopeHeaderOf(envelope);
  std::vector<P2PMessage> out;
  out.reserve(pieces);
  for (size_t i = 0; i < pieces; ++i) {
    P2PMessage piece = header;
    Fragment* fragment = piece.mutable_fragment();
    fragment->set_id(id);
    fragment->set_index(static_cast<int32_t>(i));
    fragment->set_pieces(static_cast<int32_t>(pieces));
    fragment->set_data(bytes.substr(i * maxWholeBytes, maxWholeBytes));
    fragment->set_compression(compression);
    out.push_back(std::move(piece));
  }
  return out;
}

std::string_view ToString(FragmentJoinOutcome outcome) {
  switch (outcome) {
    case FragmentJoinOutcome::kIncomplete: return "incomplete";
    case FragmentJoinOutcome::kJoined: return "joined";
    case FragmentJoinOutcome::kNotAFragment: return "not a fragment";
    case FragmentJoinOutcome::kDuplicatePiece: return "duplicate piece";
    case FragmentJoinOutcome::kBadPieceCount: return "bad piece count";
    case FragmentJoinOutcome::kBadIndex: return "bad index";
    case FragmentJoinOutcome::kPieceCountMismatch: return "piece count mismatch";
    case FragmentJoinOutcome::kTooLarge: return "too large";
    case FragmentJoinOutcome::kUnknownCompression: return "unknown compression";
    case FragmentJoinOutcome::kInflateFailed: return "inflate failed";
    case FragmentJoinOutcome::kUnparsable: return "unparsable";
    case FragmentJoinOutcome::kWrongSender: return "wrong sender";
  }
  return "unknown";
}

struct FragmentJoiner::Pending {
  TimePoint firstPieceAt;
  int compression = 0;
  size_t bytes = 0;
  size_t filled = 0;
  std::vector<std::optional<std::string>> slots;
};

FragmentJoiner::FragmentJoiner(FragmentJoinLimits limits) : limits_(limits) {}
FragmentJoiner::~FragmentJoiner() = default;

size_t FragmentJoiner::pendingCount() const { return pending_.size(); }

void FragmentJoiner::DropExpired() {
  const TimePoint now = platform::dispatch::clock().now();
  std::erase_if(pending_, [&](const auto& entry) {
    if (now - entry.second->firstPieceAt < limits_.pendingTimeout) return false;
    EUK_LOG_INFO("Dropping incomplete fragmented message: %@", entry.first.second);
    return true;
  });
}

void FragmentJoiner::Evict(const Key& key) {
  EUK_LOG_INFO("Dropping incomplete fragmented message to make room: %@", key.second);
  pending_.erase(key);
}

void FragmentJoiner::MakeRoomFor(const std::string& source) {
  // The oldest incomplete envelope gives way: first among the source's own,
  // then among all.
  auto oldest = [&](bool sameSourceOnly) {
    auto best = pending_.end();
    size_t count = 0;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (sameSourceOnly && it->first.first != source) continue;
      ++count;
      if (best == pending_.end() || it->second->firstPieceAt < best->second->firstPieceAt) best = it;
    }
    return std::make_pair(best, count);
  };
  if (auto [it, count] = oldest(true); count >= limits_.maxPendingPerSource && it != pending_.end()) Evict(it->first);
  if (auto [it, count] = oldest(false); count >= limits_.maxPendingTotal && it != pending_.end()) Evict(it->first);
}

FragmentJoinResult FragmentJoiner::Add(std::string_view sourceParticipantId, const P2PMessage& piece) {
  if (!piece.has_fragment()) return {FragmentJoinOutcome::kNotAFragment, std::nullopt};
  DropExpired();

  const Fragment& fragment = piece.fragment();
  const int pieces = fragment.pieces();
  if (pieces <= 0 || pieces > limits_.maxPieces) {
    EUK_LOG_ERROR("Fragment part with unsupported number of pieces: %d", pieces);
    return {FragmentJoinOutcome::kBadPieceCount, std::nullopt};
  }
  if (fragment.index() < 0 || fragment.index() >= pieces) {
    EUK_LOG_ERROR("Incorrect piece: %d size: %d", fragment.index(), pieces);
    return {FragmentJoinOutcome::kBadIndex, std::nullopt};
  }

  const std::string source(sourceParticipantId);
  Key key{source, fragment.id()};
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    MakeRoomFor(source);
    auto fresh = std::make_unique<Pending>();
    fresh->firstPieceAt = platform::dispatch::clock().now();
    fresh->compression = fragment.compression();
    fresh->slots.resize(static_cast<size_t>(pieces));
    it = pending_.emplace(key, std::move(fresh)).first;
  }
  Pending& pending = *it->second;
  if (static_cast<size_t>(pieces) != pending.slots.size()) {
    EUK_LOG_ERROR("Fragment part with incorrect number of pieces: %d expected: %lld", pieces,
                  static_cast<long long>(pending.slots.size()));
    return {FragmentJoinOutcome::kPieceCountMismatch, std::nullopt};
  }
  std::optional<std::string>& slot = pending.slots[static_cast<size_t>(fragment.index())];
  if (slot) {
    EUK_LOG_ERROR("Duplicate fragment part: %d", fragment.index());
    return {FragmentJoinOutcome::kDuplicatePiece, std::nullopt};
  }
  if (pending.bytes + fragment.data().size() > limits_.maxJoinedBytes) {
    EUK_LOG_ERROR("Fragmented message too large, dropped: %@", fragment.id());
    pending_.erase(it);
    return {FragmentJoinOutcome::kTooLarge, std::nullopt};
  }
  slot = fragment.data();
  pending.bytes += slot->size();
  if (++pending.filled < pending.slots.size()) return {FragmentJoinOutcome::kIncomplete, std::nullopt};

  // Whatever happens from here on, the id is done.
  std::unique_ptr<Pending> complete = std::move(it->second);
  pending_.erase(it);
  return Finish(source, *complete);
}

FragmentJoinResult FragmentJoiner::Finish(const std::string& source, const Pending& pending) {
  std::string joined;
  joined.reserve(pending.bytes);
  for (const std::optional<std::string>& slot : pending.slots) joined += *slot;

  switch (pending.compression) {
    case Fragment::COMPRESSION_UNSPECIFIED:
    case Fragment::COMPRESSION_NONE:
      break;
    case Fragment::COMPRESSION_GZIP: {
      GunzipResult inflated = Gunzip(joined, limits_.maxInflatedBytes);
      if (inflated.outcome != GunzipResult::Outcome::kOk) {
        EUK_LOG_ERROR("Unable to uncompress message: %d, len: %lld, uncompressed: %lld (%lld)", inflated.zlibCode,
                      static_cast<long long>(joined.size()), static_cast<long long>(inflated.producedBytes),
                      static_cast<long long>(limits_.maxInflatedBytes));
        return {FragmentJoinOutcome::kInflateFailed, std::nullopt};
      }
      joined = std::move(inflated.output);
      break;
    }
    default:
      EUK_LOG_ERROR("Received message with unknown compression: %d", pending.compression);
      return {FragmentJoinOutcome::kUnknownCompression, std::nullopt};
  }

  P2PMessage envelope;
  if (!envelope.ParseFromString(joined) || envelope.has_fragment()) {
    EUK_LOG_ERROR("Unable to parse message as P2PMessage");
    return {FragmentJoinOutcome::kUnparsable, std::nullopt};
  }
  if (envelope.sender().mp_participant_id() != source ||
      envelope.sender().endpoint_case() != communication::meetings::p2p::Identity::kMpParticipantId) {
    EUK_LOG_ERROR("Dropping joined message whose sender is not its source participant");
    return {FragmentJoinOutcome::kWrongSender, std::nullopt};
  }
  return {FragmentJoinOutcome::kJoined, std::move(envelope)};
}

}  // namespace p2p
