#include "qem/Services/CrashReport/QEMCrashReportUploader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/network/testing/LoopbackHttpServer.h"

namespace {

class QEMCrashReportUploaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ASSERT_TRUE(server_.isRunning());
  }

  QEMCrashUploadRequest request(const std::string& endpoint) {
    QEMCrashUploadRequest upload;
    upload.endpoint = endpoint;
    upload.parameters = {{"prod", "Orvanda_crashes"}, {"ver", "1.2.3"}};
    upload.fileName = "r1.crash";
    upload.fileContents = "QEMCrashReport 1\nid: r1\n";
    return upload;
  }

  platform::network::LoopbackHttpServer server_;
};

TEST_F(QEMCrashReportUploaderTest, PostsAFormAndKeepsTheTrimmedHeadOfTheAnswerAsTheReportID) {
  server_.setResponse(200, "  report-7\r\n");
  QEMCrashUploadResult result = QEMUploadCrashReport(request(server_.url("/upload")));
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.reportID, "report-7");

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].requestLine, "POST /upload HTTP/1.1");
  EXPECT_FALSE(requests[0].headers.get("Expect"));
  const std::string& body = requests[0].body;
  EXPECT_NE(body.find("name=\"prod\"\r\n\r\nOrvanda_crashes\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"upload_file_minidump\"; filename=\"r1.crash\"\r\n"
                      "Content-Type: application/octet-stream\r\n\r\nQEMCrashReport 1\nid: r1\n"),
            std::string::npos);

  // A runaway answer is cut, not kept whole.
  server_.setResponse(200, std::string(200 * 1024, 'x'));
  result = QEMUploadCrashReport(request(server_.url("/upload")));
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.reportID->size(), 64u * 1024);
}

TEST_F(QEMCrashReportUploaderTest, FailuresComeBackAsUploadErrors) {
  server_.setResponse(503, "busy");
  struct Case {
    std::string endpoint;
    QEMCrashUploadErrorCode code;
  };
  const Case cases[] = {
      {"file:///tmp/upload", QEMCrashUploadErrorInvalidEndpoint},
      {"ftp://127.0.0.1/upload", QEMCrashUploadErrorInvalidEndpoint},
      {"", QEMCrashUploadErrorInvalidEndpoint},
      {server_.url("/upload"), QEMCrashUploadErrorHTTPStatus},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint);
    QEMCrashUploadResult result = QEMUploadCrashReport(request(c.endpoint));
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.error->is(kQEMCrashUploadErrorDomain, c.code));
    EXPECT_FALSE(result.reportID);
  }
  EXPECT_EQ(server_.requests().size(), 1u);

  // Nobody listens any more.
  const std::string gone = server_.url("/upload");
  server_.stop();
  QEMCrashUploadResult result = QEMUploadCrashReport(request(gone));
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->is(kQEMCrashUploadErrorDomain, QEMCrashUploadErrorTransport));
}

}  // namespace
