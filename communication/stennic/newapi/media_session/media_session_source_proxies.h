#pragma once

// Helpers the media session shares between its core and its remote source
// handling: how the remote source proxies are made, named and migrated.

#include <rtc_base/logging.h>

#include <string>
#include <utility>

#include "communication/stennic/newapi/media_session/media_session.h"

namespace stennic {

namespace {

// How the session's logs name a remote source: as its proxy does.
std::string MediaSessionSourceText(const char* kind, const RemoteSourceKey& key) {
  return std::string("[") + kind + ":" + key.first + "/" + key.second + "]";
}

template <class Proxy>
struct MediaSessionProxyKind;
template <>
struct MediaSessionProxyKind<RemoteVideoSourceProxy> {
  using Public = RemoteVideoSourceInterface;
  static constexpr char kName[] = "video";
  static rtc::scoped_refptr<RemoteVideoSourceProxy> Make(
      const rtc::scoped_refptr<RemoteVideoSourceInternalInterface>& source) {
    return MakeRemoteVideoSourceProxy(source);
  }
};
template <>
struct MediaSessionProxyKind<RemoteAudioSourceProxy> {
  using Public = RemoteAudioSourceInterface;
  static constexpr char kName[] = "audio";
  static rtc::scoped_refptr<RemoteAudioSourceProxy> Make(
      const rtc::scoped_refptr<RemoteAudioSourceInternalInterface>& source) {
    return MakeRemoteAudioSourceProxy(source);
  }
};

template <class Proxy>
using MediaSessionProxyHint = SourceChangeHint<typename MediaSessionProxyKind<Proxy>::Public>;

template <class Proxy>
rtc::scoped_refptr<typename MediaSessionProxyKind<Proxy>::Public> MediaSessionPublic(
    const rtc::scoped_refptr<Proxy>& proxy) {
  return rtc::scoped_refptr<typename MediaSessionProxyKind<Proxy>::Public>(proxy.get());
}

// Points the proxies of |table| at the sources of a new signalling
// connection with the same key; proxies without one are removed, sources
// without one get new proxies. Listeners see only those two kinds.
template <class Proxy>
void MediaSessionMigrateRemoteSources(RemoteSourceProxyTable<Proxy>& table,
                                      RemoteSourceSet<typename Proxy::Interface> new_sources,
                                      MediaSessionProxyHint<Proxy>& out) {
  using Kind = MediaSessionProxyKind<Proxy>;
  RemoteSourceProxyTable<Proxy> migrated;
  for (auto& [endpoint_id, proxies] : table) {
    for (const rtc::scoped_refptr<Proxy>& proxy : proxies) {
      auto found = new_sources.find(proxy->key());
      if (found == new_sources.end()) {
        RTC_LOG(LS_INFO) << "Removing old source (" << proxy->ToString() << ") with no matching endpoint.";
        out.removed.insert(MediaSessionPublic(proxy));
        continue;
      }
      RTC_LOG(LS_INFO) << "Migrated " << proxy->ToString() << " to "
                       << MediaSessionSourceText(Kind::kName, (*found)->key());
      // The old connection's source and this one are distinct objects.
      if (*found != proxy->instance()) proxy->set_instance(*found);
      migrated[endpoint_id].insert(proxy);
      new_sources.erase(found);
    }
  }
  for (const auto& source : new_sources) {
    RTC_LOG(LS_INFO) << "Adding new source: " << MediaSessionSourceText(Kind::kName, source->key());
    rtc::scoped_refptr<Proxy> proxy = Kind::Make(source);
    out.added.insert(MediaSessionPublic(proxy));
    migrated[source->key().first].insert(std::move(proxy));
  }
  table = std::move(migrated);
}

}  // namespace

}  // namespace stennic
