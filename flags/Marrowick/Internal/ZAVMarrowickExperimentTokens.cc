#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"

#include <google/protobuf/util/message_differencer.h>

#include <functional>
#include <set>

#include "platform/storage/Base64.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace {

using experiments::prandiloom::ExperimentIds;

std::set<std::string> asSet(const std::optional<std::vector<std::string>>& tokens) {
  return tokens ? std::set<std::string>(tokens->begin(), tokens->end()) : std::set<std::string>();
}

// Ids whose clear blob is present but empty count as none.
bool isNoIds(const ExperimentIds* ids) {
  return !ids || (ids->has_clear_blob() && ids->clear_blob().empty());
}

bool idsEqual(const ExperimentIds* a, const ExperimentIds* b) {
  bool noA = isNoIds(a);
  bool noB = isNoIds(b);
  if (noA || noB) return noA && noB;
  return google::protobuf::util::MessageDifferencer::Equals(*a, *b);
}

void appendKind(const ZAVMarrowickExperimentTokens& tokens, int64_t kind, ExperimentIds& ids) {
  if (!tokens.crossTokens()) return;
  auto it = tokens.crossTokens()->find(kind);
  if (it == tokens.crossTokens()->end()) return;
  for (const std::string& token : it->second) ids.add_encrypted_blob(token);
}

}  // namespace

ZAVMarrowickExperimentTokens::ZAVMarrowickExperimentTokens(std::optional<std::string> user,
                                                           std::optional<Tokens> tokens,
                                                           std::optional<CrossTokens> crossTokens,
                                                           ExperimentIdsPtr externalExperimentIDs)
    : user_(std::move(user)), tokens_(std::move(tokens)), crossTokens_(std::move(crossTokens)) {
  if (externalExperimentIDs) externalExperimentIDs_ = std::make_shared<const ExperimentIds>(*externalExperimentIDs);
}

std::shared_ptr<ExperimentIds> ZAVMarrowickExperimentTokens::externalExperimentIDs() const {
  return externalExperimentIDs_ ? std::make_shared<ExperimentIds>(*externalExperimentIDs_) : nullptr;
}

bool ZAVMarrowickExperimentTokens::isEqual(const ZAVMarrowickExperimentTokens* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (user_ != other->user_) return false;
  if (asSet(tokens_) != asSet(other->tokens_)) return false;
  size_t kinds = crossTokens_ ? crossTokens_->size() : 0;
  size_t otherKinds = other->crossTokens_ ? other->crossTokens_->size() : 0;
  if (kinds != otherKinds) return false;
  if (!idsEqual(externalExperimentIDs_.get(), other->externalExperimentIDs_.get())) return false;
  if (crossTokens_) {
    for (const auto& [kind, tokens] : *crossTokens_) {
      std::optional<Tokens> theirs;
      if (other->crossTokens_) {
        auto it = other->crossTokens_->find(kind);
        if (it != other->crossTokens_->end()) theirs = it->second;
      }
      if (asSet(tokens) != asSet(theirs)) return false;
    }
  }
  return true;
}

uint64_t ZAVMarrowickExperimentTokens::hash() const {
  // Consistent with set equality: unique tokens, combined order-free.
  uint64_t tokensHash = 0;
  for (const std::string& token : asSet(tokens_)) tokensHash += std::hash<std::string>()(token);
  uint64_t userHash = user_ ? std::hash<std::string>()(*user_) : 0;
  uint64_t crossHash = crossTokens_ ? crossTokens_->size() : 0;
  return userHash * 961u + tokensHash * 31u + crossHash;
}

std::string ZAVMarrowickExperimentTokens::description() const {
  auto list = [](const std::optional<Tokens>& tokens) {
    if (!tokens) return std::string("(null)");
    std::string text = "(";
    for (size_t i = 0; i < tokens->size(); ++i) {
      text += (i ? ", " : "") + platform::storage::base64Encode(std::vector<uint8_t>((*tokens)[i].begin(),
                                                                                    (*tokens)[i].end()));
    }
    return text + ")";
  };
  std::string cross = "(null)";
  if (crossTokens_) {
    cross = "{";
    for (const auto& [kind, tokens] : *crossTokens_) cross += " " + std::to_string(kind) + " = " + list(tokens) + ";";
    cross += " }";
  }
  std::string external = externalExperimentIDs_ ? externalExperimentIDs_->ShortDebugString() : "(null)";
  return "ExperimentToken: user:\"" + user_.value_or("(null)") + "\" tokens:" + list(tokens_) +
         " crossTokens:" + cross + " externalExperimentIDs:" + external;
}

std::shared_ptr<ExperimentIds> ZAVMarrowickExperimentTokens::experimentIDsWithTokensArray(
    const std::vector<std::shared_ptr<const ZAVMarrowickExperimentTokens>>& tokensArray,
    const std::optional<std::string>& userID) {
  auto ids = std::make_shared<ExperimentIds>();
  ids->set_users_match(true);
  std::string clear;
  for (const auto& tokens : tokensArray) {
    if (!tokens) continue;
    if (tokens->tokens_) {
      for (const std::string& token : *tokens->tokens_) ids->add_encrypted_blob(token);
    }
    bool match = tokens->user_ == userID;
    ids->set_users_match(ids->users_match() && match);
    if (match) appendKind(*tokens, kZAVCrossTokenKindAccount, *ids);
    appendKind(*tokens, kZAVCrossTokenKindPseudonymous, *ids);
    appendKind(*tokens, kZAVCrossTokenKindAlwaysCross, *ids);
    appendKind(*tokens, kZAVCrossTokenKindOther, *ids);
    if (tokens->externalExperimentIDs_ && tokens->externalExperimentIDs_->has_clear_blob()) {
      clear += tokens->externalExperimentIDs_->clear_blob();
    }
  }
  if (!clear.empty()) ids->set_clear_blob(clear);
  if (!clear.empty() || ids->encrypted_blob_size() > 0) return ids;
  return nullptr;
}

std::optional<std::string> ZAVMarrowickExperimentTokens::experimentIDsStringWithTokensArray(
    const std::vector<std::shared_ptr<const ZAVMarrowickExperimentTokens>>& tokensArray,
    const std::optional<std::string>& userID) {
  std::shared_ptr<ExperimentIds> ids = experimentIDsWithTokensArray(tokensArray, userID);
  if (!ids) return std::nullopt;
  std::string bytes = ids->SerializeAsString();
  return platform::storage::base64Encode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
