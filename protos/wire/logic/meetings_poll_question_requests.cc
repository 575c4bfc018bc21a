#include "protos/wire/logic/meetings_poll_question_requests.h"

namespace meetings {

v1::CreatePollRequest makeCreatePollRequest(const std::string& pollSeriesName, const std::string& questionText,
                                            const std::vector<std::string>& answerTexts, DedupeCounter& counter) {
  v1::CreatePollRequest request;
  request.set_parent(pollSeriesName);
  v1::Poll* poll = request.mutable_poll();
  poll->set_client_dedupe_id(counter.take());
  poll->set_state(v1::Poll::DRAFT);
  poll->set_share_responses(v1::Poll::VISIBLE_TO_MODERATORS);
  v1::MultipleChoice* choice = poll->add_questions()->mutable_multiple_choice();
  choice->set_text(questionText);
  for (const std::string& answer : answerTexts) choice->add_choices()->set_text(answer);
  return request;
}

v1::DeletePollRequest makeDeletePollRequest(const std::string& pollName) {
  v1::DeletePollRequest request;
  request.set_name(pollName);
  return request;
}

v1::UpdatePollRequest makeUpdatePollRequest(const v1::Poll& poll) {
  v1::UpdatePollRequest request;
  *request.mutable_poll() = poll;
  return request;
}

v1::SubmitPollAnswerRequest makeSubmitPollAnswerRequest(const std::string& pollName, const std::string& answerText) {
  v1::SubmitPollAnswerRequest request;
  request.set_poll(pollName);
  request.mutable_choice()->set_text(answerText);
  return request;
}

v1::CreateQuestionRequest makeCreateQuestionRequest(const std::string& questionSeriesName, const std::string& text,
                                                    bool anonymous, DedupeCounter& counter) {
  v1::CreateQuestionRequest request;
  request.set_parent(questionSeriesName);
  v1::Question* question = request.mutable_question();
  question->set_text(text);
  question->set_is_anonymous(anonymous);
  question->set_client_dedupe_id(counter.take());
  question->set_state(v1::Question::ACTIVE);
  return request;
}

v1::DeleteQuestionRequest makeDeleteQuestionRequest(const std::string& questionName) {
  v1::DeleteQuestionRequest request;
  request.set_name(questionName);
  return request;
}

v1::CastQuestionVoteRequest makeCastQuestionVoteRequest(const std::string& questionName,
                                                        v1::QuestionVoteType vote) {
  v1::CastQuestionVoteRequest request;
  request.set_question(questionName);
  request.set_vote_type(vote);
  return request;
}

v1::UpdateQuestionSeriesMetadataRequest makeSetQuestionsOpenRequest(const std::string& questionSeriesName,
                                                                    bool open) {
  v1::UpdateQuestionSeriesMetadataRequest request;
  v1::QuestionSeriesMetadata* series = request.mutable_question_series_metadata();
  series->set_name(questionSeriesName);
  series->set_accepting_questions_state(open ? v1::QuestionSeriesMetadata::ACCEPTING
                                             : v1::QuestionSeriesMetadata::QUESTIONS_DISABLED_BY_MODERATOR);
  request.mutable_update_mask()->add_paths("accepting_questions_state");
  return request;
}

v1::UpdateQuestionSeriesMetadataRequest makeAllowAnonymousQuestionsRequest(const std::string& questionSeriesName,
                                                                           bool allow) {
  v1::UpdateQuestionSeriesMetadataRequest request;
  v1::QuestionSeriesMetadata* series = request.mutable_question_series_metadata();
  series->set_name(questionSeriesName);
  series->set_allow_anonymous(allow);
  request.mutable_update_mask()->add_paths("allow_anonymous");
  return request;
}

}  // namespace meetings
