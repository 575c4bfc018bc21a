#pragma once

class SRLBindingsModuleBuilder;

// Links leave the program through the desktop's opener.
void TUOAddLinkOpenerBindings(SRLBindingsModuleBuilder& builder);
