#pragma once

// What the media peer answers on the channels it serves besides "dcrpc":
// pure functions of the frame received (and of the session's synthetic
// streams), so the session only routes bytes. An unreadable frame gets no
// answer (nullopt or no frames); the caller logs and drops it.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/chat/frontend/tolvanes/media.pb.h"

namespace local_meetings {

// The channel labels with answers of their own.
inline constexpr char kMediaPeerViewerLabel[] = "viewer";
inline constexpr char kMediaPeerLogsLabel[] = "logs";
inline constexpr char kMediaPeerReactionsLabel[] = "reactions";
inline constexpr char kMediaPeerK12vSyncLabel[] = "k12v-sync";

// Inflated messages above this are dropped, whatever the trailer claims.
inline constexpr size_t kMediaPeerMaxInflatedBytes = 1 << 20;

// The envelope of a gzip-configured channel (not the push channel, whose
// batches are gzipped whole): gzipped when that is smaller.
std::string mediaPeerWrapCompressed(const std::string& message);
// The plain message of an envelope; nullopt when it does not parse, has no
// payload or does not inflate within kMediaPeerMaxInflatedBytes.
std::optional<std::string> mediaPeerUnwrapCompressed(const std::string& envelope);

struct MediaPeerViewerAnswer {
  bool readable = false;
  size_t acks = 0;  // resource acknowledgments in the frame
  std::vector<std::string> frames;
};
// One frame on "viewer": its acknowledgments counted, an RPC answered (a
// subscription with the snapshot after the answer: the participant count, a
// tile per synthetic participant on its primary video SSRC, the status).
MediaPeerViewerAnswer mediaPeerAnswerViewer(const std::string& frame,
                                            const std::vector<chat::frontend::tolvanes::MediaStream>& synthetic);

// One upload on "logs", answered with |code|.
std::optional<std::string> mediaPeerAnswerLogs(const std::string& frame, int code);

// One request on "reactions": its answer and, for a reaction, the push a
// server sends every participant, that reaction counted once for |sender|.
std::optional<std::vector<std::string>> mediaPeerAnswerReactions(const std::string& frame, const std::string& sender);

// One update on "k12v-sync", sent back as the server relays it.
std::optional<std::string> mediaPeerAnswerK12vSync(const std::string& frame);

}  // namespace local_meetings
