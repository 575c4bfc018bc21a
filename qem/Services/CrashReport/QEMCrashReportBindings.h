#pragma once

class SRLBindingsModuleBuilder;

// Binds the crash-reporting service (VDLCrashpadService and
// VDLCrashpadPrivateService, with the build's crash processing
// configuration) and the crash-report start-up and metadata service.
void QEMAddCrashReportBindings(SRLBindingsModuleBuilder& builder);
