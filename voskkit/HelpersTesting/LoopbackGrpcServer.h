#pragma once

// An in-process gRPC server for tests: listens on 127.0.0.1 on a port the
// system picks, serves the given services (owned by the test, which must
// outlive the server) and shuts down when destroyed.
//
//   InviteServiceForTest service;
//   LoopbackGrpcServer server({&service});
//   ASSERT_TRUE(server.isRunning());
//   auto sender = std::make_shared<GRPCChannelRequestSender>(server.target());

#include <initializer_list>
#include <memory>
#include <string>

namespace grpc {
class Server;
class Service;
}  // namespace grpc

class LoopbackGrpcServer {
 public:
  explicit LoopbackGrpcServer(std::initializer_list<grpc::Service*> services);
  ~LoopbackGrpcServer();
  LoopbackGrpcServer(const LoopbackGrpcServer&) = delete;
  LoopbackGrpcServer& operator=(const LoopbackGrpcServer&) = delete;

  // False when the server could not be built or bound.
  bool isRunning() const { return server_ != nullptr && port_ > 0; }
  int port() const { return port_; }
  // "127.0.0.1:<port>", for a channel.
  std::string target() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;
  std::unique_ptr<grpc::Server> server_;
};
