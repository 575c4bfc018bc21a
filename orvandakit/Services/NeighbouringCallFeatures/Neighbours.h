#pragma once

// Least declarations of the neighbouring features' types these interface
// pieces mention, until their own subsystems provide them.

#include <cstdint>

#include "orvandakit/Services/ImpressionService/InCallImpressionReporterProvider.h"
#include "platform/ui/View.h"

namespace neighbouring_features_deps {

// The meetings API's live-sharing apps; the values belong to the wire model.
enum class FEKCoActivityApp : int32_t {};

class AlertUIService {
 public:
  virtual ~AlertUIService() = default;
};

class TUOColorScheme {
 public:
  virtual ~TUOColorScheme() = default;
};

using InCallImpressionReporterProvider = ::InCallImpressionReporterProvider;

class LiveSharingService {
 public:
  virtual ~LiveSharingService() = default;
};

// An avatar of the participants layout that can be updated in place.
class UpdateableAvatarView : public platform::ui::View {
 public:
  const char* typeName() const override { return "UpdateableAvatarView"; }
};

}  // namespace neighbouring_features_deps
