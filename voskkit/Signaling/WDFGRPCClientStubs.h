#pragma once

// The generated stubs a WDFGRPCClientImpl holds. Heavy: include only where
// a stub is used.

#include <memory>

#include "protos/wire/communication/rtctools/proto/support_data_writer_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/room_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.grpc.pb.h"
#include "voskkit/Signaling/WDFGRPCClientImpl.h"

struct WDFGRPCClientImpl::Stubs {
  template <class Service>
  using StubOf = std::unique_ptr<typename Service::Stub>;

  StubOf<zintra::rtc::meetings::v1::MeetingAbuseService> meetingAbuseService;
  StubOf<zintra::rtc::meetings::v1::MeetingDeviceService> meetingDeviceService;
  StubOf<zintra::rtc::meetings::v1::MeetingInviteService> meetingInviteService;
  StubOf<zintra::rtc::meetings::v1::MeetingMessageService> meetingMessageService;
  StubOf<zintra::rtc::meetings::v1::MeetingSpaceService> meetingSpaceService;
  StubOf<zintra::rtc::meetings::v1::MeetingUserService> meetingUserService;
  StubOf<zintra::rtc::meetings::v1::MeetingRoomService> meetingRoomService;
  StubOf<zintra::rtc::meetings::v1::MeetingBreakoutStateService> meetingBreakoutStateService;
  StubOf<zintra::rtc::meetings::v1::MeetingHandRaiseService> meetingHandRaiseService;
  StubOf<zintra::rtc::meetings::v1::MeetingQuestionService> meetingQuestionService;
  StubOf<zintra::rtc::meetings::v1::MeetingPollService> meetingPollService;
  StubOf<zintra::rtc::meetings::v1::MediaSessionService> mediaSessionService;
  StubOf<communication::rtctools::proto::ExternalSupportDataWriterService> rtcSupportService;
  StubOf<zintra::rtc::largeaudience::v1::BroadcastViewService> broadcastViewService;
};
