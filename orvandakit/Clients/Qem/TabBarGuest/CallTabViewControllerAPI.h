#pragma once

// The call tab's root view controller of the home screen, as the calls tab
// reaches it: one per account, bound by the home screen. Least declaration
// until the home screen provides its own.

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/ViewController.h"

class CallTabViewController : public platform::ui::ViewController {};

SRL_API(CallTabViewController, SRLScopeTypeAccount);
