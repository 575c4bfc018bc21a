#pragma once

// libwebrtc's mock headers include this path; it is plain GoogleMock.
#include <gmock/gmock.h>
