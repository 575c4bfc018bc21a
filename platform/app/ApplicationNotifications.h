#pragma once

#include "platform/storage/NotificationCenter.h"

namespace platform::app {

// The lifecycle notifications ApplicationMain posts on the default
// notification centre, each right after the matching delegate call, with the
// application as the object. Three of the names belong to platform/storage,
// whose own users observe them.
inline constexpr char kApplicationDidFinishLaunchingNotification[] = "ApplicationDidFinishLaunchingNotification";
inline constexpr char kApplicationDidBecomeActiveNotification[] = "ApplicationDidBecomeActiveNotification";
inline constexpr char kApplicationWillResignActiveNotification[] = "ApplicationWillResignActiveNotification";
using platform::storage::kApplicationDidEnterBackgroundNotification;
using platform::storage::kApplicationWillEnterForegroundNotification;
using platform::storage::kApplicationWillTerminateNotification;

}  // namespace platform::app
