#pragma once

// What the client puts into the poll and question services' requests.

#include <string>
#include <vector>

#include "protos/wire/logic/meetings_dedupe_counter.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// A draft poll with one multiple-choice question, one choice per answer text
// in the caller's order, responses visible to moderators.
v1::CreatePollRequest makeCreatePollRequest(const std::string& pollSeriesName, const std::string& questionText,
                                            const std::vector<std::string>& answerTexts, DedupeCounter& counter);
v1::DeletePollRequest makeDeletePollRequest(const std::string& pollName);
// The poll as the caller changed it, without a mask.
v1::UpdatePollRequest makeUpdatePollRequest(const v1::Poll& poll);
// The answer is named by its text alone.
v1::SubmitPollAnswerRequest makeSubmitPollAnswerRequest(const std::string& pollName, const std::string& answerText);

v1::CreateQuestionRequest makeCreateQuestionRequest(const std::string& questionSeriesName, const std::string& text,
                                                    bool anonymous, DedupeCounter& counter);
v1::DeleteQuestionRequest makeDeleteQuestionRequest(const std::string& questionName);
v1::CastQuestionVoteRequest makeCastQuestionVoteRequest(const std::string& questionName,
                                                        v1::QuestionVoteType vote);
// Opening accepts questions; closing disables them by moderator (not
// terminated, which would end the series).
v1::UpdateQuestionSeriesMetadataRequest makeSetQuestionsOpenRequest(const std::string& questionSeriesName,
                                                                    bool open);
v1::UpdateQuestionSeriesMetadataRequest makeAllowAnonymousQuestionsRequest(const std::string& questionSeriesName,
                                                                           bool allow);

}  // namespace meetings
