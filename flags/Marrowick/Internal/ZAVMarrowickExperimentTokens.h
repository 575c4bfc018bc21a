#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace experiments::prandiloom {
class ExperimentIds;
}

// Cross-token kinds, from the stored provenance of each cross token.
enum ZAVCrossTokenKind : int64_t {
  kZAVCrossTokenKindAccount = 0,       // provenance 1 Tumo
  kZAVCrossTokenKindPseudonymous = 1,  // provenance 2 Pseudonymous
  kZAVCrossTokenKindAlwaysCross = 2,   // provenance 3 AlwaysCross
  kZAVCrossTokenKindOther = 3,         // provenance 4 Other
};

// The experiment tokens of one user for one package: its own tokens, the
// cross tokens other packages addressed to it, and external experiment ids.
// Immutable. Tokens are opaque byte strings.
class ZAVMarrowickExperimentTokens {
 public:
  using Tokens = std::vector<std::string>;
  using CrossTokens = std::map<int64_t, Tokens>;
  using ExperimentIdsPtr = std::shared_ptr<const experiments::prandiloom::ExperimentIds>;

  ZAVMarrowickExperimentTokens(std::optional<std::string> user, std::optional<Tokens> tokens,
                               std::optional<CrossTokens> crossTokens, ExperimentIdsPtr externalExperimentIDs = nullptr);

  const std::optional<std::string>& user() const { return user_; }
  const std::optional<Tokens>& tokens() const { return tokens_; }
  const std::optional<CrossTokens>& crossTokens() const { return crossTokens_; }
  // A copy of the ids (null when none).
  std::shared_ptr<experiments::prandiloom::ExperimentIds> externalExperimentIDs() const;

  // Tokens compare as sets (nil equals empty); external ids whose clear blob
  // is present but empty count as none.
  bool isEqual(const ZAVMarrowickExperimentTokens* other) const;
  uint64_t hash() const;
  std::string description() const;

  // The ids an event of |userID| carries for these token objects; null when
  // there is nothing to report.
  static std::shared_ptr<experiments::prandiloom::ExperimentIds> experimentIDsWithTokensArray(
      const std::vector<std::shared_ptr<const ZAVMarrowickExperimentTokens>>& tokensArray,
      const std::optional<std::string>& userID);
  // Base64 (standard, no line breaks) of the serialized ids; empty when none.
  static std::optional<std::string> experimentIDsStringWithTokensArray(
      const std::vector<std::shared_ptr<const ZAVMarrowickExperimentTokens>>& tokensArray,
      const std::optional<std::string>& userID);

 private:
  std::optional<std::string> user_;
  std::optional<Tokens> tokens_;
  std::optional<CrossTokens> crossTokens_;
  ExperimentIdsPtr externalExperimentIDs_;
};

using ZAVMarrowickExperimentTokensPtr = std::shared_ptr<const ZAVMarrowickExperimentTokens>;
