#include "app/ServiceRegistry/JEXProvider.h"

#include "app/Logging/OIVErrorHandler.h"

void JEXProviderReportMissingBlock() { OIV_REPORT_ERROR("JEXProvider expects a block."); }
