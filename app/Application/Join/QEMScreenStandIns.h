#pragma once

// Headless stand-ins of the call screens until their subsystems land: the
// pre-join screen and the in-call screen are plain view controllers (the
// pre-join stand-in, QEMPreJoinStandIn, presses "Join"), and an alert is a
// log line plus a plain view controller.

class SRLBindingsModuleBuilder;

void QEMAddScreenStandInBindings(SRLBindingsModuleBuilder& builder);
