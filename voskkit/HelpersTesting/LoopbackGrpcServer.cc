#include "voskkit/HelpersTesting/LoopbackGrpcServer.h"

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

LoopbackGrpcServer::LoopbackGrpcServer(std::initializer_list<grpc::Service*> services) {
  grpc::ServerBuilder builder;
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port_);
  for (grpc::Service* service : services) builder.RegisterService(service);
  server_ = builder.BuildAndStart();
}

LoopbackGrpcServer::~LoopbackGrpcServer() {
  if (!server_) return;
  server_->Shutdown();
  server_->Wait();
}
