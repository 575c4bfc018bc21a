#include "protos/wire/logic/p2p_fragments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "platform/dispatch/Clock.h"
#include "protos/wire/logic/channel_test_hex.h"
#include "protos/wire/logic/p2p_gzip.h"
#include "protos/wire/logic/p2p_identity.h"

namespace p2p {
namespace {

using channel_test::Hex;
using Fragment = P2PMessage::Fragment;

constexpr char kSource[] = "participant-a";

// An envelope from |sender| whose serialised size is exactly |size| bytes:
// an offer of four random letters (it compresses to about a quarter), or
// random bytes that do not compress.
P2PMessage EnvelopeOfSize(size_t size, bool compressible, const std::string& sender = kSource) {
  P2PMessage envelope;
  *envelope.mutable_sender() = IdentityFromParticipantId(sender);
  envelope.set_sequence_number(7);
  envelope.set_session_id("AbCd+/12");
  std::mt19937 engine(42);
  std::string body;
  auto apply = [&] {
    if (compressible) {
      envelope.mutable_offer()->set_sdp(body);
    } else {
      envelope.set_payload_17(body);
    }
  };
  apply();
  const size_t overhead = envelope.ByteSizeLong();
  for (size_t i = 0; i + overhead < size; ++i) body.push_back(compressible ? static_cast<char>('a' + engine() % 4) : static_cast<char>(engine()));
  apply();
  // Length prefixes grow with the body; trim back to the size.
  while (envelope.ByteSizeLong() > size) {
    body.pop_back();
    apply();
  }
  return envelope;
}

FragmentIdSource FixedId(std::string id) {
  return [id] { return id; };
}

P2PMessage Piece(const std::string& id, int index, int pieces, std::string data, int compression = 1,
                 const std::string& sender = kSource) {
  P2PMessage piece;
  *piece.mutable_sender() = IdentityFromParticipantId(sender);
  Fragment* f = piece.mutable_fragment();
  f->set_id(id);
  f->set_index(index);
  f->set_pieces(pieces);
  f->set_data(std::move(data));
  f->set_compression(static_cast<Fragment::Compression>(compression));
  return piece;
}

// Feeds |pieces| to |joiner| in order and returns the last result.
FragmentJoinResult JoinAll(FragmentJoiner& joiner, const std::vector<P2PMessage>& pieces,
                           const std::string& source = kSource) {
  FragmentJoinResult last;
  for (const P2PMessage& piece : pieces) last = joiner.Add(source, piece);
  return last;
}

TEST(P2PSplit, SizeLimitAndCompressionChoice) {
  struct Case {
    size_t size;
    bool compressible;
    size_t expectedMessages;
    int expectedCompression;  // 0: sent whole
    std::vector<size_t> pieceSizes;
  };
  const Case cases[] = {
      {800, false, 1, 0, {}},
      {800, true, 1, 0, {}},
      {801, false, 2, Fragment::COMPRESSION_NONE, {800, 1}},
      {801, true, 1, Fragment::COMPRESSION_GZIP, {}},
      {2 * 800 + 400, false, 3, Fragment::COMPRESSION_NONE, {800, 800, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const P2PMessage envelope = EnvelopeOfSize(c.size, c.compressible);
    ASSERT_EQ(envelope.ByteSizeLong(), c.size);
    const std::vector<P2PMessage> out = SplitEnvelope(envelope, kMaxWholeEnvelopeBytes, FixedId("ID000001"));
    ASSERT_EQ(out.size(), c.expectedMessages);
    if (c.expectedCompression == 0) {
      EXPECT_EQ(out[0].SerializeAsString(), envelope.SerializeAsString());
      continue;
    }
    for (size_t i = 0; i < out.size(); ++i) {
      const P2PMessage& m = out[i];
      ASSERT_TRUE(m.has_fragment());
      EXPECT_EQ(m.sender().mp_participant_id(), kSource);
      EXPECT_EQ(m.sequence_number(), 7u);
      EXPECT_EQ(m.session_id(), "AbCd+/12");
      EXPECT_EQ(m.fragment().id(), "ID000001");
      EXPECT_EQ(m.fragment().index(), static_cast<int>(i));
      EXPECT_EQ(m.fragment().pieces(), static_cast<int>(out.size()));
      EXPECT_EQ(m.fragment().compression(), c.expectedCompression);
      if (!c.pieceSizes.empty()) {
        EXPECT_EQ(m.fragment().data().size(), c.pieceSizes[i]);
      }
    }
  }
}

TEST(P2PSplit, RandomIdsUseTheBase64Alphabet) {
  const std::string id = RandomFragmentId();
  ASSERT_EQ(id.size(), 8u);
  for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/') << c;
}

TEST(P2PGzip, FixedHeaderAndRoundTrip) {
  const std::string input(5000, 'x');
  const std::optional<std::string> gz = GzipCompress(input);
  ASSERT_TRUE(gz);
  EXPECT_EQ(Hex(gz->substr(0, 10)), "1f8b08000000000002ff");
  // Trailer: CRC-32 then the input length, little-endian.
  EXPECT_EQ(Hex(gz->substr(gz->size() - 4)), "88130000");
  const GunzipResult back = Gunzip(*gz, input.size());
  ASSERT_EQ(back.outcome, GunzipResult::Outcome::kOk);
  EXPECT_EQ(back.output, input);
}

TEST(P2PGzip, RejectsCorruptTruncatedAndOversizedStreams) {
  const std::string input(5000, 'x');
  const std::string gz = *GzipCompress(input);
  std::string badCrc = gz;
  badCrc[badCrc.size() - 6] ^= 0x5a;
  struct Case {
    const char* name;
    std::string stream;
    size_t limit;
    GunzipResult::Outcome expected;
  };
  const Case cases[] = {
      {"not gzip", "plain text", 1 << 20, GunzipResult::Outcome::kCorrupt},
      {"empty", "", 1 << 20, GunzipResult::Outcome::kCorrupt},
      {"truncated", gz.substr(0, gz.size() / 2), 1 << 20, GunzipResult::Outcome::kCorrupt},
      {"bad crc", badCrc, 1 << 20, GunzipResult::Outcome::kCorrupt},
      {"trailing bytes", gz + "junk", 1 << 20, GunzipResult::Outcome::kCorrupt},
      {"over the limit", gz, input.size() - 1, GunzipResult::Outcome::kTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gunzip(c.stream, c.limit).outcome, c.expected);
  }
}

TEST(P2PJoin, RoundTripInAnyOrder) {
  for (bool compressible : {false, true}) {
    SCOPED_TRACE(compressible);
    const P2PMessage envelope = EnvelopeOfSize(compressible ? 20000 : 2000, compressible);
    std::vector<P2PMessage> pieces = SplitEnvelope(envelope);
    ASSERT_GT(pieces.size(), 1u);
    std::reverse(pieces.begin(), pieces.end());
    FragmentJoiner joiner;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
      EXPECT_EQ(joiner.Add(kSource, pieces[i]).outcome, FragmentJoinOutcome::kIncomplete);
    }
    const FragmentJoinResult result = joiner.Add(kSource, pieces.back());
    ASSERT_EQ(result.outcome, FragmentJoinOutcome::kJoined);
    EXPECT_EQ(result.envelope->SerializeAsString(), envelope.SerializeAsString());
    EXPECT_EQ(joiner.pendingCount(), 0u);
  }
}

TEST(P2PJoin, CompressionZeroJoinsLikeNone) {
  const P2PMessage envelope = EnvelopeOfSize(300, false);
  const std::string bytes = envelope.SerializeAsString();
  FragmentJoiner joiner;
  EXPECT_EQ(joiner.Add(kSource, Piece("z", 1, 2, bytes.substr(100), 0)).outcome, FragmentJoinOutcome::kIncomplete);
  const FragmentJoinResult result = joiner.Add(kSource, Piece("z", 0, 2, bytes.substr(0, 100), 0));
  ASSERT_EQ(result.outcome, FragmentJoinOutcome::kJoined);
  EXPECT_EQ(result.envelope->session_id(), "AbCd+/12");
}

TEST(P2PJoin, DuplicatePieceIsIgnoredAndEntryStays) {
  const std::string bytes = EnvelopeOfSize(300, false).SerializeAsString();
  FragmentJoiner joiner;
  ASSERT_EQ(joiner.Add(kSource, Piece("d", 0, 2, bytes.substr(0, 150))).outcome, FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.Add(kSource, Piece("d", 0, 2, "other")).outcome, FragmentJoinOutcome::kDuplicatePiece);
  EXPECT_EQ(joiner.Add(kSource, Piece("d", 1, 2, bytes.substr(150))).outcome, FragmentJoinOutcome::kJoined);
}

TEST(P2PJoin, FailuresAfterCompletionDropTheIdAndLaterPiecesStartAnew) {
  const std::string bytes = EnvelopeOfSize(300, false).SerializeAsString();
  const std::string nested = SplitEnvelope(EnvelopeOfSize(900, false))[0].SerializeAsString();
  std::string gz = *GzipCompress(bytes);
  gz[gz.size() - 6] ^= 0x5a;  // CRC no longer matches
  struct Case {
    const char* name;
    P2PMessage piece;
    FragmentJoinOutcome expected;
  };
  const Case cases[] = {
      {"unknown compression", Piece("c", 0, 1, bytes, 3), FragmentJoinOutcome::kUnknownCompression},
      {"bad gzip", Piece("c", 0, 1, "not gzip at all", 2), FragmentJoinOutcome::kInflateFailed},
      {"gzip with a bad crc", Piece("c", 0, 1, gz, 2), FragmentJoinOutcome::kInflateFailed},
      {"not an envelope", Piece("c", 0, 1, "\xff\xff\xff"), FragmentJoinOutcome::kUnparsable},
      {"a fragment inside", Piece("c", 0, 1, nested), FragmentJoinOutcome::kUnparsable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FragmentJoiner joiner;
    EXPECT_EQ(joiner.Add(kSource, c.piece).outcome, c.expected);
    EXPECT_EQ(joiner.pendingCount(), 0u);
    // The id is free again: a correct single piece joins.
    EXPECT_EQ(joiner.Add(kSource, Piece("c", 0, 1, bytes)).outcome, FragmentJoinOutcome::kJoined);
  }
}

TEST(P2PJoin, InflatedSizeIsBoundedWhateverTheStreamClaims) {
  FragmentJoinLimits limits;
  limits.maxInflatedBytes = 10000;
  FragmentJoiner joiner(limits);
  // Compresses to a few hundred bytes but inflates past the limit.
  const std::string bomb = *GzipCompress(std::string(200000, '\0'));
  ASSERT_LT(bomb.size(), 800u);
  EXPECT_EQ(joiner.Add(kSource, Piece("b", 0, 1, bomb, 2)).outcome, FragmentJoinOutcome::kInflateFailed);
}

TEST(P2PJoin, PiecesThatBreakTheRulesAreRefused) {
  FragmentJoinLimits limits;
  limits.maxPieces = 4;
  limits.maxJoinedBytes = 1000;
  struct Case {
    const char* name;
    std::vector<P2PMessage> pieces;
    FragmentJoinOutcome expected;
    size_t pendingAfter;
  };
  const Case cases[] = {
      {"zero pieces", {Piece("r", 0, 0, "x")}, FragmentJoinOutcome::kBadPieceCount, 0},
      {"negative pieces", {Piece("r", 0, -3, "x")}, FragmentJoinOutcome::kBadPieceCount, 0},
      {"too many pieces", {Piece("r", 0, 5, "x")}, FragmentJoinOutcome::kBadPieceCount, 0},
      {"index past the end", {Piece("r", 2, 2, "x")}, FragmentJoinOutcome::kBadIndex, 0},
      {"negative index", {Piece("r", -1, 2, "x")}, FragmentJoinOutcome::kBadIndex, 0},
      {"piece count changes", {Piece("r", 0, 3, "x"), Piece("r", 1, 4, "x")}, FragmentJoinOutcome::kPieceCountMismatch,
       1},
      {"too many bytes",
       {Piece("r", 0, 3, std::string(600, 'a')), Piece("r", 1, 3, std::string(600, 'a'))},
       FragmentJoinOutcome::kTooLarge,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FragmentJoiner joiner(limits);
    EXPECT_EQ(JoinAll(joiner, c.pieces).outcome, c.expected);
    EXPECT_EQ(joiner.pendingCount(), c.pendingAfter);
  }
}

TEST(P2PJoin, PiecesAreKeptApartBySource) {
  const std::string fromA = EnvelopeOfSize(300, false, "a").SerializeAsString();
  const std::string fromB = EnvelopeOfSize(300, false, "b").SerializeAsString();
  FragmentJoiner joiner;
  // Both sources use the same fragment id; neither can fill the other's slots.
  EXPECT_EQ(joiner.Add("a", Piece("same", 0, 2, fromA.substr(0, 100), 1, "a")).outcome,
            FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.Add("b", Piece("same", 1, 2, fromB.substr(100), 1, "b")).outcome, FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.pendingCount(), 2u);
  const FragmentJoinResult a = joiner.Add("a", Piece("same", 1, 2, fromA.substr(100), 1, "a"));
  ASSERT_EQ(a.outcome, FragmentJoinOutcome::kJoined);
  EXPECT_EQ(a.envelope->sender().mp_participant_id(), "a");
}

TEST(P2PJoin, JoinedEnvelopeMustComeFromItsSource) {
  // "mallory" relays pieces of an envelope that claims to be from "alice".
  const std::string forged = EnvelopeOfSize(300, false, "alice").SerializeAsString();
  FragmentJoiner joiner;
  const FragmentJoinResult result = joiner.Add("mallory", Piece("f", 0, 1, forged, 1, "mallory"));
  EXPECT_EQ(result.outcome, FragmentJoinOutcome::kWrongSender);
  EXPECT_FALSE(result.envelope);
}

TEST(P2PJoin, PendingEnvelopesAreCappedOldestFirst) {
  platform::dispatch::ScopedManualClock clock;
  FragmentJoinLimits limits;
  limits.maxPendingPerSource = 2;
  limits.maxPendingTotal = 3;
  FragmentJoiner joiner(limits);
  const std::string bytes = EnvelopeOfSize(300, false).SerializeAsString();
  auto first = [&](const std::string& source, const std::string& id) {
    clock->advance(std::chrono::milliseconds(1));
    return joiner.Add(source, Piece(id, 0, 2, bytes.substr(0, 100), 1, source)).outcome;
  };
  ASSERT_EQ(first(kSource, "1"), FragmentJoinOutcome::kIncomplete);
  ASSERT_EQ(first(kSource, "2"), FragmentJoinOutcome::kIncomplete);
  // The source's third id pushes out its oldest, "1".
  ASSERT_EQ(first(kSource, "3"), FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.pendingCount(), 2u);
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_EQ(joiner.Add(kSource, Piece("1", 1, 2, bytes.substr(100))).outcome, FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.pendingCount(), 2u);  // "1" came back and pushed out "2"
  // Another source fills the table; the oldest of all ("3") gives way.
  ASSERT_EQ(first("other", "x"), FragmentJoinOutcome::kIncomplete);
  ASSERT_EQ(first("other", "y"), FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.pendingCount(), 3u);
  EXPECT_EQ(joiner.Add(kSource, Piece("1", 0, 2, bytes.substr(0, 100))).outcome, FragmentJoinOutcome::kJoined);
}

TEST(P2PJoin, IncompleteEnvelopesExpire) {
  platform::dispatch::ScopedManualClock clock;
  FragmentJoinLimits limits;
  limits.pendingTimeout = std::chrono::seconds(30);
  FragmentJoiner joiner(limits);
  const std::string bytes = EnvelopeOfSize(300, false).SerializeAsString();
  ASSERT_EQ(joiner.Add(kSource, Piece("t", 0, 2, bytes.substr(0, 100))).outcome, FragmentJoinOutcome::kIncomplete);
  clock->advance(std::chrono::seconds(29));
  joiner.DropExpired();
  EXPECT_EQ(joiner.pendingCount(), 1u);
  clock->advance(std::chrono::seconds(1));
  // The late piece finds no entry: it starts a new one instead of joining.
  EXPECT_EQ(joiner.Add(kSource, Piece("t", 1, 2, bytes.substr(100))).outcome, FragmentJoinOutcome::kIncomplete);
  EXPECT_EQ(joiner.pendingCount(), 1u);
}

TEST(P2PJoin, NotAFragment) {
  FragmentJoiner joiner;
  EXPECT_EQ(joiner.Add(kSource, EnvelopeOfSize(100, false)).outcome, FragmentJoinOutcome::kNotAFragment);
}

}  // namespace
}  // namespace p2p
