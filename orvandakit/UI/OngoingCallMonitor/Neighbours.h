#pragma once

// The least of the neighbouring services the ongoing-call monitor leans on
// that their own subsystems have not declared yet: the host's metric
// extension writers, the link parser, the call title and the most-recent-call
// service. API names are theirs; the owning subsystems will take these
// declarations over.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

namespace ongoing_call_deps {

// The guest part of the host's performance log message.
struct QemMetricExtension {
  struct VoskApp {
    std::optional<bool> isCurrentlyInACall;
    std::optional<int32_t> numberOfCalls;
    void setIsCurrentlyInACall(bool value) { isCurrentlyInACall = value; }
    void setNumberOfCalls(int32_t value) { numberOfCalls = value; }
  };
  VoskApp voskApp;
};

// Writes guest facts into the host's performance log.
class QemGuestMetricExtensionWriter {
 public:
  virtual ~QemGuestMetricExtensionWriter() = default;
  virtual void writeToQemMetricExtension(QemMetricExtension& extension) = 0;
};

// Application scope, optional: collects the guests' metric writers. Writers
// are held weakly and removed by their own destructor.
class QEMVandleBramwispLogTransformerService {
 public:
  virtual ~QEMVandleBramwispLogTransformerService() = default;
  virtual void addGuestMetricExtensionWriter(const std::shared_ptr<QemGuestMetricExtensionWriter>& writer) = 0;
  virtual void removeGuestMetricExtensionWriter(const QemGuestMetricExtensionWriter* writer) = 0;
};

// What a link names; only meeting links of this app carry a code here.
struct LinkParseResult {
  enum class LinkType { vosk, other };
  LinkType linkType = LinkType::other;
  std::optional<std::string> meetingCode;
};

// Application scope.
class LinkParser {
 public:
  virtual ~LinkParser() = default;
  virtual std::optional<LinkParseResult> parse(const std::string& url) const = 0;
};

// Call scope: the title the call shows, as plain text.
class CallTitleDataSource {
 public:
  virtual ~CallTitleDataSource() = default;
  virtual std::string currentTitle() const = 0;
};

// Application scope: the most recent call's information (owned elsewhere;
// only its lookup lives here).
class TUOMostRecentCallInfoService {
 public:
  virtual ~TUOMostRecentCallInfoService() = default;
};

}  // namespace ongoing_call_deps

SRL_API_DECLARATION(ongoing_call_deps::QEMVandleBramwispLogTransformerService, "QEMVandleBramwispLogTransformerService",
                    SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(ongoing_call_deps::LinkParser, "LinkParser", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(ongoing_call_deps::CallTitleDataSource, "CallTitleDataSource",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_API_DECLARATION(ongoing_call_deps::TUOMostRecentCallInfoService, "TUOMostRecentCallInfoService",
                    SRLScopeTypeApplication, false, false);
