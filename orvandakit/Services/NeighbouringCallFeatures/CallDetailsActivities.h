#pragma once

#include <variant>
#include <vector>

#include "orvandakit/Services/NeighbouringCallFeatures/Neighbours.h"

// The vocabulary of the call-details activities screen.
struct CallDetailsActivitiesViewControllerImpl {
  using FEKCoActivityApp = neighbouring_features_deps::FEKCoActivityApp;

  // One activity the screen lists.
  class Activity {
   public:
    struct LiveSharing {
      FEKCoActivityApp appID;
      bool operator==(const LiveSharing&) const = default;
    };
    struct Polls {
      bool operator==(const Polls&) const = default;
    };
    struct Questions {
      bool operator==(const Questions&) const = default;
    };

    static Activity liveSharing(FEKCoActivityApp appID) { return Activity(LiveSharing{appID}); }
    static Activity polls() { return Activity(Polls{}); }
    static Activity questions() { return Activity(Questions{}); }

    const std::variant<LiveSharing, Polls, Questions>& value() const { return value_; }
    bool operator==(const Activity&) const = default;

    // polls, questions: never a live-sharing entry. Built once.
    static const std::vector<Activity>& allCases();
    // allCases() followed by one live-sharing entry per offered app, in the
    // order the live-sharing service gives them.
    static std::vector<Activity> list(const std::vector<FEKCoActivityApp>& offeredApps);

   private:
    explicit Activity(std::variant<LiveSharing, Polls, Questions> value) : value_(value) {}
    std::variant<LiveSharing, Polls, Questions> value_;
  };

  // Layout values in points.
  struct Constants {
    // The activities table sizes its rows itself, from this estimate.
    static double estimatedRowHeight() { return 64; }
    // The icon beside the upper-cased section header title.
    static double headerIconWidth() { return 12; }
    static double headerIconHeight() { return 16; }
    // Between the header title label and its icon (horizontal, centred).
    static double headerTitleIconSpacing() { return 6; }
    // Between title and subtitle of the custom section headers (vertical,
    // leading alignment).
    static double headerTitleSubtitleSpacing() { return 10; }
  };
};
