#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "tolvaneskit/Analytics/testing/RecordingTracer.h"
#include "tolvaneskit/Analytics/testing/ScopedLogCapture.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kStartLines = {"start Vosk First Remote Audio Latency", "start Vosk First Remote Video Latency",
                           "start Vosk Join Latency"};

struct TracerFixture {
  TracerFixture() { tracer.setIsEnabled(true); }
  std::shared_ptr<RecordingTracer> backend = std::make_shared<RecordingTracer>();
  BOJFirstRemoteMediaTracerImpl tracer{backend};
};

TEST(BOJFirstRemoteMediaTracerTest, SectionAndPeriodRules) {
  using Script = std::function<void(BOJFirstRemoteMediaTracerImpl&)>;
  struct Case {
    const char* name;
    Script script;
    Lines expected;  // after the start lines
  };
  const std::vector<Case> cases = {
      {"start twice starts once", [](BOJFirstRemoteMediaTracerImpl& t) { t.start(); }, {}},
      {"a main event section ends the previous one; ending the last resets it",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.beginMainEventSection(1);
         t.beginMainEventSection(3);
         EXPECT_EQ(t.lastEventSection(), 3);
         t.endSection(3);
         EXPECT_EQ(t.lastEventSection(), 0);
       },
       {"begin Greenroom User Wait", "end Greenroom User Wait", "begin Join With Knocking User Wait",
        "end Join With Knocking User Wait"}},
      {"an open section begun again does nothing; unknown numbers are ignored",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.beginSection(10);
         t.beginSection(10);
         t.beginSection(0);
         t.beginSection(16);
         t.beginMainEventSection(0);
         t.endSection(10);
       },
       {"beginAsync Meeting Space Create", "end Meeting Space Create"}},
      {"stopping the third period cancels the open sections",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.beginSection(14);
         t.beginMainEventSection(8);
         t.stopPeriod(1);
         t.stopPeriod(2);
         t.stopPeriod(2);  // no longer running
         t.stopPeriod(3);
         EXPECT_TRUE(t.openSections().empty());
       },
       {"beginAsync Set Up Media Session", "begin Video Call View Open", "stop Vosk First Remote Audio Latency",
        "stop Vosk First Remote Video Latency", "stop Vosk Join Latency",
        "annotate Video Call View Open isCanceled=YES", "end Video Call View Open",
        "annotate Set Up Media Session isCanceled=YES", "end Set Up Media Session"}},
      {"a cancelled period is annotated and stopped without clean-up",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.beginSection(11);
         t.cancelPeriod(1);
         t.cancelPeriod(1);
         t.cancelPeriod(2);
         t.cancelPeriod(3);
         EXPECT_EQ(t.openSections(), std::vector<int32_t>{11});
       },
       {"beginAsync Meeting Space Resolve", "annotate Vosk First Remote Audio Latency isCanceled=YES",
        "stop Vosk First Remote Audio Latency", "annotate Vosk First Remote Video Latency isCanceled=YES",
        "stop Vosk First Remote Video Latency", "annotate Vosk Join Latency isCanceled=YES",
        "stop Vosk Join Latency"}},
      {"the join path is marked once on every running period",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.stopPeriod(1);
         t.markJoinPath(2);
         t.markJoinPath(3);
       },
       {"stop Vosk First Remote Audio Latency", "annotate Vosk First Remote Video Latency joinPath=GreenroomLobby",
        "annotate Vosk Join Latency joinPath=GreenroomLobby"}},
      {"a join path outside the table is annotated Unknown",
       [](BOJFirstRemoteMediaTracerImpl& t) {
         t.stopPeriod(1);
         t.stopPeriod(2);
         t.markJoinPath(9);
       },
       {"stop Vosk First Remote Audio Latency", "stop Vosk First Remote Video Latency",
        "annotate Vosk Join Latency joinPath=Unknown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TracerFixture f;
    f.tracer.start();
    EXPECT_EQ(f.backend->take(), kStartLines);
    c.script(f.tracer);
    EXPECT_EQ(f.backend->take(), c.expected);
  }
}

TEST(BOJFirstRemoteMediaTracerTest, SilentWhenDisabledOrBeforeStartOrOffTheMainThread) {
  auto backend = std::make_shared<RecordingTracer>();
  {
    BOJFirstRemoteMediaTracerImpl disabled(backend);
    disabled.start();
    disabled.beginSection(10);
    disabled.endSection(10);
    disabled.markJoinPath(1);
  }
  EXPECT_TRUE(backend->take().empty());

  TracerFixture f;
  f.tracer.beginSection(10);  // no period runs yet
  f.tracer.beginMainEventSection(1);
  EXPECT_TRUE(f.backend->take().empty());

  std::thread([&] { f.tracer.start(); }).join();
  EXPECT_TRUE(f.tracer.runningPeriods().empty());
  f.tracer.start();
  std::thread([&] {
    f.tracer.stopPeriod(1);  // main only
    f.tracer.beginSection(12);  // any thread
  }).join();
  EXPECT_EQ(f.tracer.runningPeriods(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(f.tracer.openSections(), std::vector<int32_t>{12});
}

TEST(BOJFirstRemoteMediaTracerTest, LogsMisuseWithTheSectionName) {
  TracerFixture f;
  BOJEnableEUKLogger();  // Kit lines reach the multiplexer.
  ScopedLogCapture log;
  f.tracer.endSection(12);
  f.tracer.endSection(0);
  f.tracer.endSection(16);
  f.tracer.stopPeriod(2);
  EXPECT_TRUE(log.contains("Tracing section Create Meeting Device never started."));
  EXPECT_TRUE(log.contains("Unable to end inactive trace period with type 2."));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(BOJFirstRemoteMediaTracerTest, AnEnabledTracerCancelsWhatIsOpenWhenItGoes) {
  auto backend = std::make_shared<RecordingTracer>();
  BOJEnableEUKLogger();
  ScopedLogCapture log;
  {
    BOJFirstRemoteMediaTracerImpl tracer(backend);
    tracer.setIsEnabled(true);
    tracer.start();
    tracer.beginSection(15);
    backend->take();
  }
  EXPECT_EQ(backend->take(), (Lines{"annotate MEDIA_SESSION_CONNECT isCanceled=YES", "end MEDIA_SESSION_CONNECT",
                                    "annotate Vosk First Remote Audio Latency isCanceled=YES",
                                    "stop Vosk First Remote Audio Latency",
                                    "annotate Vosk First Remote Video Latency isCanceled=YES",
                                    "stop Vosk First Remote Video Latency",
                                    "annotate Vosk Join Latency isCanceled=YES", "stop Vosk Join Latency"}));
  EXPECT_TRUE(log.contains("Dealloc tracer with hasActivePeriods: YES."));
}

}  // namespace
