#pragma once

// The pre-join screen's bodies. Their members, and the screen's other
// interfaces, come with the screen itself; the bodies are implemented only
// by views.

class GreenRoomView {
 public:
  virtual ~GreenRoomView() = default;
};
// A meeting's pre-join body.
class MeetingGreenRoomView : public GreenRoomView {};
// A direct call's pre-join body.
class CallingGreenRoomView : public GreenRoomView {};
