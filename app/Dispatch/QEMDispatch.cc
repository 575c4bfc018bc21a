#include "app/Dispatch/QEMDispatch.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

namespace {
constexpr uint64_t kHostUser = 0;
constexpr uint64_t kMeetingGuestUser = 3;
}  // namespace

std::shared_ptr<QEMDispatch> QEMDispatch::hostInstance() {
  static const std::shared_ptr<QEMDispatch> instance = QEMUserDispatch::withUser(kHostUser);
  return instance;
}

std::shared_ptr<QEMDispatch> QEMDispatch::tuoInstance() {
  static const std::shared_ptr<QEMDispatch> instance = QEMUserDispatch::withUser(kMeetingGuestUser);
  return instance;
}

// ------------------------------------------------------------ QEMBaseDispatch

QEMDispatch::Queue QEMBaseDispatch::mainQueue() const { throw QEMAbstractMethodError(); }

QEMDispatch::Queue QEMBaseDispatch::globalQueueWithIdentifier(int64_t, uint64_t) const {
  throw QEMAbstractMethodError();
}

QEMDispatch::Queue QEMBaseDispatch::createQueueWithLabel(const std::string&, const QueueAttributes&) const {
  throw QEMAbstractMethodError();
}

QEMDispatch::Queue QEMBaseDispatch::createQueueWithLabel(const std::string&, const QueueAttributes&,
                                                         const Queue&) const {
  throw QEMAbstractMethodError();
}

QEMDispatch::Queue QEMBaseDispatch::defaultQueue() const {
  return globalQueueWithIdentifier(static_cast<int64_t>(QoS::Default), 0);
}

QEMDispatch::Queue QEMBaseDispatch::userInteractiveQueue() const {
  return globalQueueWithIdentifier(static_cast<int64_t>(QoS::UserInteractive), 0);
}

QEMDispatch::Queue QEMBaseDispatch::userInitiatedQueue() const {
  return globalQueueWithIdentifier(static_cast<int64_t>(QoS::UserInitiated), 0);
}

QEMDispatch::Queue QEMBaseDispatch::utilityQueue() const {
  return globalQueueWithIdentifier(static_cast<int64_t>(QoS::Utility), 0);
}

QEMDispatch::Queue QEMBaseDispatch::backgroundQueue() const {
  return globalQueueWithIdentifier(static_cast<int64_t>(QoS::Background), 0);
}

QEMDispatch::Queue QEMBaseDispatch::createSerialQueueWithLabel(const std::string& label) const {
  return createQueueWithLabel(label, QueueAttributes{});
}

// ---------------------------------------------------------- QEMDirectDispatch

QEMDispatch::Queue QEMDirectDispatch::mainQueue() const { return DispatchQueue::main(); }

QEMDispatch::Queue QEMDirectDispatch::globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const {
  return DispatchQueue::globalWithIdentifier(static_cast<long>(identifier), flags);
}

QEMDispatch::Queue QEMDirectDispatch::createQueueWithLabel(const std::string& label,
                                                           const QueueAttributes& attr) const {
  return DispatchQueue::create(label, attr);
}

QEMDispatch::Queue QEMDirectDispatch::createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                                                           const Queue& targetQueue) const {
  return DispatchQueue::create(label, attr, targetQueue);
}

// ------------------------------------------------------------ QEMUserDispatch

QEMUserDispatch::QEMUserDispatch(uint64_t user, std::shared_ptr<QEMDispatch> targetDispatch)
    : user_(user), targetDispatch_(std::move(targetDispatch)) {}

std::shared_ptr<QEMUserDispatch> QEMUserDispatch::withUser(uint64_t user) {
  return std::make_shared<QEMUserDispatch>(user, std::make_shared<QEMDirectDispatch>());
}

QEMDispatch::Queue QEMUserDispatch::mainQueue() const { return targetDispatch_->mainQueue(); }

QEMDispatch::Queue QEMUserDispatch::globalQueueWithIdentifier(int64_t identifier, uint64_t flags) const {
  return targetDispatch_->globalQueueWithIdentifier(identifier, flags);
}

QEMDispatch::Queue QEMUserDispatch::createQueueWithLabel(const std::string& label,
                                                         const QueueAttributes& attr) const {
  return targetDispatch_->createQueueWithLabel(label, attr);
}

QEMDispatch::Queue QEMUserDispatch::createQueueWithLabel(const std::string& label, const QueueAttributes& attr,
                                                         const Queue& targetQueue) const {
  return targetDispatch_->createQueueWithLabel(label, attr, targetQueue);
}
