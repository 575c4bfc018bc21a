#pragma once

// The viewer collections: what the viewer channel pushes to a viewer of a
// large-audience meeting (participant summary, display information, video
// assignments). Each keeps the newest version of every resource it was
// offered and publishes WDFViewerResource{Added,Modified}Event from itself.
// They are not part of the batch sync and never remove a resource.
// Threading: main queue only.
// Ownership: the collections set owns them (see viewerCollectionMakers()).

#include <cstdint>
#include <map>
#include <string>

#include "app/PubSub/PSObject.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"

class WDFViewerParticipantsCollection {
 public:
  virtual ~WDFViewerParticipantsCollection() = default;
  // Keyed by the resource id in decimal.
  virtual const std::map<std::string, communication::media::viewer::Participants>& participants() const = 0;
};

class WDFViewerDisplayInfoCollection {
 public:
  virtual ~WDFViewerDisplayInfoCollection() = default;
  virtual const std::map<std::string, communication::media::viewer::DisplayInfo>& displayInfos() const = 0;
};

class WDFViewerVideoAssignmentCollection {
 public:
  virtual ~WDFViewerVideoAssignmentCollection() = default;
  virtual const std::map<std::string, communication::media::viewer::VideoAssignment>& assignments() const = 0;
};

class WDFViewerCollectionImpl : public PSObject, public WDFViewerResourceSnapshotHandler {
 public:
  // Ignores snapshots of other kinds and any whose version is not above the
  // one stored for its id; otherwise stores it and publishes.
  void handleResourceSnapshot(const communication::media::viewer::ServerResourceSnapshot& snapshot) final;
  const std::map<std::string, int64_t>& resourceVersions() const { return resourceVersions_; }

 protected:
  virtual bool isRelevant(const communication::media::viewer::ServerResourceSnapshot& snapshot) const = 0;
  virtual void setResource(const std::string& key,
                           const communication::media::viewer::ServerResourceSnapshot& snapshot) = 0;

 private:
  std::map<std::string, int64_t> resourceVersions_;
};

class WDFViewerParticipantsCollectionImpl : public WDFViewerCollectionImpl, public WDFViewerParticipantsCollection {
 public:
  const std::map<std::string, communication::media::viewer::Participants>& participants() const override {
    return participants_;
  }

 protected:
  bool isRelevant(const communication::media::viewer::ServerResourceSnapshot& snapshot) const override;
  void setResource(const std::string& key,
                   const communication::media::viewer::ServerResourceSnapshot& snapshot) override;

 private:
  std::map<std::string, communication::media::viewer::Participants> participants_;
};

class WDFViewerDisplayInfoCollectionImpl : public WDFViewerCollectionImpl, public WDFViewerDisplayInfoCollection {
 public:
  const std::map<std::string, communication::media::viewer::DisplayInfo>& displayInfos() const override {
    return displayInfos_;
  }

 protected:
  bool isRelevant(const communication::media::viewer::ServerResourceSnapshot& snapshot) const override;
  void setResource(const std::string& key,
                   const communication::media::viewer::ServerResourceSnapshot& snapshot) override;

 private:
  std::map<std::string, communication::media::viewer::DisplayInfo> displayInfos_;
};

class WDFViewerVideoAssignmentCollectionImpl : public WDFViewerCollectionImpl,
                                               public WDFViewerVideoAssignmentCollection {
 public:
  const std::map<std::string, communication::media::viewer::VideoAssignment>& assignments() const override {
    return assignments_;
  }

 protected:
  bool isRelevant(const communication::media::viewer::ServerResourceSnapshot& snapshot) const override;
  void setResource(const std::string& key,
                   const communication::media::viewer::ServerResourceSnapshot& snapshot) override;

 private:
  std::map<std::string, communication::media::viewer::VideoAssignment> assignments_;
};

// |makers| with its three viewer makers set to these collections.
WDFCollectionMakers WDFWithViewerCollectionMakers(WDFCollectionMakers makers);
